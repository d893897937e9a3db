// The message a window manager sends a window when its close button is clicked.
#pragma once

namespace tsumiki::testing {

// Sends WM_DELETE_WINDOW to the X window with this id; false when the display cannot be reached.
bool SendCloseRequest(unsigned long window);

}  // namespace tsumiki::testing
