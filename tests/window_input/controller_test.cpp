// A game controller in the window back end, through SDL's virtual joystick with a game controller
// mapping of its own: what reaches the game as keys, and a pad plugged in and out while the game
// runs. On a virtual display of the test's own.
#include <SDL.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <string>
#include <vector>

#include "kit/keys.h"
#include "kit/kit.h"
#include "support/test_game.h"
#include "support/virtual_display.h"

namespace tsumiki {
namespace {

using testing::TempGameFolder;
using testing::VirtualDisplay;

// The pad as a person holds it, laid out unlike SDL's own order of buttons, so a kit that read
// raw joystick buttons instead of the mapping would press the wrong keys.
enum PadButton { kSouth = 3, kEast = 0, kBack = 5, kNorth = 1, kStart = 2, kButtonCount = 6 };
enum PadAxis { kStickX = 1, kStickY = 0, kAxisCount = 2 };

// "a:b3,b:b0,..." for the pad above: south a, east b, Back, the D-pad as the joystick's hat.
std::string Mapping(const char* guid) {
  return std::string(guid) +
         ",Tsumiki test pad,a:b3,b:b0,x:b1,start:b2,back:b5,dpup:h0.1,dpright:h0.2,dpdown:h0.4,dpleft:h0.8,"
         "leftx:a1,lefty:a0,";
}

class ControllerTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(display.Ready()) << display.Error();
    display.Use();
    KitOptions options;
    options.backend = KitBackend::Window;
    options.gameFolder = folder.Path();
    options.screenshotFolder = folder.Path();
    kit = std::make_unique<Kit>(options);
    ASSERT_EQ(kit->PlatformInit(), 0);
    // SDL names a virtual pad by its name and layout: attached once, its GUID gets the mapping
    // before it is attached for the tests, so SDL opens it as a game controller.
    int index = Attach();
    ASSERT_GE(index, 0) << SDL_GetError();
    // The mapping names the pad without the CRC of its name that SDL keeps in bytes 2 and 3 of
    // its GUID; with the CRC SDL 2.26 stores the mapping but never matches it.
    SDL_JoystickGUID id = SDL_JoystickGetDeviceGUID(index);
    id.data[2] = id.data[3] = 0;
    char guid[64];
    SDL_JoystickGetGUIDString(id, guid, sizeof guid);
    SDL_JoystickDetachVirtual(index);
    ASSERT_GE(SDL_GameControllerAddMapping(Mapping(guid).c_str()), 0) << SDL_GetError();
    Pump(3);
  }
  void TearDown() override {
    if (pad) SDL_JoystickClose(pad);
    if (kit) kit->PlatformEnd();
  }

  int Attach() {
    SDL_VirtualJoystickDesc desc{};
    desc.version = SDL_VIRTUAL_JOYSTICK_DESC_VERSION;
    desc.type = SDL_JOYSTICK_TYPE_UNKNOWN;
    desc.naxes = kAxisCount;
    desc.nbuttons = kButtonCount;
    desc.nhats = 1;
    desc.name = "Tsumiki test pad";
    return SDL_JoystickAttachVirtualEx(&desc);
  }
  // Plugs the pad in; the kit hears of it in its next pump.
  void PlugIn() {
    int index = Attach();
    ASSERT_GE(index, 0) << SDL_GetError();
    ASSERT_TRUE(SDL_IsGameController(index)) << "the mapping did not take";
    pad = SDL_JoystickOpen(index);
    ASSERT_NE(pad, nullptr) << SDL_GetError();
    instance = SDL_JoystickInstanceID(pad);
  }
  void Unplug() {
    SDL_JoystickClose(pad);
    pad = nullptr;
    for (int i = 0; i < SDL_NumJoysticks(); ++i)
      if (SDL_JoystickGetDeviceInstanceID(i) == instance) SDL_JoystickDetachVirtual(i);
  }
  void Pump(int frames) {
    for (int i = 0; i < frames; ++i)
      kit->PumpMessages();
  }
  // The game keys the kit reads as held now.
  std::vector<int> Held() {
    std::uint8_t keys[kKeyCount];
    kit->ReadKeyboard(keys);
    std::vector<int> held;
    for (int code = 0; code < kKeyCount; ++code)
      if (keys[code]) held.push_back(code);
    return held;
  }

  VirtualDisplay display;
  TempGameFolder folder;
  std::unique_ptr<Kit> kit;
  SDL_Joystick* pad = nullptr;
  SDL_JoystickID instance = -1;
};

