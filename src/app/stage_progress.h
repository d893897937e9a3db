// The battles won, kept across runs in "data\clearstage.txt", and the all-clear screen.
//
// The file is written at every orderly exit and also whenever the list changes (a win recorded, the
// list emptied on the all-clear screen), so that a crash or a kill loses nothing already won.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace tsumiki {

struct Game;
class Diagnostics;

using ClearList = std::vector<std::int32_t>;

constexpr const char* kStageProgressFile = "data\\clearstage.txt";
constexpr std::size_t kAllClearCount = 18;

void LoadStageProgress(Game& game);
// Writes the list through the file layer's atomic write; a failure is one warning, never fatal.
void SaveStageProgress(Game& game);
// Parses the file's bytes; keeps the numbers that could be read.
ClearList ParseStageProgress(std::string_view bytes, std::string_view fileName, Diagnostics& diagnostics);
std::string FormatStageProgress(const ClearList& list);
// Draws the all-clear picture and reads its two keys.
void RunAllClearScreen(Game& game);

}  // namespace tsumiki
