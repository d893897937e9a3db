// Every input script of tools/screenshots, run through tsumiki-run on the assembled sample game,
// traces and shows exactly what it did when its references were made: the whole trace byte for
// byte, and the kept frame pixel for pixel. This is the safety net of changes that must not change
// behaviour (moving code, splitting functions, faster drawing).
//
// The references:
//   tests/data/screenshots/<name>.trace  the trace, as digests (the traces run to megabytes): the
//       line "frames N", the line "sha256 <digest of the whole trace>", then one line per frame,
//       frame 1 first: the first 16 hex digits of the SHA-256 of that trace line, line end
//       included. The whole digest catches any byte; the per-frame ones name the first frame that
//       differs.
//   docs/screenshots/<name>.png  the kept frame, which is also the README's screenshot; compared by
//       its decoded pixels, so the PNG encoder's choices do not matter. Every build is held to
//       them: the g++ and the clang builds, optimised or not, draw the same pixels.
// After an intended change of what the game traces or shows, scripts/screenshot-references makes
// both again (it runs this test with TSUMIKI_UPDATE_REFERENCES=1); review the diff before
// committing it.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>

#include "kit/kit.h"
#include "run/run_process.h"
#include "sample/shot_script.h"
#include "support/sha256.h"
#include "support/test_game.h"

namespace fs = std::filesystem;

