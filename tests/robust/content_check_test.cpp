// tsumiki-check on game folders: nothing on a clean game and on the sample game, every fault of
// each broken fixture named where it stands, and the exit codes of the program.
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <cstdio>
#include <sstream>

#include "content_check.h"
#include "robust/content_fixture.h"
#include "support/test_game.h"

namespace tsumiki::testing {
namespace {

namespace fs = std::filesystem;

// What one run of the checker left behind. The exit code stays -1 when no run came to a normal
// end, a value that none of the tests expect. errors is filled by the in-process run alone.
struct Checked {
  int exitCode = -1;
  std::vector<std::string> lines;
  std::string errors;
  // Joins the lines again for a failure message, with "(nothing)" in place of an empty report, so
  // that silence can be seen in the log.
  std::string Listed() const {
    std::string out;
    for (const std::string& line : lines)
      out += line + "\n";
    return out.empty() ? "(nothing)\n" : out;
  }
};

// Empty text gives no lines, and a last line with or without its line end gives the same result. A
// quiet run therefore compares equal to an empty list.
std::vector<std::string> SplitLines(const std::string& text) {
  std::vector<std::string> lines;
  std::istringstream in(text);
  std::string line;
  while (std::getline(in, line))
    lines.push_back(line);
  return lines;
}

Checked CheckInProcess(const fs::path& folder) {
  std::ostringstream out;
  std::ostringstream errors;
  std::string argument = folder.string();
  // argv points into argument, which has to outlive the call. The 2 passed below counts the
  // program name as well as the folder.
  const char* argv[] = {"tsumiki-check", argument.c_str()};
  Checked checked;
  checked.exitCode = check::CheckMain(2, argv, out, errors);
  checked.lines = SplitLines(out.str());
  checked.errors = errors.str();
  return checked;
}

// The program itself, with its standard output read and its standard error left out.
Checked CheckWithProgram(const std::vector<std::string>& arguments) {
  // The command goes through the shell. Single quotes keep a folder name with spaces as one
  // argument, so an argument must not itself hold a single quote.
  std::string command = TSUMIKI_CHECK_BINARY;
  for (const std::string& argument : arguments)
    command += " '" + argument + "'";
  command += " 2>/dev/null";
  Checked checked;
  FILE* pipe = ::popen(command.c_str(), "r");
  if (pipe == nullptr) {
    // ASSERT_ macros need a function that returns void, so the failure is added by hand and the
    // result goes back with exit code -1.
    ADD_FAILURE() << "cannot run " << command;
    return checked;
  }
  std::string out;
  char buffer[4096];
  std::size_t n = 0;
  // Read to the end before closing: a program still writing to a closed pipe would be ended by a
  // signal, and its exit code and last lines would be lost.
  while ((n = std::fread(buffer, 1, sizeof buffer, pipe)) > 0)
    out.append(buffer, n);
  int status = ::pclose(pipe);
  // pclose returns a wait status, not the exit code. Exit code 1 has to be unpacked from it before
  // it can be compared.
  checked.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  checked.lines = SplitLines(out);
  return checked;
}

TEST(ContentCheck, TheCleanGameHasNoProblem) {
  // The base of every broken fixture: a fault reported here would stand in every expected output.
  TempGameFolder folder;
  WriteCleanGame(folder);
  Checked checked = CheckInProcess(folder.Path());
  EXPECT_EQ(checked.exitCode, 0) << checked.Listed();
  EXPECT_TRUE(checked.lines.empty()) << checked.Listed();
}

TEST(ContentCheck, EachBrokenFolderGetsExactlyItsExpectedReport) {
  std::vector<fs::path> fixtures = BrokenFixtures();
  // Without this, a wrong data path that yields no fixtures would run the loop zero times and
  // pass.
  ASSERT_FALSE(fixtures.empty());
  for (const fs::path& fixture : fixtures) {
    SCOPED_TRACE(fixture.filename().string());
    std::vector<std::string> expected = FileLines(fixture / "expected.txt");
    ASSERT_FALSE(expected.empty()) << "a broken fixture names the faults it holds";
    // A new folder for every round, so the faults of one overlay cannot show up in the report of
    // the next.
    TempGameFolder folder;
    WriteCleanGame(folder);
    ApplyOverlay(folder, fixture);
    Checked checked = CheckInProcess(folder.Path());
    // Whole lists are compared, so a missing line, an extra line or a changed order fails as much
    // as a wrong text.
    EXPECT_EQ(checked.lines, expected) << "the checker printed:\n" << checked.Listed();
    EXPECT_EQ(checked.exitCode, 1);
  }
}

TEST(ContentCheck, TheSampleGameIsClean) {
  fs::path sample = TSUMIKI_SAMPLE_GAME;
  ASSERT_TRUE(fs::is_directory(sample / "data")) << sample << " has not been assembled";
  ASSERT_TRUE(fs::is_directory(sample / "pict")) << sample << " has no pictures";
  // Called below the level of CheckMain, which gives the diagnostics themselves. folderReadable is
  // tested apart because an empty problem list says nothing about a folder that was not read.
  check::CheckResult result = check::CheckGameFolder(sample);
  EXPECT_TRUE(result.folderReadable);
  std::string listed;
  for (const Diagnostic& problem : result.problems)
    listed += FormatDiagnostic(problem) + "\n";
  EXPECT_TRUE(result.problems.empty()) << listed;
}

TEST(ContentCheck, TheProgramPrintsWhatTheCheckFindsAndExitsByIt) {
  TempGameFolder clean;
  WriteCleanGame(clean);
  TempGameFolder broken;
  WriteCleanGame(broken);
  std::vector<fs::path> fixtures = BrokenFixtures();
  ASSERT_FALSE(fixtures.empty());
  // BrokenFixtures sorts its result, so front() is the same fixture on every machine.
  ApplyOverlay(broken, fixtures.front());
  TempGameFolder notAFolder;
  notAFolder.WriteBytes("file.txt", "x");

  struct Case {
    const char* what;
    std::vector<std::string> arguments;
    int exitCode;
    std::vector<std::string> lines;
  };
  // The broken game's lines come from an in-process check of the same folder, which ties the
  // program to the library. The four cases with exit code 2 expect nothing on standard output: a
  // complaint there would be taken for a finding.
  const Case cases[] = {
      {"a clean game", {clean.Path().string()}, 0, {}},
      {"a broken game", {broken.Path().string()}, 1, CheckInProcess(broken.Path()).lines},
      {"a folder that does not exist", {(clean.Path() / "nowhere").string()}, 2, {}},
      {"a file for the folder", {notAFolder.FilePath("file.txt").string()}, 2, {}},
      {"two folders", {clean.Path().string(), broken.Path().string()}, 2, {}},
      {"an unknown option", {"--fast"}, 2, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Checked checked = CheckWithProgram(c.arguments);
    EXPECT_EQ(checked.exitCode, c.exitCode) << checked.Listed();
    EXPECT_EQ(checked.lines, c.lines);
  }
}

TEST(ContentCheck, ANamedPipeForADataFileIsReportedNotWaitedOn) {
  // Read as a file, a pipe would keep the checker waiting for a writer for ever.
  TempGameFolder folder;
  WriteCleanGame(folder);
  // mkfifo fails when the name is taken, so the regular file has to go first.
  std::filesystem::remove(folder.FilePath("data\\city2.txt"));
  ASSERT_EQ(::mkfifo(folder.FilePath("data\\city2.txt").c_str(), 0644), 0);
  Checked checked = CheckWithProgram({folder.Path().string()});
  EXPECT_EQ(checked.exitCode, 1);
  // Asserted, not expected, because the next line indexes the first entry.
  ASSERT_EQ(checked.lines.size(), 1u) << checked.Listed();
  // rfind from position 0 tests for a prefix. It pins the file named, in the game's spelling with
  // a backslash, and leaves the wording of the fault free.
  EXPECT_EQ(checked.lines[0].rfind("data\\city2.txt: ", 0), 0u) << checked.Listed();
}

TEST(ContentCheck, AFolderThatCannotBeListedExitsWithTwo) {
  // Permissions do not stop the superuser, whom the tests may run as; the case is then left out.
  if (::geteuid() == 0) GTEST_SKIP() << "running as root: a folder cannot be made unreadable";
  TempGameFolder folder;
  WriteCleanGame(folder);
  fs::permissions(folder.Path(), fs::perms::none);
  Checked checked = CheckInProcess(folder.Path());
  // Rights are given back before the result is looked at, since a folder without them can be
  // neither listed nor emptied afterwards.
  fs::permissions(folder.Path(), fs::perms::owner_all);
  EXPECT_EQ(checked.exitCode, 2);
}

}  // namespace
}  // namespace tsumiki::testing
