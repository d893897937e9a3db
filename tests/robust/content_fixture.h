// Game folders for the content checker: a small complete game that is clean, and the broken
// variants under tests/data/robust/<name>/, each an overlay of that game:
//   files/<path>   text (UTF-8 here) written over the game's file <path> as Shift-JIS
//   raw/<path>     bytes written over <path> exactly as they are
//   remove.txt     game names to take out of the folder, one a line
//   pictures.txt   "name width height" lines: pictures written (or written again) at that size
//   expected.txt   what tsumiki-check prints for the folder, line for line
#pragma once

#include <filesystem>
#include <string>
#include <vector>

#include "support/test_game.h"

namespace tsumiki::testing {

// Writes the clean game into folder.
void WriteCleanGame(const TempGameFolder& folder);

// Applies the overlay in fixture (a folder of tests/data/robust) to folder.
void ApplyOverlay(const TempGameFolder& folder, const std::filesystem::path& fixture);

// The fixture folders, by name.
std::vector<std::filesystem::path> BrokenFixtures();

// The lines of a text file, without their line ends; nothing for a missing file.
std::vector<std::string> FileLines(const std::filesystem::path& file);

}  // namespace tsumiki::testing
