// The battles won, kept across runs in "data\clearstage.txt", and the all-clear screen.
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
void SaveStageProgress(Game& game);
// Parses the file's bytes; keeps the numbers that could be read.
ClearList ParseStageProgress(std::string_view bytes, std::string_view fileName, Diagnostics& diagnostics);
std::string FormatStageProgress(const ClearList& list);
// Draws the all-clear picture and reads its two keys.
void RunAllClearScreen(Game& game);

}  // namespace tsumiki
