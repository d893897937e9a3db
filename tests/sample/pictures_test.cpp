// The pictures of the sample game are drawn the same on every run and by every build, and the
// folder the build assembles holds exactly what picture_gen draws today.
//
// The reference: tests/data/pictures.sha256, one line per picture of the assembled folder, sorted
// by name: the SHA-256 of its decoded pixels, two spaces, its path under the game folder. The
// digest is over "<width> x <height>\n" and then every pixel as 0xAARRGGBB straight, row after
// row, four bytes each, alpha first. Pixels rather than file bytes, so that the encoders' choices
// do not matter. scripts/screenshot-references makes it again (TSUMIKI_UPDATE_REFERENCES=1).
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <map>
#include <string>

#include "run/run_process.h"
#include "sample/sample_game.h"
#include "support/sha256.h"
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

fs::path PictureDigestsReference() {
  return fs::path(TSUMIKI_SOURCE_DIR) / "tests" / "data" / "pictures.sha256";
}

// The digest of a decoded picture, as the reference keeps it; empty when it cannot be read.
std::string PixelDigest(Kit& kit, const std::string& gameName) {
  int image = kit.LoadImageFile(gameName, 0);
  int width = 0, height = 0;
  if (image < 0 || !kit.ImageSize(image, width, height)) return {};
  std::string bytes = std::to_string(width) + " x " + std::to_string(height) + "\n";
  bytes.reserve(bytes.size() + static_cast<std::size_t>(width) * static_cast<std::size_t>(height) * 4);
  for (int y = 0; y < height; ++y)
    for (int x = 0; x < width; ++x) {
      std::uint32_t argb = kit.PixelAt(image, x, y);
      for (int shift = 24; shift >= 0; shift -= 8)
        bytes.push_back(static_cast<char>((argb >> shift) & 0xFF));
    }
  kit.ReleaseImage(image, 0);
  return Sha256Hex(bytes);
}

// Faults caught: a picture that one compiler or build type draws apart from another (the order of
// a call's arguments, which the compilers choose differently, or floating point they round
// differently; the screenshots show only a few of the pictures), and a picture changed, added or
// removed without its reference made again.
TEST(SamplePictures, EveryPictureHasTheReferencePixels) {
  HeadlessGame viewer(SampleGameFolder());
  std::map<std::string, std::string> digests;  // by path, "pict/..."
  for (const fs::directory_entry& entry : fs::recursive_directory_iterator(SampleGameFolder() / "pict")) {
    if (!entry.is_regular_file()) continue;
    std::string relative = fs::relative(entry.path(), SampleGameFolder()).generic_string();
    std::string gameName = relative;
    std::replace(gameName.begin(), gameName.end(), '/', '\\');
    std::string digest = PixelDigest(*viewer.kit, gameName);
    EXPECT_FALSE(digest.empty()) << relative << " cannot be read as a picture";
    digests[relative] = digest;
  }
  ASSERT_FALSE(digests.empty());
  std::string listed;
  for (const auto& [path, digest] : digests)
    listed += digest + "  " + path + "\n";

  const char* update = std::getenv("TSUMIKI_UPDATE_REFERENCES");
  if (update != nullptr && std::string(update) == "1") {
    std::ofstream(PictureDigestsReference(), std::ios::binary | std::ios::trunc) << listed;
    GTEST_SKIP() << "references written, nothing compared";
  }

  ASSERT_TRUE(fs::exists(PictureDigestsReference())) << "no reference " << PictureDigestsReference().string()
                                                     << "; make it with scripts/screenshot-references";
  std::map<std::string, std::string> expected;
  std::ifstream in(PictureDigestsReference());
  std::string line;
  while (std::getline(in, line)) {
    std::size_t gap = line.find("  ");
    ASSERT_NE(gap, std::string::npos)
        << PictureDigestsReference().string() << ": not a digest line: " << line;
    expected[line.substr(gap + 2)] = line.substr(0, gap);
  }
  int differing = 0;
  for (const auto& [path, digest] : digests) {
    auto it = expected.find(path);
    if (it == expected.end()) {
      ADD_FAILURE() << path << " has no reference digest";
    } else if (it->second != digest) {
      ADD_FAILURE() << path << " is drawn with other pixels than its reference";
      ++differing;
    }
  }
  for (const auto& [path, digest] : expected)
    EXPECT_TRUE(digests.count(path)) << path << " has a reference digest but is not drawn";
  EXPECT_EQ(differing, 0) << "If the change is intended, run scripts/screenshot-references";
}

}  // namespace
}  // namespace tsumiki::testing
