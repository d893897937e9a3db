// The pictures of the sample game are drawn the same on every run, and the folder the build
// assembles holds exactly what picture_gen draws today.
#include <gtest/gtest.h>

#include "run/run_process.h"
#include "sample/sample_game.h"
#include "support/test_game.h"

namespace fs = std::filesystem;

namespace tsumiki::testing {
namespace {

// Faults caught: a picture that changes from run to run (an uninitialised value, a clock, the
// order in which the parallel drawing happens to run), a picture missing from the assembled
// folder, and an assembled folder left out of date by the build.
TEST(SamplePictures, ADrawingRunGivesTheAssembledPicturesByteForByte) {
  fs::path generator = fs::path(TSUMIKI_RUN_BINARY).parent_path() / "tools" / "picture_gen";
  ASSERT_TRUE(fs::exists(generator));
  TempGameFolder folder;
  ProcessResult result =
      RunProgram(generator.string(), {folder.Path().string()}, folder.Path() / "errors.txt");
  ASSERT_EQ(result.exitCode, 0) << result.errors;
  int compared = 0;
  for (const fs::directory_entry& entry : fs::recursive_directory_iterator(folder.Path() / "pict")) {
    if (!entry.is_regular_file()) continue;
    fs::path relative = fs::relative(entry.path(), folder.Path());
    SCOPED_TRACE(relative.string());
    fs::path assembled = SampleGameFolder() / relative;
    ASSERT_TRUE(fs::exists(assembled));
    EXPECT_EQ(ReadFileText(entry.path()), ReadFileText(assembled));
    ++compared;
  }
  int assembledCount = 0;
  for (const fs::directory_entry& entry : fs::recursive_directory_iterator(SampleGameFolder() / "pict"))
    if (entry.is_regular_file()) ++assembledCount;
  EXPECT_EQ(compared, assembledCount);
  EXPECT_GT(compared, 0);
}

}  // namespace
}  // namespace tsumiki::testing
