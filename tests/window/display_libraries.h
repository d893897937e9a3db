// The display's libraries kept loaded for the rest of the test process.
#pragma once

namespace tsumiki::testing {

// The display's libraries leak a few bytes that the leak checker reports at exit, after SDL has
// unloaded them; kept loaded, their frames keep their names and lsan.supp can name them, and what
// they hold stays reachable.
void KeepDisplayLibrariesLoaded();

}  // namespace tsumiki::testing
