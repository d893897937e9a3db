// Progress of a game folder that cannot be written: kept in the user's data folder, read back
// from there, the folder's own file the starting point the first time.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "app/app_fixture.h"
#include "kit/user_folders.h"
#include "progress/stage_progress.h"
#include "run/json_value.h"
#include "run/run_process.h"
#include "support/test_game.h"

namespace fs = std::filesystem;

namespace tsumiki {
namespace {

using testing::JsonReader;
using testing::ProcessOptions;
using testing::ProcessResult;
using testing::ReadFileText;
using testing::RunProgram;
using testing::TempGameFolder;
using testing::WriteSmallGame;

// Faults caught: a writable folder's progress sent elsewhere (the game would no longer keep its
// file where it always has), a read-only one kept in place (every battle won would be lost), a
// game folder without data sent to the user's folder, no user folder taken for one.
TEST(SavePlace, OnlyADataFolderThatCannotBeWrittenSendsProgressElsewhere) {
  struct Case {
    const char* what;
    bool exists;
    bool writable;
    const char* userFolder;
    const char* chosen;
  };
  const Case cases[] = {
      {"a writable data folder: its own file", true, true, "/u/saves/game-1", ""},
      {"a read-only data folder: the user's save folder", true, false, "/u/saves/game-1", "/u/saves/game-1"},
      {"no data folder: nothing to keep apart", false, false, "/u/saves/game-1", ""},
      {"read-only, and no user folder known", true, false, "", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(ChooseSaveFolder(c.exists, c.writable, c.userFolder), fs::path(c.chosen));
  }
}

// The command that runs a program with a folder mounted read-only over itself: a mount namespace
// of its own (as root), or a user namespace with one; empty where neither can be had.
std::vector<std::string> ReadOnlyMount(const fs::path& folder) {
  const std::string bind = "mount --bind \"$0\" \"$0\" && mount -o remount,bind,ro \"$0\" && exec \"$@\"";
  for (const char* flags : {::geteuid() == 0 ? "-m" : "-rm", "-rm"}) {
    std::string probe = std::string("unshare ") + flags + " --propagation private true >/dev/null 2>&1";
    if (std::system(probe.c_str()) == 0)
      return {"/usr/bin/unshare", flags, "--propagation", "private", "/bin/sh", "-c", bind, folder.string()};
  }
  return {};
}

struct ReadOnlyRun {
  int exitCode = -1;
  std::string errors;
  std::vector<std::int32_t> clearAtStart;  // the ClearList in the trace's first frame
};

ReadOnlyRun RunReadOnly(const fs::path& game, const fs::path& dataHome, const TempGameFolder& out,
                        bool readOnly) {
  std::vector<std::string> command = readOnly ? ReadOnlyMount(game) : std::vector<std::string>{};
  const fs::path trace = out.Path() / "trace.jsonl";
  std::vector<std::string> run = {TSUMIKI_RUN_BINARY, "--game",      game.string(), "--frames", "3",
                                  "--trace",          trace.string()};
  command.insert(command.end(), run.begin(), run.end());
  ProcessOptions options;
  options.environment = {{"XDG_DATA_HOME", dataHome.string()}, {"HOME", out.Path().string()}};
  std::string program = command.front();
  command.erase(command.begin());
  ProcessResult r = RunProgram(program, command, out.Path() / "stderr.txt", options);
  ReadOnlyRun result{r.exitCode, r.errors, {}};
  std::string text = ReadFileText(trace);
  std::optional<testing::JsonValue> first = JsonReader::Parse(text.substr(0, text.find('\n')));
  if (first)
    for (const testing::JsonValue& n : (*first)["clear"].items)
      result.clearAtStart.push_back(static_cast<std::int32_t>(n.number));
  return result;
}

// Faults caught: a read-only folder's progress lost (not written anywhere), written into the wrong
// folder, not read back on the next run, the folder's own file ignored the first time, the file's
// format changed, no line saying where progress is kept (or one for a folder that can be written).
TEST(SavePlace, AReadOnlyGameFolderKeepsItsProgressInTheUsersDataFolder) {
  TempGameFolder game, out;
  WriteSmallGame(game);
  game.WriteBytes("data\\clearstage.txt", "2\n3\n1\n");
  if (ReadOnlyMount(game.Path()).empty()) GTEST_SKIP() << "no mount namespace can be had here";
  const fs::path dataHome = out.Path() / "data";
  const fs::path saved = SaveFolderFor(game.Path(), dataHome / "tsumiki") / "clearstage.txt";
  ASSERT_EQ(saved.parent_path().parent_path(), dataHome / "tsumiki" / "saves");

  ReadOnlyRun first = RunReadOnly(game.Path(), dataHome, out, true);
  ASSERT_EQ(first.exitCode, 0) << first.errors;
  EXPECT_EQ(first.clearAtStart, (std::vector<std::int32_t>{3, 1})) << "the folder's own file, the first time";
  EXPECT_EQ(ReadFileText(saved), "2\n3\n1\n") << "written in the format of the folder's own";
  EXPECT_NE(first.errors.find("progress is kept in " + saved.string() + "\n"), std::string::npos)
      << first.errors;
  EXPECT_EQ(ReadFileText(game.FilePath("data\\clearstage.txt")), "2\n3\n1\n");

  // The next run reads the user's copy, not the folder's.
  std::ofstream(saved, std::ios::binary | std::ios::trunc) << "1\n7\n";
  ReadOnlyRun second = RunReadOnly(game.Path(), dataHome, out, true);
  ASSERT_EQ(second.exitCode, 0) << second.errors;
  EXPECT_EQ(second.clearAtStart, (std::vector<std::int32_t>{7}));
  EXPECT_EQ(ReadFileText(saved), "1\n7\n");

  // The same folder writable: its own file, as always, and not a word about it.
  ReadOnlyRun writable = RunReadOnly(game.Path(), dataHome, out, false);
  ASSERT_EQ(writable.exitCode, 0) << writable.errors;
  EXPECT_EQ(writable.clearAtStart, (std::vector<std::int32_t>{3, 1}));
  EXPECT_EQ(writable.errors.find("progress is kept"), std::string::npos) << writable.errors;
}

}  // namespace
}  // namespace tsumiki
