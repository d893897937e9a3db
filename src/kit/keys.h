// Key codes of the game's key arrays (the classic PC scan-code table).
#pragma once

namespace tsumiki {

constexpr int kKeyEscape = 1;
constexpr int kKeyDigit1 = 2;
constexpr int kKeyDigit2 = 3;
constexpr int kKeyEnter = 28;
constexpr int kKeySpace = 57;
constexpr int kKeyUp = 200;
constexpr int kKeyLeft = 203;
constexpr int kKeyRight = 205;
constexpr int kKeyDown = 208;

}  // namespace tsumiki
