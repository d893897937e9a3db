/*
 * Runs the checks of a game folder and turns their findings into output and an exit code.
 * CheckMain reads the arguments and picks one of three modes: the balance run, the template or the
 * plain check. The last two go through RunChecks, which sets up a headless game, runs the checks
 * in a fixed order and then calls back with the Checker still alive. What the checks share travels
 * in that Checker, and their findings in the game's warning list.
 */
#include "content_check.h"

#include <algorithm>
#include <functional>
#include <map>
#include <memory>
#include <ostream>
#include <string>
#include <system_error>

#include "balance.h"
#include "checker.h"
#include "common/translation.h"
#include "kit/kit.h"
#include "progress/stage_progress.h"
#include "records/game.h"
#include "run/version.h"
#include "translation_check.h"

namespace fs = std::filesystem;

namespace tsumiki::check {
namespace {

// Opening the directory is the real test: a folder can exist and still deny reading, and the
// iterator's error then gives the reason. The error_code overloads report such failures without
// throwing.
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
  // emplace leaves a name that already has a rank alone, so files met as a, b, a, c get ranks 0, 1
  // and 2.
  std::map<std::string, std::size_t> fileRank;
  for (const Diagnostic& d : found)
    fileRank.emplace(d.file, fileRank.size());
  std::vector<Diagnostic> ordered = found;
  // Stable, so problems at the same place keep the order in which they were found.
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
    "usage: tsumiki-check [--language CODE | --template | --balance] [--version] [DIR]\n"
    "Reads the game folder DIR (default: the working directory) as the game would and prints every\n"
    "problem in its data files as file:line:column: what is wrong (what was expected).\n"
    "Exit code: 0 when nothing is wrong, 1 when something is, 2 when DIR cannot be read.\n"
    "--language CODE: also reads the translation in lang/CODE and reports every text without a\n"
    "translation, every translation of a text no file holds, and every translation too wide for\n"
    "its place even when wrapped.\n"
    "--template: prints the .pot catalogue of every text the game shows, with #: references\n"
    "file:line, as the start of a translation (tsumiki-check --template DIR > DIR/lang/xx/game.po).\n"
    "--balance: plays every battle the cities offer with a simple policy at a player's pace and\n"
    "prints one line a battle (won or lost, rounds, frames and minutes at 60 Hz, party members\n"
    "felled, the leader's vitality left); exit code 1 when a battle is not won.\n";

// Runs every check of the data files on folder, then `after` on the checked game; false when the
// folder cannot be read.
bool RunChecks(const fs::path& folder, const std::function<void(Checker&)>& after) {
  std::string why;
  if (!FolderReadable(folder, why)) return false;

  KitOptions options;
  options.backend = KitBackend::Headless;
  options.gameFolder = folder;
  options.input = [](int) { return FrameInput{}; };
  Kit kit(std::move(options));
  if (kit.PlatformInit() < 0) return false;
  {
    Game game(kit);
    game.warnings.quiet = true;
    game.city.mapImage = kit.CreateOffscreenImage(kMapImageSize, kMapImageSize, 0);
    Checker checker(game);

    // In the order of start-up, then of play: what a city names, what its scenarios queue.
    LoadStageProgress(game);
    CheckParty(checker);
    CheckSkills(checker);
    // CheckCity adds to the checker's list of scenarios, so both cities must come before
    // CheckScenarios. A scenario that both name keeps the reference from the first.
    CheckCity(checker, 1);
    CheckCity(checker, 2);
    CheckScenarios(checker);
    CheckBattles(checker);
    CheckGamePictures(checker);

    // The game ends with this block, so the callback has to copy out whatever it wants to keep.
    after(checker);
  }
  kit.PlatformEnd();
  return true;
}

}  // namespace

CheckResult CheckGameFolder(const fs::path& folder, const CheckOptions& options) {
  CheckResult result;
  result.folderReadable = RunChecks(folder, [&](Checker& checker) {
    // A translation is measured against the texts of the files just checked.
    if (!options.language.empty()) {
      GameTexts texts = GatherGameTexts(checker);
      checker.game.translations.language = options.language;
      CheckTranslations(checker, texts);
    }
    // Taken last, so that findings about the translation are included.
    result.problems = Ordered(checker.game.warnings.All());
  });
  return result;
}

// The findings of the checks are not looked at here, so a folder with faults in its data can still
// give a template.
bool WriteGameTemplate(const fs::path& folder, std::string& text, std::string& why) {
  bool written = false;
  bool readable = RunChecks(folder, [&](Checker& checker) {
    written = WritePoTemplate(TemplateEntries(GatherGameTexts(checker)), text, why);
  });
  // Without a checked game the callback has not run and why is not set; after a failed write, the
  // reason from WritePoTemplate stays.
  if (!readable) why = "the folder cannot be read";
  return readable && written;
}

int CheckMain(int argc, const char* const* argv, std::ostream& out, std::ostream& errors) {
  fs::path folder = ".";
  int folders = 0;
  bool balance = false;
  bool writeTemplate = false;
  CheckOptions checkOptions;
  for (int i = 1; i < argc; ++i) {
    std::string argument = argv[i];
    if (argument == "-h" || argument == "--help") {
      out << kUsage;
      return 0;
    }
    if (argument == "--version") {
      out << "tsumiki-check " << kVersion << "\n";
      return 0;
    }
    if (argument == "--balance") {
      balance = true;
      continue;
    }
    if (argument == "--template") {
      writeTemplate = true;
      continue;
    }
    if (argument.rfind("--language=", 0) == 0 || argument == "--language") {
      // "--language" has 10 characters and "--language=" 11, so "--language=en" gives "en" from
      // position 11. The two-word form takes the next argument and moves i past it; with nothing
      // after it, the code is empty.
      std::string code = argument.size() > 10 ? argument.substr(11) : i + 1 < argc ? argv[++i] : "";
      if (!IsLanguageCode(code)) {
        errors << "tsumiki-check: --language takes a language code such as en, not '" << code << "'\n"
               << kUsage;
        return 2;
      }
      checkOptions.language = code;
      continue;
    }
    bool option = !argument.empty() && argument[0] == '-';
    // An option ends the test before ++folders, so only folder names are counted, and the second
    // one is refused.
    if (option || ++folders > 1) {
      errors << "tsumiki-check: unexpected argument '" << argument << "'\n" << kUsage;
      return 2;
    }
    folder = argument;
  }
  std::string why;
  // RunChecks tests this again but hands back no reason, and BalanceMain does not make this test
  // itself.
  if (!FolderReadable(folder, why)) {
    errors << "tsumiki-check: " << folder.string() << ": cannot be read (" << why << ")\n";
    return 2;
  }
  // With both flags given, the balance run wins; neither it nor the template uses the language.
  if (balance) return BalanceMain(folder, out, errors);
  // The text is complete before any of it is written, so a failure puts nothing into a redirected
  // catalogue.
  if (writeTemplate) {
    std::string text;
    if (!WriteGameTemplate(folder, text, why)) {
      errors << "tsumiki-check: " << folder.string() << ": no template: " << why << "\n";
      return 2;
    }
    out << text;
    out.flush();
    return 0;
  }
  CheckResult result = CheckGameFolder(folder, checkOptions);
  // Also reached when the kit's platform does not start, which RunChecks reports in the same way.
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
