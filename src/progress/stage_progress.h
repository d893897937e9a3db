// The battles won, kept across runs in "data\clearstage.txt", and the all-clear screen's keys.
//
// The file is written at every orderly exit and also whenever the list changes (a win recorded, the
// list emptied on the all-clear screen), so that a crash or a kill loses nothing already won.
#pragma once

#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "records/stage_progress.h"

namespace tsumiki {

struct Game;
class Diagnostics;

constexpr const char* kStageProgressFile = "data\\clearstage.txt";
constexpr std::size_t kAllClearCount = 18;
// The progress file's name in a save folder of the user's own.
constexpr const char* kSavedProgressFile = "clearstage.txt";

// The save folder the game uses for progress, or empty for the game folder's own file: only a
// data folder that exists and cannot be written sends it elsewhere, and only where the user has
// a data folder.
std::filesystem::path ChooseSaveFolder(bool dataExists, bool dataWritable,
                                       const std::filesystem::path& userSaveFolder);

// Chooses the place (game.progress) and reads the file there; in a save folder that holds no file
// yet, the game folder's own file is the starting point.
void LoadStageProgress(Game& game);
// Writes the list through the file layer's atomic write; a failure is one warning, never fatal.
void SaveStageProgress(Game& game);
// The write after a change of the list (a win, the all-clear screen's Enter), unless the place
// says the list is written only at exit.
void SaveChangedProgress(Game& game);
// Parses the file's bytes; keeps the numbers that could be read.
ClearList ParseStageProgress(std::string_view bytes, std::string_view fileName, Diagnostics& diagnostics);
std::string FormatStageProgress(const ClearList& list);
// The all-clear screen's frame logic: its two keys, which return the game to the field (Enter
// emptying the list first). Its picture is drawn by DrawAllClearScreen (app/all_clear_screen.h).
void UpdateAllClearScreen(Game& game);

}  // namespace tsumiki
