// The real window on a display, a virtual one of each test's own: what it shows, its keys, F12, the
// close button.
#include <gtest/gtest.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <future>
#include <string>
#include <vector>

#include "close_request.h"
#include "display_libraries.h"
#include "kit/keys.h"
#include "kit/kit.h"
#include "support/test_game.h"
#include "support/virtual_display.h"

namespace tsumiki::testing {
namespace {

namespace fs = std::filesystem;
using ::testing::internal::CaptureStderr;
using ::testing::internal::GetCapturedStderr;

constexpr int kPatience = 300;  // frames to wait for an event sent from outside (5 s at 60 Hz)

// Runs a shell command beside the game loop, which must keep pumping while the keys are held.
std::future<int> Beside(const std::string& command) {
  return std::async(std::launch::async, [command] { return std::system(command.c_str()); });
}

// This process's window, not any other program's window of the same name.
std::string Search() {
  return "xdotool search --sync --all --pid " + std::to_string(::getpid()) + " --name '^Tsumiki$'";
}
std::string Focus() {
  return Search() + " windowfocus --sync";
}

class WindowTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() { KeepDisplayLibrariesLoaded(); }
  void SetUp() override {
    ASSERT_TRUE(display.Ready()) << display.Error();
    display.Use();
    std::vector<std::uint32_t> pixels(64 * 48);
    for (int i = 0; i < 64 * 48; ++i)
      pixels[static_cast<std::size_t>(i)] = 0xFF000000u | static_cast<std::uint32_t>(i * 2711);
    ASSERT_TRUE(WritePng(folder.Path() / "picture.png", 64, 48, pixels));
    KitOptions options;
    options.backend = KitBackend::Window;
    options.gameFolder = folder.Path();
    options.screenshotFolder = folder.Path() / "shots";
    kit = std::make_unique<Kit>(std::move(options));
    ASSERT_EQ(kit->ChangeWindowMode(1), 0);
    ASSERT_EQ(kit->PlatformInit(), 0);
    picture = kit->LoadImageFile("picture.png", 0);
    ASSERT_GT(picture, 0);
    // The first frame finds and opens the font: slow enough, in the sanitizer build, for keys sent
    // meanwhile to come and go within one pump.
    DrawFrame(0);
    kit->PumpMessages();
  }

  void DrawFrame(int frame) {
    kit->SetDrawTarget(kBackBuffer);
    kit->ClearDrawTarget();
    kit->DrawImageStretched(0, 0, 640, 480, picture, 0);
    kit->SetBlendMode(2, 255);
    kit->DrawImage(frame % 500, 100, picture, 0);
    kit->SetBlendMode(0, 0);
    kit->DrawTextLine(20, 440, "窓の試験 " + std::to_string(frame), 0xFFFFFFu, 0);
    kit->PresentFrame();
  }

  // Runs frames until done says so or patience runs out; true when done.
  template <typename Done>
  bool RunUntil(Done done) {
    for (int frame = 0; frame < kPatience; ++frame) {
      DrawFrame(frame);
      closed = kit->PumpMessages() != 0 || closed;
      if (done()) return true;
    }
    return false;
  }

  // Focuses the window and sends keys with xdotool, beside the running frames, until done says so;
  // sent again if a second after sending nothing came of it (a press and release within one pump
  // may never be seen). True when done.
  template <typename Done>
  bool SendUntil(const std::string& xdotoolArguments, Done done) {
    for (int attempt = 0; attempt < 4; ++attempt) {
      std::future<int> sent = Beside(Focus() + " && xdotool " + xdotoolArguments);
      for (int frame = 0; frame < kPatience; ++frame) {
        bool finished = sent.wait_for(std::chrono::seconds(0)) == std::future_status::ready;
        if (finished && frame >= 60) break;
        DrawFrame(frame);
        closed = kit->PumpMessages() != 0 || closed;
        if (done()) {
          sent.get();
          return true;
        }
      }
      sent.get();
    }
    return false;
  }

  void ExpectWindowShowsTheFrame() {
    std::vector<std::uint32_t> shown;
    ASSERT_TRUE(kit->ReadWindowPixels(shown));
    ASSERT_EQ(shown.size(), static_cast<std::size_t>(kScreenWidth * kScreenHeight));
    int differing = 0;
    for (int y = 0; y < kScreenHeight; ++y)
      for (int x = 0; x < kScreenWidth; ++x)
        differing += shown[static_cast<std::size_t>(y * kScreenWidth + x)] != kit->ScreenPixel(x, y);
    EXPECT_EQ(differing, 0) << "pixels the window shows otherwise than the frame";
  }

