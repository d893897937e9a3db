// Text from a game folder on its way to a terminal: warnings name files and quote words of files
// that anyone may have made, and a terminal obeys the control bytes in what it is sent.
#pragma once

#include <string>
#include <string_view>

namespace tsumiki {

// The text with every byte or character that a terminal would act on, rather than show, written
// out: NUL as \0, tab, line feed and carriage return as \t, \n, \r, other control bytes and bytes
// that form no UTF-8 character as \xHH, C1 controls and the bidirectional overrides as \uHHHH.
// Other valid UTF-8 (Japanese text above all) is kept as it is.
std::string EscapeControls(std::string_view text);

// Writes "tsumiki: " and the escaped line to stderr as one line. A failed write (a closed terminal,
// a broken pipe) is ignored: a warning that cannot be shown never stops the game.
void PrintWarning(std::string_view line);

// Gives each standard descriptor (0, 1, 2) that is closed /dev/null: a game started with stderr
// closed would otherwise have its next file take descriptor 2, and every warning written into it.
void GuardStandardStreams();

}  // namespace tsumiki
