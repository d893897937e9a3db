// Files that are not there, or are there but are not files that can be read: every loader reads
// them through the file layer as the game does, and gets the same defined state as for a missing
// file, with a warning naming the file, and never waits.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <memory>

#include "common/diagnostics.h"
#include "kit/kit.h"
#include "party/roster.h"
#include "records/game.h"
#include "robust/guarded_load.h"
#include "robust/loaders.h"
#include "support/test_game.h"

namespace tsumiki::testing {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

struct FileLoad {
  Kept kept;
  std::vector<Diagnostic> warnings;  // about the loader's own file
  bool finished = false;
  std::string Listed() const {
    std::string out;
    for (const Diagnostic& d : warnings)
      out += "  " + FormatDiagnostic(d) + "\n";
    return out.empty() ? "  (no warning)\n" : out;
  }
};

enum class Spoil {
  Missing,
  Folder,
  DanglingLink,
  LinkLoop,
  LinkOutside,
  AbsoluteLink,
  NamedPipe,
  NoPermission
};

struct Case {
  const char* what;
  Spoil spoil;
  const char* reason;  // what the warning says of the file
};

// Puts something unreadable where the loader's file should be, in a folder of its own, and loads
// through the game's own entry. The sheet is found through a roster that names it.
FileLoad LoadSpoiled(const LoaderUnderTest& loader, Spoil spoil) {
  TempGameFolder folder;
  TempGameFolder outside;
  if (loader.gameName == SheetFileName("hero")) folder.WriteBytes(kRosterFile, "1 hero\n");
  fs::path file = folder.FilePath(loader.gameName);
  fs::create_directories(file.parent_path());
  switch (spoil) {
    case Spoil::Missing:
      break;
    case Spoil::Folder:
      fs::create_directory(file);
      break;
    case Spoil::DanglingLink:
      fs::create_symlink("nowhere.txt", file);
      break;
    case Spoil::LinkLoop:
      fs::create_symlink(file.filename(), file);
      break;
    case Spoil::LinkOutside:
      // A good file beside the game folder: reading it would change what the loader keeps.
      outside.WriteBytes("good.txt", loader.sample);
      fs::create_symlink(fs::relative(outside.FilePath("good.txt"), file.parent_path()), file);
      break;
    case Spoil::AbsoluteLink:
      folder.WriteBytes("good.txt", loader.sample);
      fs::create_symlink(folder.FilePath("good.txt"), file);
      break;
    case Spoil::NamedPipe:
      EXPECT_EQ(::mkfifo(file.c_str(), 0644), 0);
      break;
    case Spoil::NoPermission:
      folder.WriteBytes(loader.gameName, loader.sample);
      fs::permissions(file, fs::perms::none);
      break;
  }

  FileLoad result;
  HeadlessGame headless(folder.Path());
  Game& game = *headless.game;
  PrepareGame(game);
  // A reader that waits on the pipe is let go by a writer that opens it and closes it at once.
  auto unblock = [&file] {
    int fd = ::open(file.c_str(), O_WRONLY | O_NONBLOCK);
    if (fd >= 0) ::close(fd);
  };
  GuardedRun run = RunGuarded([&] { result.kept = loader.loadFile(game); }, 10s, unblock);
  result.finished = run.finished;
  for (const Diagnostic& d : game.warnings.All())
    if (d.file == loader.gameName) result.warnings.push_back(d);
  return result;
}

TEST(BadFile, AnythingButAReadableFileGivesTheStateOfAMissingOneAndAWarning) {
  const Case cases[] = {
      {"a folder where the file should be", Spoil::Folder, "directory"},
      {"a link to nothing", Spoil::DanglingLink, "cannot be read"},
      {"a link to itself", Spoil::LinkLoop, "cannot be read"},
      {"a link to a good file outside the game folder", Spoil::LinkOutside, "leads outside the game folder"},
      {"an absolute link, even to a good file inside", Spoil::AbsoluteLink, "leads outside the game folder"},
      {"a named pipe, which would wait for a writer for ever", Spoil::NamedPipe, ""},
      {"a file without read permission", Spoil::NoPermission, "cannot be read"},
  };
  for (const LoaderUnderTest& loader : AllLoaders()) {
    FileLoad missing = LoadSpoiled(loader, Spoil::Missing);
    {
      SCOPED_TRACE(std::string(loader.name) + ": a missing file");
      EXPECT_EQ(missing.warnings.empty(), loader.missingIsQuiet) << missing.Listed();
      for (const Diagnostic& d : missing.warnings)
        EXPECT_EQ(d.line, 0) << "a file as a whole has no line";
    }
    for (const Case& c : cases) {
      SCOPED_TRACE(std::string(loader.name) + ": " + c.what);
      // Read permission does not stop the superuser, whom the tests may run as: that case then
      // reads the file like any other and proves nothing, so it is left out.
      if (c.spoil == Spoil::NoPermission && ::geteuid() == 0) continue;
      FileLoad load = LoadSpoiled(loader, c.spoil);
      EXPECT_TRUE(load.finished) << "the load waited until the pipe was written to";
      EXPECT_EQ(load.kept, missing.kept) << load.kept.text;
      ASSERT_FALSE(load.warnings.empty());
      EXPECT_EQ(load.warnings[0].line, 0);
      EXPECT_NE(load.warnings[0].what.find(c.reason), std::string::npos) << load.Listed();
    }
  }
}

}  // namespace
}  // namespace tsumiki::testing
