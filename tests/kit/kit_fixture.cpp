/*
 * Makes pictures for the kit's tests, compares colours read back from it, and starts the kit on
 * the temporary folder. WritePattern asks a callback for each pixel, encodes the result beside its
 * final place and renames it there, so it works before Start or with a kit running. An ASSERT_
 * that fails in a helper leaves only that helper; the calling test goes on.
 */
#include "kit_fixture.h"

#include <cstdio>
#include <filesystem>
#include <vector>

namespace tsumiki::testing {

void WritePattern(const TempGameFolder& folder, std::string_view gameName, int width, int height,
                  const std::function<std::uint32_t(int, int)>& colorAt) {
  std::vector<std::uint32_t> pixels(static_cast<std::size_t>(width) * static_cast<std::size_t>(height));
  for (int y = 0; y < height; ++y)
    for (int x = 0; x < width; ++x)
      pixels[static_cast<std::size_t>(y * width + x)] = colorAt(x, y);
  std::filesystem::path file = folder.FilePath(gameName);
  std::filesystem::create_directories(file.parent_path());
  std::string name(gameName);
  // The match is exact: photo.jpg is written as JPEG, photo.JPG as PNG.
  bool jpeg = name.size() > 4 && name.substr(name.size() - 4) == ".jpg";
  // Written under another name and renamed into place: a kit already running on the folder
  // decodes its pictures ahead on its own threads, and must never find this one half written.
  std::filesystem::path part = file;
  part += ".part";
  bool written = jpeg ? WriteJpeg(part, width, height, pixels, 100) : WritePng(part, width, height, pixels);
  ASSERT_TRUE(written) << file;
  std::filesystem::rename(part, file);
}

std::uint32_t QuarterColor(int x, int y) {
  if (y < 20) return x < 20 ? 0xFFFF0000u : 0xFF00FF00u;
  return x < 20 ? 0xFF0000FFu : 0xFFFFFFFFu;
}

::testing::AssertionResult NearColor(std::uint32_t actual, std::uint32_t expected, int tolerance) {
  // Alpha is held to the tolerance too: at 2, 0x42FF8000 passes for 0x40FF8000 and 0x43FF8000 does
  // not.
  for (int shift = 0; shift < 32; shift += 8) {
    int a = static_cast<int>((actual >> shift) & 0xFF), e = static_cast<int>((expected >> shift) & 0xFF);
    if (a - e > tolerance || e - a > tolerance) {
      char text[64];
      std::snprintf(text, sizeof text, "%08X, expected %08X", actual, expected);
      return ::testing::AssertionFailure() << text;
    }
  }
  return ::testing::AssertionSuccess();
}

void KitTest::Start(bool decodeAhead) {
  KitOptions options;
  options.gameFolder = folder.Path();
  options.decodeAhead = decodeAhead;
  // The new kit is built before the assignment destroys the old one, so a test that starts again
  // calls kit.reset() first.
  kit = std::make_unique<Kit>(std::move(options));
  ASSERT_EQ(kit->PlatformInit(), 0);
}

}  // namespace tsumiki::testing
