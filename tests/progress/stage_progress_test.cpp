/*
 * Runs the reading and writing of the battle progress list against real files in temporary game
 * folders, and compares the bytes on disk, the list in memory and the warnings. The list lives in
 * the game's clearList: loading fills it from data\clearstage.txt, saving writes it back, and the
 * exit and the all-clear screen reach the same save. In the file the first number is the count and
 * the battle numbers follow in list order. Trouble with the file shows up as warnings on the game,
 * so the tests read those rather than a return value.
 */
#include "progress/stage_progress.h"

#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <csignal>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <string>
#include <vector>

#include "app/main_loop.h"
#include "kit/keys.h"
#include "records/game.h"
#include "support/test_game.h"

namespace fs = std::filesystem;

namespace tsumiki {
namespace {

using testing::HeadlessGame;
using testing::TempGameFolder;

// Binary mode keeps line ends as they are on disk, so the comparisons are byte for byte. A file
// that cannot be opened gives nullopt, which never equals an expected text, not even an empty one.
std::optional<std::string> ReadWhole(const fs::path& file) {
  std::ifstream in(file, std::ios::binary);
  if (!in) return std::nullopt;
  return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

// The count comes first: "5\n1\n2\n" promises five battles and holds two, so {1, 2} is kept and
// the warning names battle number 3 of 5.
TEST(StageProgressTest, ReadingKeepsTheNumbersThatCouldBeRead) {
  struct Case {
    const char* what;
    std::optional<std::string> file;  // nothing: no file
    ClearList expected;
    int warnings;
    const char* warning;  // part of the first warning
  };
  // The leading 20 is the count; the loop then adds 1 to 20 to the text and to the expected list
  // together.
  std::string twenty = "20";
  ClearList oneToTwenty;
  for (int i = 1; i <= 20; ++i) {
    twenty += " " + std::to_string(i);
    oneToTwenty.push_back(i);
  }
  const Case cases[] = {
      {"no file: the first run", std::nullopt, {}, 0, ""},
      {"the single line 0", "0\n", {}, 0, ""},
      {"two numbers in list order", "2\n3\n1\n", {3, 1}, 0, ""},
      {"any white space, Windows line ends", "3\r\n 7\t8\r\n\r\n9", {7, 8, 9}, 0, ""},
      {"duplicates from the file are kept", "4 5 5 2 5", {5, 5, 2, 5}, 0, ""},
      {"more than 18", twenty, oneToTwenty, 0, ""},
      {"a short file", "5\n1\n2\n", {1, 2}, 1, "ends before battle number 3 of 5"},
      {"a huge count and nothing after it", "2147483647", {}, 1, "ends before battle number 1 of 2147483647"},
      {"a word stops the read there", "3 1 x 2", {1}, 1, "'x' is not a number"},
      {"an empty file", "", {}, 1, "ends before the count"},
      {"a count that is not a number", "many 1 2", {}, 1, "'many' is not a number"},
      {"a negative count", "-3 1 2", {}, 2, "negative"},
      {"numbers past the count", "1 4 9", {4}, 1, "'9' and what follows it are ignored"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    TempGameFolder folder;
    // nullopt leaves the file out and expects no warning, while "" writes an empty file, which
    // must warn.
    if (c.file) folder.WriteBytes("data\\clearstage.txt", *c.file);
    HeadlessGame h(folder.Path());
    h.game->warnings.quiet = true;
    LoadStageProgress(*h.game);
    EXPECT_EQ(h.game->clearList, c.expected);
    const auto& warnings = h.game->warnings.All();
    // ASSERT, since warnings[0] is read below and must exist.
    ASSERT_EQ(static_cast<int>(warnings.size()), c.warnings);
    if (c.warnings > 0) {
      EXPECT_EQ(warnings[0].file, "data\\clearstage.txt");
      EXPECT_GT(warnings[0].line, 0);
      EXPECT_NE(warnings[0].what.find(c.warning), std::string::npos) << warnings[0].what;
    }
  }
}

TEST(StageProgressTest, AShortFileNamesWhereItEnded) {
  TempGameFolder folder;
  HeadlessGame h(folder.Path());
  h.game->warnings.quiet = true;
  ClearList list = ParseStageProgress("3\n10\nx11\n", "data\\clearstage.txt", h.game->warnings);
  EXPECT_EQ(list, (ClearList{10}));
  ASSERT_EQ(h.game->warnings.All().size(), 1u);
  EXPECT_EQ(h.game->warnings.All()[0].line, 3);
  EXPECT_EQ(h.game->warnings.All()[0].column, 1);
}

TEST(StageProgressTest, WritingGivesCountThenEachNumberOnItsOwnLine) {
  struct Case {
    const char* what;
    ClearList list;
    const char* file;
  };
  const Case cases[] = {
      {"an empty list is the single line 0", {}, "0\n"},
      {"3 and 1", {3, 1}, "2\n3\n1\n"},
      {"negative numbers and list order", {12, -4, 7}, "3\n12\n-4\n7\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    TempGameFolder folder;
    // The old text is longer than any text written over it, so a save that left its tail behind
    // would fail the comparison.
    folder.WriteBytes("data\\clearstage.txt", "9 9 9 9 9 9 9 9 9 9\n");
    HeadlessGame h(folder.Path());
    h.game->clearList = c.list;
    SaveStageProgress(*h.game);
    EXPECT_EQ(ReadWhole(folder.FilePath("data\\clearstage.txt")), c.file);
    EXPECT_TRUE(h.game->warnings.All().empty());
    EXPECT_FALSE(fs::exists(folder.FilePath("data\\clearstage.txt.tmp"))) << "no temporary file is left";
  }
}

TEST(StageProgressTest, ReadThenWrittenBackGivesTheSameList) {
  TempGameFolder folder;
  // 3 is the count here; the second 18 must survive both the read and the write.
  folder.WriteBytes("data\\clearstage.txt", "3 18 2 18");
  HeadlessGame h(folder.Path());
  LoadStageProgress(*h.game);
  SaveStageProgress(*h.game);
  EXPECT_EQ(ReadWhole(folder.FilePath("data\\clearstage.txt")), "3\n18\n2\n18\n");
}

// Tests run as root, where permission bits stop no write: the folders below fail for root too.
TEST(StageProgressTest, AFileThatCannotBeWrittenGivesOneWarningAndTheExitStillSucceeds) {
  struct Case {
    const char* what;
    // Sets up the obstacle in the folder before the game is made.
    void (*prepare)(const TempGameFolder&);
  };
  const Case cases[] = {
      {"the data folder is missing", [](const TempGameFolder&) {}},
      {"data is a file, not a folder", [](const TempGameFolder& f) { f.WriteBytes("data", "not a folder"); }},
      {"the progress file's name is taken by a folder with a file in it",
       [](const TempGameFolder& f) { f.WriteBytes("data\\clearstage.txt\\keep.txt", "x"); }},
      {"a read-only data folder",
       [](const TempGameFolder& f) {
         fs::create_directories(f.FilePath("data"));
         fs::permissions(f.FilePath("data"), fs::perms::owner_read | fs::perms::owner_exec);
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // The case is found by its text, so this string and the one in the table must stay equal.
    if (std::string(c.what) == "a read-only data folder" && ::geteuid() == 0) {
      continue;  // root writes into a read-only folder; the cases above fail for every user
    }
    TempGameFolder folder;
    c.prepare(folder);
    HeadlessGame h(folder.Path());
    h.game->warnings.quiet = true;
    h.game->clearList = {4, 2};
    EXPECT_EQ(ExitGame(*h.game), 0);
    const auto& warnings = h.game->warnings.All();
    ASSERT_EQ(warnings.size(), 1u);
    EXPECT_EQ(warnings[0].file, "data\\clearstage.txt");
    EXPECT_NE(warnings[0].what.find("cannot be written"), std::string::npos) << warnings[0].what;
    // In one case a folder holds this name, so the check is for a regular file and not for mere
    // existence.
    EXPECT_FALSE(fs::is_regular_file(folder.FilePath("data\\clearstage.txt")));
    std::error_code ignored;
    // Undoes the read-only case. The error code keeps this from throwing where no data folder
    // exists.
    fs::permissions(folder.FilePath("data"), fs::perms::owner_all, fs::perm_options::add, ignored);
  }
}

TEST(StageProgressTest, AFailedWriteLeavesTheOldFileWhole) {
  // The write itself fails part way: a file size limit of a few bytes, as a full disk would.
  TempGameFolder folder;
  folder.WriteBytes("data\\clearstage.txt", "2\n5\n6\n");
  HeadlessGame h(folder.Path());
  h.game->warnings.quiet = true;
  // Saved whole, this list takes 24 bytes, well past the limit of 4 set below.
  h.game->clearList = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10};
  struct rlimit old {};
  ASSERT_EQ(::getrlimit(RLIMIT_FSIZE, &old), 0);
  struct rlimit tiny = old;
  // Only the soft limit is lowered; with the hard limit untouched, any user may raise it again.
  tiny.rlim_cur = 4;
  // By default SIGXFSZ ends the process. Ignored, it lets the write past the limit return an error
  // instead, so this must come before the limit is set.
  auto oldHandler = std::signal(SIGXFSZ, SIG_IGN);
  ASSERT_EQ(::setrlimit(RLIMIT_FSIZE, &tiny), 0);
  // The limit holds for the whole process, so it is lifted before any result is checked or
  // reported.
  SaveStageProgress(*h.game);
  ::setrlimit(RLIMIT_FSIZE, &old);
  std::signal(SIGXFSZ, oldHandler);
  ASSERT_EQ(h.game->warnings.All().size(), 1u);
  EXPECT_NE(h.game->warnings.All()[0].what.find("cannot write"), std::string::npos)
      << h.game->warnings.All()[0].what;
  EXPECT_EQ(ReadWhole(folder.FilePath("data\\clearstage.txt")), "2\n5\n6\n");
  // Goes through the whole folder, so a leftover is caught whatever its name.
  for (const auto& entry : fs::directory_iterator(folder.FilePath("data")))
    EXPECT_EQ(entry.path().filename(), "clearstage.txt") << "the temporary file is removed";
}

// The list is saved as soon as it changes, so that a crash or a kill later loses nothing won.
TEST(StageProgressTest, EnterOnTheAllClearScreenSavesTheEmptiedListAtOnce) {
  TempGameFolder folder;
  folder.WriteBytes("data\\clearstage.txt", "2\n5\n6\n");
  HeadlessGame h(folder.Path());
  LoadStageProgress(*h.game);
  h.game->gameState = GameState::AllClear;
  // Held keys reach the game only through ReadKeys, which therefore comes before the screen's
  // update.
  h.SetHeld({kKeyEnter});
  h.ReadKeys();
  // Nothing else here saves, so the 0 in the file can only come from this call.
  UpdateAllClearScreen(*h.game);
  EXPECT_EQ(ReadWhole(folder.FilePath("data\\clearstage.txt")), "0\n");
}

}  // namespace
}  // namespace tsumiki