// Faults caught: a button or direction mapped to the wrong key (or none), raw joystick buttons
// read instead of the mapping, a stick inside its dead zone walking the hero, the stick's axes
// swapped or their signs turned, a key that stays held after its button is let go.
TEST_F(ControllerTest, ButtonsTheDPadAndTheStickReachTheGameAsTheReadmeSays) {
  PlugIn();
  Pump(2);
  struct Case {
    const char* what;
    int button = -1;    // pressed, or -1
    Uint8 hat = 0;      // the D-pad
    Sint16 stickX = 0;  // the left stick
    Sint16 stickY = 0;
    std::vector<int> keys;
  };
  const Case cases[] = {
      {"nothing", -1, 0, 0, 0, {}},
      {"south is Enter", kSouth, 0, 0, 0, {kKeyEnter}},
      {"east is Space", kEast, 0, 0, 0, {kKeySpace}},
      {"Back is Escape", kBack, 0, 0, 0, {kKeyEscape}},
      {"north is nothing the game uses", kNorth, 0, 0, 0, {}},
      {"Start is nothing the game uses", kStart, 0, 0, 0, {}},
      {"D-pad up", -1, SDL_HAT_UP, 0, 0, {kKeyUp}},
      {"D-pad right", -1, SDL_HAT_RIGHT, 0, 0, {kKeyRight}},
      {"D-pad down", -1, SDL_HAT_DOWN, 0, 0, {kKeyDown}},
      {"D-pad left", -1, SDL_HAT_LEFT, 0, 0, {kKeyLeft}},
      {"D-pad up and left at once", -1, SDL_HAT_LEFTUP, 0, 0, {kKeyUp, kKeyLeft}},
      {"the stick inside its dead zone", -1, 0, 12000, -12000, {}},
      {"the stick right, past its dead zone", -1, 0, 24000, 0, {kKeyRight}},
      {"the stick left", -1, 0, -24000, 0, {kKeyLeft}},
      {"the stick up", -1, 0, 0, -24000, {kKeyUp}},
      {"the stick down", -1, 0, 0, 24000, {kKeyDown}},
      {"let go again", -1, 0, 0, 0, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    for (int button = 0; button < kButtonCount; ++button)
      SDL_JoystickSetVirtualButton(pad, button, button == c.button ? 1 : 0);
    SDL_JoystickSetVirtualHat(pad, 0, c.hat);
    SDL_JoystickSetVirtualAxis(pad, kStickX, c.stickX);
    SDL_JoystickSetVirtualAxis(pad, kStickY, c.stickY);
    // A button's press counts in the frame after it even when let go, so two pumps: the second
    // shows what is held now.
    Pump(2);
    std::vector<int> expected = c.keys;
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(Held(), expected);
    for (int key : {kKeyEnter, kKeySpace, kKeyEscape, kKeyUp, kKeyDown, kKeyLeft, kKeyRight}) {
      bool wanted = std::find(expected.begin(), expected.end(), key) != expected.end();
      EXPECT_EQ(kit->IsKeyDown(key), wanted) << "key " << key;
    }
  }
}

// Faults caught: a pad plugged in while the game runs not picked up, a pad unplugged still read
// (keys stuck held) or dropped with errors, warnings on every frame or every plug.
TEST_F(ControllerTest, APadPluggedInAndOutWhileTheGameRunsIsPickedUpAndDropped) {
  // What the kit writes on stderr meanwhile, into a file.
  std::fflush(stderr);
  const std::filesystem::path log = folder.Path() / "stderr.txt";
  int saved = ::dup(2);
  FILE* file = std::fopen(log.c_str(), "w");
  ASSERT_NE(file, nullptr);
  ::dup2(::fileno(file), 2);
  for (int round = 0; round < 5; ++round) {
    SCOPED_TRACE("round " + std::to_string(round));
    PlugIn();
    SDL_JoystickSetVirtualButton(pad, kSouth, 1);
    Pump(3);
    EXPECT_TRUE(kit->IsKeyDown(kKeyEnter)) << "the pad was picked up";
    EXPECT_NE(SDL_GameControllerFromInstanceID(instance), nullptr) << "the kit holds it open";
    Unplug();
    Pump(3);
    EXPECT_FALSE(kit->IsKeyDown(kKeyEnter)) << "the pad was dropped";
    // SDL keeps a controller among the open ones until whoever opened it closes it.
    EXPECT_EQ(SDL_GameControllerFromInstanceID(instance), nullptr) << "the kit closed it";
    Pump(30);
  }
  std::fflush(stderr);
  ::dup2(saved, 2);
  ::close(saved);
  std::fclose(file);
  std::string written;
  if (FILE* in = std::fopen(log.c_str(), "r")) {
    char buffer[512];
    for (std::size_t n; (n = std::fread(buffer, 1, sizeof buffer, in)) > 0;)
      written.append(buffer, n);
    std::fclose(in);
  }
  EXPECT_EQ(written, "") << "five plugs and unplugs over 180 frames";
}

}  // namespace
}  // namespace tsumiki
