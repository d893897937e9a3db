/*
 * Turns SDL scancodes and game controller buttons into the game's key codes, with -1 for whatever
 * has no code. The keyboard pairs are spread at compile time into an array indexed by scancode, so
 * a key lookup is a range check and one read, while the short controller table is searched row by
 * row. Both tables yield codes from the same set, so a caller can treat a button just as the key
 * it stands for. Nothing here changes at run time, so the two lookups need no setup and no order
 * of calls.
 */
#include "kit/keyboard_map.h"

#include <SDL_gamecontroller.h>
#include <SDL_scancode.h>

#include <array>

#include "kit/keys.h"

namespace tsumiki::kit {
namespace {

// One row of the keyboard table. Several scancodes may share a code, as the two backslash keys and
// the two kana keys do, but a scancode has room for one code only: were it listed twice, the later
// row would win.
struct KeyPair {
  SDL_Scancode scancode;
  // Must fit in a short, which the lookup array stores, and must not be -1, which means no key.
  int code;
};

// Physical positions, not the characters a layout prints on them: the game asks for keys by place.
constexpr KeyPair kKeyTable[] = {
    {SDL_SCANCODE_ESCAPE, kKeyEscape},
    {SDL_SCANCODE_1, kKeyDigit1},
    {SDL_SCANCODE_2, kKeyDigit2},
    {SDL_SCANCODE_3, kKeyDigit3},
    {SDL_SCANCODE_4, kKeyDigit4},
    {SDL_SCANCODE_5, kKeyDigit5},
    {SDL_SCANCODE_6, kKeyDigit6},
    {SDL_SCANCODE_7, kKeyDigit7},
    {SDL_SCANCODE_8, kKeyDigit8},
    {SDL_SCANCODE_9, kKeyDigit9},
    {SDL_SCANCODE_0, kKeyDigit0},
    {SDL_SCANCODE_MINUS, kKeyMinus},
    {SDL_SCANCODE_EQUALS, kKeyEquals},
    {SDL_SCANCODE_BACKSPACE, kKeyBackspace},
    {SDL_SCANCODE_TAB, kKeyTab},
    {SDL_SCANCODE_Q, kKeyQ},
    {SDL_SCANCODE_W, kKeyW},
    {SDL_SCANCODE_E, kKeyE},
    {SDL_SCANCODE_R, kKeyR},
    {SDL_SCANCODE_T, kKeyT},
    {SDL_SCANCODE_Y, kKeyY},
    {SDL_SCANCODE_U, kKeyU},
    {SDL_SCANCODE_I, kKeyI},
    {SDL_SCANCODE_O, kKeyO},
    {SDL_SCANCODE_P, kKeyP},
    {SDL_SCANCODE_LEFTBRACKET, kKeyLeftBracket},
    {SDL_SCANCODE_RIGHTBRACKET, kKeyRightBracket},
    {SDL_SCANCODE_RETURN, kKeyEnter},
    {SDL_SCANCODE_LCTRL, kKeyLeftControl},
    {SDL_SCANCODE_A, kKeyA},
    {SDL_SCANCODE_S, kKeyS},
    {SDL_SCANCODE_D, kKeyD},
    {SDL_SCANCODE_F, kKeyF},
    {SDL_SCANCODE_G, kKeyG},
    {SDL_SCANCODE_H, kKeyH},
    {SDL_SCANCODE_J, kKeyJ},
    {SDL_SCANCODE_K, kKeyK},
    {SDL_SCANCODE_L, kKeyL},
    {SDL_SCANCODE_SEMICOLON, kKeySemicolon},
    {SDL_SCANCODE_APOSTROPHE, kKeyApostrophe},
    {SDL_SCANCODE_GRAVE, kKeyGrave},
    {SDL_SCANCODE_LSHIFT, kKeyLeftShift},
    {SDL_SCANCODE_BACKSLASH, kKeyBackslash},
    {SDL_SCANCODE_NONUSHASH, kKeyBackslash},
    {SDL_SCANCODE_Z, kKeyZ},
    {SDL_SCANCODE_X, kKeyX},
    {SDL_SCANCODE_C, kKeyC},
    {SDL_SCANCODE_V, kKeyV},
    {SDL_SCANCODE_B, kKeyB},
    {SDL_SCANCODE_N, kKeyN},
    {SDL_SCANCODE_M, kKeyM},
    {SDL_SCANCODE_COMMA, kKeyComma},
    {SDL_SCANCODE_PERIOD, kKeyPeriod},
    {SDL_SCANCODE_SLASH, kKeySlash},
    {SDL_SCANCODE_RSHIFT, kKeyRightShift},
    {SDL_SCANCODE_KP_MULTIPLY, kKeyNumpadMultiply},
    {SDL_SCANCODE_LALT, kKeyLeftAlt},
    {SDL_SCANCODE_SPACE, kKeySpace},
    {SDL_SCANCODE_CAPSLOCK, kKeyCapsLock},
    {SDL_SCANCODE_F1, kKeyF1},
    {SDL_SCANCODE_F2, kKeyF2},
    {SDL_SCANCODE_F3, kKeyF3},
    {SDL_SCANCODE_F4, kKeyF4},
    {SDL_SCANCODE_F5, kKeyF5},
    {SDL_SCANCODE_F6, kKeyF6},
    {SDL_SCANCODE_F7, kKeyF7},
    {SDL_SCANCODE_F8, kKeyF8},
    {SDL_SCANCODE_F9, kKeyF9},
    {SDL_SCANCODE_F10, kKeyF10},
    {SDL_SCANCODE_NUMLOCKCLEAR, kKeyNumLock},
    {SDL_SCANCODE_SCROLLLOCK, kKeyScrollLock},
    {SDL_SCANCODE_KP_7, kKeyNumpad7},
    {SDL_SCANCODE_KP_8, kKeyNumpad8},
    {SDL_SCANCODE_KP_9, kKeyNumpad9},
    {SDL_SCANCODE_KP_MINUS, kKeyNumpadSubtract},
    {SDL_SCANCODE_KP_4, kKeyNumpad4},
    {SDL_SCANCODE_KP_5, kKeyNumpad5},
    {SDL_SCANCODE_KP_6, kKeyNumpad6},
    {SDL_SCANCODE_KP_PLUS, kKeyNumpadAdd},
    {SDL_SCANCODE_KP_1, kKeyNumpad1},
    {SDL_SCANCODE_KP_2, kKeyNumpad2},
    {SDL_SCANCODE_KP_3, kKeyNumpad3},
    {SDL_SCANCODE_KP_0, kKeyNumpad0},
    {SDL_SCANCODE_KP_PERIOD, kKeyNumpadDecimal},
    {SDL_SCANCODE_NONUSBACKSLASH, kKeyNonUsBackslash},
    {SDL_SCANCODE_F11, kKeyF11},
    {SDL_SCANCODE_F12, kKeyF12},
    {SDL_SCANCODE_F13, kKeyF13},
    {SDL_SCANCODE_F14, kKeyF14},
    {SDL_SCANCODE_F15, kKeyF15},
    {SDL_SCANCODE_INTERNATIONAL2, kKeyKana},
    {SDL_SCANCODE_LANG3, kKeyKana},
    {SDL_SCANCODE_INTERNATIONAL1, kKeyRo},
    {SDL_SCANCODE_INTERNATIONAL4, kKeyConvert},
    {SDL_SCANCODE_INTERNATIONAL5, kKeyNoConvert},
    {SDL_SCANCODE_INTERNATIONAL3, kKeyYen},
    {SDL_SCANCODE_KP_EQUALS, kKeyNumpadEquals},
    {SDL_SCANCODE_LANG5, kKeyKanji},
    {SDL_SCANCODE_KP_ENTER, kKeyNumpadEnter},
    {SDL_SCANCODE_RCTRL, kKeyRightControl},
    {SDL_SCANCODE_MUTE, kKeyMute},
    {SDL_SCANCODE_VOLUMEDOWN, kKeyVolumeDown},
    {SDL_SCANCODE_VOLUMEUP, kKeyVolumeUp},
    {SDL_SCANCODE_KP_COMMA, kKeyNumpadComma},
    {SDL_SCANCODE_KP_DIVIDE, kKeyNumpadDivide},
    {SDL_SCANCODE_PRINTSCREEN, kKeyPrintScreen},
    {SDL_SCANCODE_RALT, kKeyRightAlt},
    {SDL_SCANCODE_PAUSE, kKeyPause},
    {SDL_SCANCODE_HOME, kKeyHome},
    {SDL_SCANCODE_UP, kKeyUp},
    {SDL_SCANCODE_PAGEUP, kKeyPageUp},
    {SDL_SCANCODE_LEFT, kKeyLeft},
    {SDL_SCANCODE_RIGHT, kKeyRight},
    {SDL_SCANCODE_END, kKeyEnd},
    {SDL_SCANCODE_DOWN, kKeyDown},
    {SDL_SCANCODE_PAGEDOWN, kKeyPageDown},
    {SDL_SCANCODE_INSERT, kKeyInsert},
    {SDL_SCANCODE_DELETE, kKeyDelete},
    {SDL_SCANCODE_LGUI, kKeyLeftWindows},
    {SDL_SCANCODE_RGUI, kKeyRightWindows},
    {SDL_SCANCODE_APPLICATION, kKeyApplication},
};

struct ButtonPair {
  SDL_GameControllerButton button;
  int code;
};

// Each button appears once, so the order of the rows does not affect the result. The codes are
// those of ordinary keys: the A button gives 28, just as the Return key does.
constexpr ButtonPair kButtonTable[] = {
    {SDL_CONTROLLER_BUTTON_DPAD_UP, kKeyUp},     {SDL_CONTROLLER_BUTTON_DPAD_DOWN, kKeyDown},
    {SDL_CONTROLLER_BUTTON_DPAD_LEFT, kKeyLeft}, {SDL_CONTROLLER_BUTTON_DPAD_RIGHT, kKeyRight},
    {SDL_CONTROLLER_BUTTON_A, kKeyEnter},        {SDL_CONTROLLER_BUTTON_B, kKeySpace},
    {SDL_CONTROLLER_BUTTON_BACK, kKeyEscape},
};

// Inverts the pair list into an array with a slot for each scancode. Since it is evaluated at
// compile time, a row whose scancode lay outside the array would stop the build instead of writing
// out of bounds.
constexpr std::array<short, SDL_NUM_SCANCODES> BuildLookup() {
  std::array<short, SDL_NUM_SCANCODES> lookup{};
  // The braces above leave zeros, so the slots are set to -1 first; without this an unlisted key
  // would come back as code 0 and look like a real one. It has to precede the loop over the table,
  // whose codes it would otherwise wipe out.
  for (short& code : lookup)
    code = -1;
  for (const KeyPair& pair : kKeyTable)
    lookup[pair.scancode] = static_cast<short>(pair.code);
  return lookup;
}

// Being constexpr, it is ready before any code runs, so a lookup made during static initialisation
// already works.
constexpr std::array<short, SDL_NUM_SCANCODES> kLookup = BuildLookup();

}  // namespace

int GameKeyOfScancode(int scancode) {
  // The argument is a plain int and the array's operator does no checking, so both ends are tested
  // here. A negative value must be turned away before the cast below, which would make it a huge
  // index.
  if (scancode < 0 || scancode >= SDL_NUM_SCANCODES) return -1;
  // For example, the Up arrow's scancode 82 reads slot 82, which holds 200.
  return kLookup[static_cast<std::size_t>(scancode)];
}

// Takes any int: a button without a row, such as Start or SDL's invalid button -1, matches nothing
// and falls through to -1.
int GameKeyOfControllerButton(int button) {
  for (const ButtonPair& pair : kButtonTable)
    if (pair.button == button) return pair.code;
  return -1;
}

}  // namespace tsumiki::kit
