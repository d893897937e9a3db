// The window's keys, by SDL scancode (the USB HID usage of the physical key), to the game's codes.
#pragma once

namespace tsumiki::kit {

// The game's code for an SDL scancode, or -1 for a key the table does not know.
int GameKeyOfScancode(int scancode);

}  // namespace tsumiki::kit
