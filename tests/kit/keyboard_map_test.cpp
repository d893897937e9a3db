// The window's physical keys, and a game controller's buttons, to the game's key codes.
#include "kit/keyboard_map.h"

#include <gtest/gtest.h>

#include <set>

#include "kit/keys.h"

namespace tsumiki::kit {
namespace {

// SDL scancodes are USB HID usage numbers, so the test names them by number.
TEST(KeyboardMap, KeysOfTheGameHaveTheirCodes) {
  struct Case {
    const char* what;
    int scancode;
    int code;
  } const cases[] = {
      {"Escape", 41, 1},
      {"digit 1", 30, 2},
      {"digit 2", 31, 3},
      {"Enter", 40, 28},
      {"Space", 44, 57},
      {"Up", 82, 200},
      {"Left", 80, 203},
      {"Right", 79, 205},
      {"Down", 81, 208},
      {"A", 4, 0x1E},
      {"Z", 29, 0x2C},
      {"F1", 58, 0x3B},
      {"F12", 69, 0x58},
      {"numpad Enter", 88, 0x9C},
      {"left Shift", 225, 0x2A},
      {"right Alt", 230, 0xB8},
      {"Delete", 76, 0xD3},
      {"Japanese Yen", 137, 0x7D},
      {"Japanese Ro", 135, 0x73},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(GameKeyOfScancode(c.scancode), c.code);
  }
}

TEST(KeyboardMap, EveryKeyOfAFullKeyboardHasItsOwnCode) {
  std::set<int> codes;
  int mapped = 0;
  // Letters 4..29, digits 30..39, Enter to the keypad 40..99, modifiers 224..231.
  for (int scancode = 4; scancode <= 99; ++scancode) {
    if (scancode == 50) continue;  // the ISO hash key shares the backslash key's place
    int code = GameKeyOfScancode(scancode);
    SCOPED_TRACE(scancode);
    ASSERT_GT(code, 0);
    ASSERT_LT(code, 256);
    EXPECT_TRUE(codes.insert(code).second) << "two keys on one code";
    ++mapped;
  }
  for (int scancode = 224; scancode <= 231; ++scancode)
    EXPECT_TRUE(codes.insert(GameKeyOfScancode(scancode)).second);
  EXPECT_EQ(mapped, 95);
  EXPECT_EQ(GameKeyOfScancode(0), -1);
  EXPECT_EQ(GameKeyOfScancode(-1), -1);
  EXPECT_EQ(GameKeyOfScancode(100000), -1);
}

// SDL's controller buttons by number: A 0, B 1, X 2, Y 3, Back 4, Guide 5, Start 6, the sticks and
// shoulders 7 to 10, the D-pad up, down, left, right 11 to 14.
TEST(KeyboardMap, ControllerButtonsStandForTheGamesKeys) {
  struct Case {
    const char* what;
    int button;
    int code;
  } const cases[] = {
      {"south button: Enter", 0, 28}, {"east button: Space", 1, 57}, {"Back: Escape", 4, 1},
      {"D-pad up", 11, 200},          {"D-pad down", 12, 208},       {"D-pad left", 13, 203},
      {"D-pad right", 14, 205},       {"west button: none", 2, -1},  {"Start: none", 6, -1},
      {"no button", -1, -1},          {"past the last", 1000, -1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(GameKeyOfControllerButton(c.button), c.code);
  }
}

}  // namespace
}  // namespace tsumiki::kit
