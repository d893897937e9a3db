// The window's keys, by SDL scancode (the USB HID usage of the physical key), and a game
// controller's buttons, to the game's codes.
#pragma once

namespace tsumiki::kit {

// The game's code for an SDL scancode, or -1 for a key the table does not know.
int GameKeyOfScancode(int scancode);

// The game's code that an SDL game controller button stands for, or -1 for a button the game does
// not use: the D-pad is the arrows, the south button Enter, the east button Space, Back Escape.
int GameKeyOfControllerButton(int button);

}  // namespace tsumiki::kit