  VirtualDisplay display;  // made first and ended last: the kit's window lives on it
  TempGameFolder folder;
  std::unique_ptr<Kit> kit;
  int picture = -1;
  bool closed = false;
};

TEST_F(WindowTest, ShowsExactlyThePixelsOfThePresentedFrame) {
  EXPECT_EQ(kit->Backend(), KitBackend::Window);
  EXPECT_FALSE(kit->WindowFullScreen()) << "windowed mode was asked for";
  DrawFrame(7);
  kit->PumpMessages();
  ExpectWindowShowsTheFrame();
  // Made larger: scaled by a whole number and letterboxed, still one frame pixel per block.
  Beside(Search() + " windowsize --sync 1300 1000").get();
  for (int i = 0; i < 5; ++i) {
    DrawFrame(9);
    kit->PumpMessages();
  }
  ExpectWindowShowsTheFrame();
}

TEST_F(WindowTest, NeverRunsFasterThanSixtyFramesASecond) {
  DrawFrame(0);
  kit->PumpMessages();
  auto start = std::chrono::steady_clock::now();
  for (int frame = 1; frame <= 60; ++frame) {
    DrawFrame(frame);
    kit->PumpMessages();
  }
  double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  // Only the lower bound: a slow machine may take longer, but frame counts are the game's clock.
  EXPECT_GE(seconds, 0.95);
}

TEST_F(WindowTest, HeldKeyReachesTheGameUntilReleased) {
  EXPECT_TRUE(SendUntil("keydown Return", [&] { return kit->IsKeyDown(kKeyEnter); }))
      << "Enter never arrived";
  std::uint8_t keys[kKeyCount];
  kit->ReadKeyboard(keys);
  EXPECT_EQ(keys[kKeyEnter], 1);
  EXPECT_EQ(keys[kKeySpace], 0);
  EXPECT_TRUE(SendUntil("keyup Return", [&] { return !kit->IsKeyDown(kKeyEnter); })) << "Enter never let go";
  EXPECT_TRUE(SendUntil("keydown Left", [&] { return kit->IsKeyDown(kKeyLeft); }));
  EXPECT_TRUE(SendUntil("keyup Left", [&] { return !kit->IsKeyDown(kKeyLeft); }));
}

TEST_F(WindowTest, KeyTappedBetweenTwoFramesReadsHeldInTheNextFrameOnly) {
  struct Case {
    const char* what;
    const char* keyName;  // as xdotool names it
    int code;
  } const cases[] = {
      {"Escape, which the frame loop asks for before it reads the keyboard", "Escape", kKeyEscape},
      {"Enter", "Return", kKeyEnter},
      {"Left", "Left", kKeyLeft},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    bool arrived = false;
    // Sent again only while nothing of it arrived at all (the window lost the focus).
    for (int attempt = 0; attempt < 4 && !arrived; ++attempt) {
      // Pressed and released while no frame pumps: both reach the window in the same pump.
      std::string tap = std::string("xdotool keydown ") + c.keyName + " keyup " + c.keyName;
      ASSERT_EQ(Beside(Focus() + " && " + tap).get(), 0);
      DrawFrame(attempt);
      kit->PumpMessages();
      // The next frame, in the frame loop's order: the Escape check, then the key arrays.
      bool asked = kit->IsKeyDown(c.code);
      std::uint8_t keys[kKeyCount];
      kit->ReadKeyboard(keys);
      arrived = asked || keys[c.code] != 0;
      if (!arrived) continue;
      EXPECT_TRUE(asked) << "IsKeyDown missed the tap";
      EXPECT_EQ(keys[c.code], 1) << "ReadKeyboard missed the tap";
      // The frame after: the tap has counted once, and the key is up.
      DrawFrame(attempt);
      kit->PumpMessages();
      EXPECT_FALSE(kit->IsKeyDown(c.code)) << "the tap counted in two frames";
      kit->ReadKeyboard(keys);
      EXPECT_EQ(keys[c.code], 0) << "the tap counted in two frames";
    }
    EXPECT_TRUE(arrived) << "the tap never read as held";
  }
}

TEST_F(WindowTest, AltEnterTogglesFullScreenAndItsEnterNeverReachesTheGame) {
  bool enterSeen = false;
  bool altSeen = false;
  // Sent again while none of it arrived.
  for (int attempt = 0; attempt < 4 && !altSeen && !kit->WindowFullScreen(); ++attempt) {
    std::future<int> toggle = Beside(
        Focus() + " && xdotool keydown alt+Return && sleep 0.3 && xdotool keyup Return && xdotool keyup alt");
    for (int frame = 0; frame < 60 || toggle.wait_for(std::chrono::seconds(0)) != std::future_status::ready;
         ++frame) {
      ASSERT_LT(frame, kPatience);
      DrawFrame(frame);
      kit->PumpMessages();
      enterSeen = enterSeen || kit->IsKeyDown(kKeyEnter);
      altSeen = altSeen || kit->IsKeyDown(kKeyLeftAlt);
    }
    EXPECT_EQ(toggle.get(), 0);
  }
  EXPECT_TRUE(altSeen) << "the keys were sent to the window";
  EXPECT_FALSE(enterSeen) << "the Enter of Alt+Enter leaked into the game";
  EXPECT_TRUE(kit->WindowFullScreen());
  EXPECT_TRUE(SendUntil("key F11", [&] { return !kit->WindowFullScreen(); })) << "F11 toggles back";
  // A plain Enter afterwards reaches the game again. (Focused anew each time: with no window
  // manager on the virtual display, nobody gives the focus back after a change of window state.)
  EXPECT_TRUE(SendUntil("keydown Return", [&] { return kit->IsKeyDown(kKeyEnter); }));
  EXPECT_TRUE(SendUntil("keyup Return", [&] { return !kit->IsKeyDown(kKeyEnter); }));
}

TEST_F(WindowTest, F12SavesTheShownFrameAsPngAndSaysWhere) {
  CaptureStderr();
  fs::path shots = folder.Path() / "shots";
  bool saved = SendUntil("key F12", [&] {
    std::error_code ec;
    return fs::is_directory(shots, ec) && !fs::is_empty(shots, ec);
  });
  std::string said = GetCapturedStderr();
  ASSERT_TRUE(saved) << said;
  fs::path file = fs::directory_iterator(shots)->path();
  EXPECT_EQ(file.extension(), ".png");
  EXPECT_NE(said.find("tsumiki: screenshot saved as " + file.string()), std::string::npos) << said;
  // The saved picture is a whole frame: read back through a headless kit.
  KitOptions options;
  options.gameFolder = shots;
  Kit reader(options);
  ASSERT_EQ(reader.PlatformInit(), 0);
  int image = reader.LoadImageFile(file.filename().string(), 0);
  int width = 0, height = 0;
  ASSERT_TRUE(reader.ImageSize(image, width, height));
  EXPECT_EQ(width, 640);
  EXPECT_EQ(height, 480);
  // Above the moving parts of the frame every frame is the same, so the file must match the screen.
  int differing = 0;
  for (int y = 0; y < 100; ++y)
    for (int x = 0; x < kScreenWidth; ++x)
      differing += reader.PixelAt(image, x, y) != kit->ScreenPixel(x, y);
  EXPECT_EQ(differing, 0);
}

TEST_F(WindowTest, CloseButtonIsReportedByPumpMessages) {
  for (int frame = 0; frame < 10; ++frame) {
    DrawFrame(frame);
    ASSERT_EQ(kit->PumpMessages(), 0) << "closed before anyone asked";
  }
  FILE* search = popen(Search().c_str(), "r");
  ASSERT_NE(search, nullptr);
  unsigned long window = 0;
  bool found = std::fscanf(search, "%lu", &window) == 1;
  pclose(search);
  ASSERT_TRUE(found);
  ASSERT_TRUE(SendCloseRequest(window));
  EXPECT_TRUE(RunUntil([&] { return closed; })) << "the close request never arrived";
  EXPECT_NE(kit->PumpMessages(), 0) << "and stays closed";
  EXPECT_EQ(kit->PlatformEnd(), 0);
}

TEST(WindowWithoutDisplay, PlatformInitFailsWithOneLine) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  EXPECT_EXIT(
      {
        unsetenv("DISPLAY");
        unsetenv("WAYLAND_DISPLAY");
        unsetenv("SDL_VIDEODRIVER");
        KitOptions options;
        options.backend = KitBackend::Window;
        Kit kit(options);
        std::exit(kit.PlatformInit() == -1 ? 0 : 1);
      },
      ::testing::ExitedWithCode(0), "^tsumiki: [^\n]*display[^\n]*\n$");
  EXPECT_EXIT(
      {
        setenv("DISPLAY", ":12345", 1);
        unsetenv("WAYLAND_DISPLAY");
        unsetenv("SDL_VIDEODRIVER");
        KitOptions options;
        options.backend = KitBackend::Window;
        Kit kit(options);
        std::exit(kit.PlatformInit() == -1 ? 0 : 1);
      },
      ::testing::ExitedWithCode(0), "^tsumiki: [^\n]*\n$")
      << "an unreachable display: still one line";
}

}  // namespace
}  // namespace tsumiki::testing