namespace tsumiki::testing {
namespace {

constexpr std::size_t kFrameDigestDigits = 16;
constexpr const char* kRegenerate = "scripts/screenshot-references";

fs::path TraceReference(const std::string& name) {
  return fs::path(TSUMIKI_SOURCE_DIR) / "tests" / "data" / "screenshots" / (name + ".trace");
}
fs::path ScreenshotReference(const std::string& name) {
  return fs::path(TSUMIKI_SOURCE_DIR) / "docs" / "screenshots" / (name + ".png");
}

// The trace's lines, each with its line end (a last line without one is kept as it is).
std::vector<std::string_view> TraceLines(std::string_view trace) {
  std::vector<std::string_view> lines;
  while (!trace.empty()) {
    std::size_t end = trace.find('\n');
    std::size_t length = end == std::string_view::npos ? trace.size() : end + 1;
    lines.push_back(trace.substr(0, length));
    trace.remove_prefix(length);
  }
  return lines;
}

std::string TraceDigests(std::string_view trace) {
  std::vector<std::string_view> lines = TraceLines(trace);
  std::string out = "frames " + std::to_string(lines.size()) + "\nsha256 " + Sha256Hex(trace) + "\n";
  for (std::string_view line : lines)
    out += Sha256Hex(line).substr(0, kFrameDigestDigits) + "\n";
  return out;
}

// Empty when the trace is the one the digests were made from; otherwise what differs, first frame
// first, with the trace's own line of that frame.
std::string TraceDifference(std::string_view trace, std::string_view digests) {
  std::vector<std::string_view> lines = TraceLines(trace);
  std::vector<std::string_view> expected = TraceLines(digests);
  if (expected.size() < 2 || expected[0].rfind("frames ", 0) != 0 || expected[1].rfind("sha256 ", 0) != 0)
    return "the reference is not a trace digest file";
  auto trimmed = [](std::string_view line) {
    if (!line.empty() && line.back() == '\n') line.remove_suffix(1);
    return line;
  };
  std::size_t referenceFrames = expected.size() - 2;
  for (std::size_t i = 0; i < lines.size() && i < referenceFrames; ++i) {
    if (Sha256Hex(lines[i]).substr(0, kFrameDigestDigits) == trimmed(expected[i + 2])) continue;
    std::string shown(trimmed(lines[i]).substr(0, 600));
    return "frame " + std::to_string(i + 1) + " is traced differently; it now reads: " + shown;
  }
  if (lines.size() != referenceFrames)
    return "the trace has " + std::to_string(lines.size()) + " frames, the reference " +
           std::to_string(referenceFrames);
  if ("sha256 " + Sha256Hex(trace) != trimmed(expected[1]))
    return "the trace differs from the reference's whole digest, though every frame's digest agrees";
  return {};
}

// A picture's pixels, 0xAARRGGBB straight, row after row.
struct Pixels {
  int width = 0;
  int height = 0;
  std::vector<std::uint32_t> argb;
};

// Empty when both pictures hold the same pixels; otherwise how many differ and the first of them.
std::string PictureDifference(const Pixels& picture, const Pixels& reference) {
  if (picture.width != reference.width || picture.height != reference.height)
    return "the picture is " + std::to_string(picture.width) + " x " + std::to_string(picture.height) +
           ", the reference " + std::to_string(reference.width) + " x " + std::to_string(reference.height);
  std::size_t differing = 0;
  std::size_t first = 0;
  for (std::size_t i = 0; i < picture.argb.size(); ++i) {
    if (picture.argb[i] == reference.argb[i]) continue;
    if (differing++ == 0) first = i;
  }
  if (differing == 0) return {};
  char colours[64];
  std::snprintf(colours, sizeof colours, "0x%08x where the reference has 0x%08x",
                static_cast<unsigned>(picture.argb[first]), static_cast<unsigned>(reference.argb[first]));
  int width = picture.width;
  return std::to_string(differing) + " pixels differ, the first at (" + std::to_string(first % width) + ", " +
         std::to_string(first / width) + "): " + colours;
}

// Both pictures decoded by a kit of their own, as the game would load them.
bool DecodeBoth(const fs::path& shot, const fs::path& reference, Pixels& shotPixels, Pixels& referencePixels,
                std::string& error) {
  TempGameFolder pictures;
  pictures.WriteBytes("shot.png", ReadFileText(shot));
  pictures.WriteBytes("reference.png", ReadFileText(reference));
  HeadlessGame viewer(pictures.Path());
  auto decode = [&](const char* file, const fs::path& from, Pixels& pixels) {
    int image = viewer.kit->LoadImageFile(file, 0);
    if (image < 0 || !viewer.kit->ImageSize(image, pixels.width, pixels.height)) {
      error = from.string() + " cannot be read as a picture";
      return false;
    }
    pixels.argb.reserve(static_cast<std::size_t>(pixels.width) * static_cast<std::size_t>(pixels.height));
    for (int y = 0; y < pixels.height; ++y)
      for (int x = 0; x < pixels.width; ++x)
        pixels.argb.push_back(viewer.kit->PixelAt(image, x, y));
    return true;
  };
  return decode("shot.png", shot, shotPixels) && decode("reference.png", reference, referencePixels);
}

bool Updating() {
  const char* update = std::getenv("TSUMIKI_UPDATE_REFERENCES");
  return update != nullptr && std::string(update) == "1";
}

class ScreenshotReferences : public ::testing::TestWithParam<std::string> {};

// Faults caught: any change of behaviour in one of the scripted runs (a value traced differently,
// a frame more or less, a key read in another frame) and any change of a pixel of the frame each
// script keeps (a picture drawn elsewhere, in another order, with other blending).
TEST_P(ScreenshotReferences, TraceAndScreenshotAreExactlyTheReferences) {
  const std::string name = GetParam();
  ShotScript script = ReadShotScript(name);
  TempGameFolder folder;
  ShotRun run = RunShotScript(script, folder.Path(), true);
  ASSERT_EQ(run.result.exitCode, 0) << run.result.errors;
  std::string trace = ReadFileText(run.trace);
  ASSERT_FALSE(trace.empty()) << name << ": no trace was written";

  if (Updating()) {
    std::ofstream(TraceReference(name), std::ios::binary | std::ios::trunc) << TraceDigests(trace);
    fs::copy_file(run.screenshot, ScreenshotReference(name), fs::copy_options::overwrite_existing);
    GTEST_SKIP() << name << ": references written, nothing compared";
  }

  ASSERT_TRUE(fs::exists(TraceReference(name)))
      << name << ": no reference " << TraceReference(name).string() << "; make it with " << kRegenerate;
  std::string difference = TraceDifference(trace, ReadFileText(TraceReference(name)));
  EXPECT_EQ(difference, "") << "tools/screenshots/" << name << ".txt: the trace differs from "
                            << TraceReference(name).string() << ".\nIf the change is intended, run "
                            << kRegenerate;

  std::string error;
  Pixels shot;
  Pixels reference;
  ASSERT_TRUE(DecodeBoth(run.screenshot, ScreenshotReference(name), shot, reference, error)) << error;
  EXPECT_EQ(PictureDifference(shot, reference), "")
      << "tools/screenshots/" << name << ".txt: the screenshot of frame " << script.shot << " differs from "
      << ScreenshotReference(name).string() << ".\nIf the change is intended, run " << kRegenerate;
}

INSTANTIATE_TEST_SUITE_P(EveryScript, ScreenshotReferences, ::testing::ValuesIn(ShotScriptNames()),
                         [](const ::testing::TestParamInfo<std::string>& script) { return script.param; });

// Fault caught: a script added without references, or references left behind by a removed script,
// which the comparison above would never look at.
TEST(ScreenshotReferencesFiles, EveryScriptHasReferencesAndEveryReferenceAScript) {
  std::vector<std::string> names = ShotScriptNames();
  ASSERT_FALSE(names.empty());
  std::vector<std::string> traced;
  for (const fs::directory_entry& entry : fs::directory_iterator(TraceReference("x").parent_path()))
    if (entry.path().extension() == ".trace") traced.push_back(entry.path().stem().string());
  std::sort(traced.begin(), traced.end());
  EXPECT_EQ(traced, names);
  for (const std::string& name : names)
    EXPECT_TRUE(fs::exists(ScreenshotReference(name))) << name;
}

// Faults caught: a trace comparison that lets a changed byte, a lost frame or an extra frame
// through, or that names another frame than the first one that differs.
TEST(ScreenshotReferencesFiles, TraceDifferenceNamesTheFirstFrameThatDiffers) {
  const std::string reference = "{\"frame\":1}\n{\"frame\":2,\"x\":5}\n{\"frame\":3}\n";
  struct Case {
    const char* what;
    std::string trace;
    const char* expected;  // the start of the message; empty: no difference
  };
  const Case cases[] = {
      {"the same trace", reference, ""},
      {"one byte changed in frame 2", "{\"frame\":1}\n{\"frame\":2,\"x\":6}\n{\"frame\":3}\n",
       "frame 2 is traced differently"},
      {"a frame lost", "{\"frame\":1}\n{\"frame\":2,\"x\":5}\n", "the trace has 2 frames, the reference 3"},
      {"a frame more", reference + "{\"frame\":4}\n", "the trace has 4 frames, the reference 3"},
      {"the last line end lost", reference.substr(0, reference.size() - 1), "frame 3 is traced differently"},
  };
  const std::string digests = TraceDigests(reference);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    std::string difference = TraceDifference(c.trace, digests);
    if (std::string(c.expected).empty()) {
      EXPECT_EQ(difference, "");
    } else {
      EXPECT_EQ(difference.rfind(c.expected, 0), 0u) << difference;
    }
  }
}

// Faults caught: a picture comparison that misses one changed pixel or a changed size, or that
// names the wrong place.
TEST(ScreenshotReferencesFiles, PictureDifferenceFindsOnePixel) {
  auto picture = [](int width, int height, int changedAt) {
    Pixels pixels{width, height,
                  std::vector<std::uint32_t>(static_cast<std::size_t>(width * height), 0xFF102030u)};
    if (changedAt >= 0) pixels.argb[static_cast<std::size_t>(changedAt)] ^= 1u;
    return pixels;
  };
  struct Case {
    const char* what;
    int width, height, changedAt;
    const char* expected;
  };
  const Case cases[] = {
      {"the same pixels", 4, 3, -1, ""},
      {"one pixel's blue changed by one", 4, 3, 6, "1 pixels differ, the first at (2, 1): 0xff102031"},
      {"another size", 3, 4, -1, "the picture is 3 x 4, the reference 4 x 3"},
  };
  auto reference = picture(4, 3, -1);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    std::string difference = PictureDifference(picture(c.width, c.height, c.changedAt), reference);
    if (std::string(c.expected).empty()) {
      EXPECT_EQ(difference, "");
    } else {
      EXPECT_EQ(difference.rfind(c.expected, 0), 0u) << difference;
    }
  }
}

// Fault caught: a digest that is not SHA-256, which would make the trace references unreadable to
// anything else (sha256sum) and weaker than they claim.
TEST(ScreenshotReferencesFiles, Sha256MatchesKnownDigests) {
  struct Case {
    const char* what;
    std::string bytes;
    const char* digest;
  };
  const Case cases[] = {
      {"nothing", "", "e3b0c44298fc1c149afbf4c8996fb92427ae41e4649b934ca495991b7852b855"},
      {"abc", "abc", "ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad"},
      {"two blocks", "abcdbcdecdefdefgefghfghighijhijkijkljklmklmnlmnomnopnopq",
       "248d6a61d20638b8e5c026930c3e6039a33ce45964ff2167f6ecedd419db06c1"},
      {"a million a", std::string(1000000, 'a'),
       "cdc76e5c9914fb9281a1c7e284d73e67f1809a48a497200e046d39ccc7112cd0"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(Sha256Hex(c.bytes), c.digest);
  }
}

}  // namespace
}  // namespace tsumiki::testing
