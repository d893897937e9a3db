#include "content_check.h"

#include <algorithm>
#include <map>
#include <memory>
#include <ostream>
#include <string>
#include <system_error>

#include "app/game.h"
#include "app/stage_progress.h"
#include "checker.h"
#include "kit/kit.h"

namespace fs = std::filesystem;

namespace tsumiki::check {
namespace {

bool FolderReadable(const fs::path& folder, std::string& why) {
  std::error_code ec;
  if (!fs::exists(folder, ec)) {
    why = "no such folder";
    return false;
  }
  if (!fs::is_directory(folder, ec)) {
    why = "not a folder";
    return false;
  }
  fs::directory_iterator it(folder, ec);
  if (ec) {
    why = ec.message();
    return false;
  }
  return true;
}

// By file, in the order the files were first reported (the order the game reads them), then by
// line and column; a problem of a file as a whole comes first.
std::vector<Diagnostic> Ordered(const std::vector<Diagnostic>& found) {
  std::map<std::string, std::size_t> fileRank;
  for (const Diagnostic& d : found)
    fileRank.emplace(d.file, fileRank.size());
  std::vector<Diagnostic> ordered = found;
  std::stable_sort(ordered.begin(), ordered.end(), [&](const Diagnostic& a, const Diagnostic& b) {
    std::size_t rankA = fileRank[a.file];
    std::size_t rankB = fileRank[b.file];
    if (rankA != rankB) return rankA < rankB;
    if (a.line != b.line) return a.line < b.line;
    return a.column < b.column;
  });
  return ordered;
}

const char* kUsage =
    "usage: tsumiki-check [DIR]\n"
    "Reads the game folder DIR (default: the working directory) as the game would and prints every\n"
    "problem in its data files as file:line:column: what is wrong (what was expected).\n"
    "Exit code: 0 when nothing is wrong, 1 when something is, 2 when DIR cannot be read.\n";

}  // namespace

CheckResult CheckGameFolder(const fs::path& folder) {
  CheckResult result;
  std::string why;
  if (!FolderReadable(folder, why)) return result;
  result.folderReadable = true;

  KitOptions options;
  options.backend = KitBackend::Headless;
  options.gameFolder = folder;
  options.input = [](int) { return FrameInput{}; };
  Kit kit(std::move(options));
  if (kit.PlatformInit() < 0) {
    result.folderReadable = false;
    return result;
  }
  {
    Game game(kit);
    game.warnings.quiet = true;
    game.city.mapImage = kit.CreateOffscreenImage(kMapImageSize, kMapImageSize, 0);
    Checker checker(game);

    // In the order of start-up, then of play: what a city names, what its scenarios queue.
    LoadStageProgress(game);
    CheckParty(checker);
    CheckSkills(checker);
    CheckCity(checker, 1);
    CheckCity(checker, 2);
    CheckScenarios(checker);
    CheckBattles(checker);
    CheckGamePictures(checker);

    result.problems = Ordered(game.warnings.All());
  }
  kit.PlatformEnd();
  return result;
}

int CheckMain(int argc, const char* const* argv, std::ostream& out, std::ostream& errors) {
  fs::path folder = ".";
  int folders = 0;
  for (int i = 1; i < argc; ++i) {
    std::string argument = argv[i];
    if (argument == "-h" || argument == "--help") {
      out << kUsage;
      return 0;
    }
    bool option = !argument.empty() && argument[0] == '-';
    if (option || ++folders > 1) {
      errors << "tsumiki-check: unexpected argument '" << argument << "'\n" << kUsage;
      return 2;
    }
    folder = argument;
  }
  std::string why;
  if (!FolderReadable(folder, why)) {
    errors << "tsumiki-check: " << folder.string() << ": cannot be read (" << why << ")\n";
    return 2;
  }
  CheckResult result = CheckGameFolder(folder);
  if (!result.folderReadable) {
    errors << "tsumiki-check: " << folder.string() << ": cannot be read\n";
    return 2;
  }
  for (const Diagnostic& problem : result.problems)
    out << FormatDiagnostic(problem) << "\n";
  out.flush();
  if (result.problems.empty()) return 0;
  errors << "tsumiki-check: " << result.problems.size()
         << (result.problems.size() == 1 ? " problem" : " problems") << " in " << folder.string() << "\n";
  return 1;
}

}  // namespace tsumiki::check
