#include "progress/stage_progress.h"

#include <cstdio>
#include <system_error>

#include "common/tokenizer.h"
#include "kit/files.h"
#include "kit/keys.h"
#include "kit/user_folders.h"
#include "records/game.h"

namespace fs = std::filesystem;

namespace tsumiki {

ClearList ParseStageProgress(std::string_view bytes, std::string_view fileName, Diagnostics& diagnostics) {
  ClearList list;
  Tokenizer tokens(bytes, std::string(fileName), diagnostics);
  std::int32_t count = 0;
  if (!tokens.ReadInt(count, "the count of battle numbers")) return list;
  if (count < 0) {
    tokens.Warn("the count " + std::to_string(count) + " is negative and read as 0", "a count of 0 or more");
    count = 0;
  }
  // The count is not trusted for an allocation: the list grows only by numbers actually read.
  for (std::int32_t i = 0; i < count; ++i) {
    std::int32_t battleNumber = 0;
    if (!tokens.ReadInt(battleNumber,
                        "battle number " + std::to_string(i + 1) + " of " + std::to_string(count))) {
      break;
    }
    list.push_back(battleNumber);
  }
  if (!tokens.Failed() && !tokens.AtEnd()) {
    std::string extra = tokens.ReadQuoted();
    tokens.Warn(extra + " and what follows it are ignored: the count is " + std::to_string(count),
                "exactly count numbers");
  }
  return list;
}

std::string FormatStageProgress(const ClearList& list) {
  std::string out = std::to_string(list.size()) + "\n";
  for (std::int32_t battleNumber : list)
    out += std::to_string(battleNumber) + "\n";
  return out;
}

fs::path ChooseSaveFolder(bool dataExists, bool dataWritable, const fs::path& userSaveFolder) {
  // No data folder: nothing of the game's can be kept anywhere, and a warning says so at the save.
  if (!dataExists || dataWritable) return {};
  return userSaveFolder;
}

void LoadStageProgress(Game& game) {
  FolderAccess data = GameFolderAccess(game.kit.Root(), "data");
  game.progress.saveFolder =
      ChooseSaveFolder(data != FolderAccess::Missing, data == FolderAccess::Writable,
                       SaveFolderFor(game.kit.GameFolder(), UserDataFolder(ProcessEnvironment())));
  if (!game.progress.saveFolder.empty()) {
    const fs::path saved = game.progress.saveFolder / kSavedProgressFile;
    if (!game.warnings.quiet)
      std::fprintf(stderr, "tsumiki: the game folder's data cannot be written; progress is kept in %s\n",
                   saved.c_str());
    FileRead own = ReadGameFile(game.progress.saveFolder, kSavedProgressFile);
    if (own.status == FileStatus::Ok) {
      ClearList read = ParseStageProgress(own.bytes, saved.string(), game.warnings);
      game.clearList.insert(game.clearList.end(), read.begin(), read.end());
      return;
    }
    // Missing the first time: the game folder's own file is where the player starts from.
    if (own.status != FileStatus::Missing)
      game.warnings.Warn(saved.string(), 0, 0, FileProblem(own), "the progress file");
  }
  FileRead file = ReadGameFile(game.kit.Root(), kStageProgressFile);
  // No file is the first run of a game: nothing won yet, and nothing to warn about.
  if (file.status == FileStatus::Missing) return;
  if (file.status != FileStatus::Ok) {
    game.warnings.Warn(kStageProgressFile, 0, 0, FileProblem(file), "the progress file");
    return;
  }
  ClearList read = ParseStageProgress(file.bytes, kStageProgressFile, game.warnings);
  game.clearList.insert(game.clearList.end(), read.begin(), read.end());
}

void SaveStageProgress(Game& game) {
  std::string error;
  if (!game.progress.saveFolder.empty()) {
    const fs::path saved = game.progress.saveFolder / kSavedProgressFile;
    std::error_code ec;
    fs::create_directories(game.progress.saveFolder, ec);
    if (ec || !WriteGameFileAtomic(game.progress.saveFolder, kSavedProgressFile,
                                   FormatStageProgress(game.clearList), error))
      game.warnings.Warn(saved.string(), 0, 0, "cannot be written: " + (ec ? ec.message() : error));
    return;
  }
  if (!WriteGameFileAtomic(game.kit.Root(), kStageProgressFile, FormatStageProgress(game.clearList), error)) {
    game.warnings.Warn(kStageProgressFile, 0, 0, "cannot be written: " + error);
  }
}

void SaveChangedProgress(Game& game) {
  if (game.progress.saveOnChange) SaveStageProgress(game);
}

void UpdateAllClearScreen(Game& game) {
  // Enter is looked at first, so both keys in one frame empty the list.
  if (game.keys.NewlyPressed(kKeyEnter)) {
    game.clearList.clear();
    SaveChangedProgress(game);
    game.gameState = GameState::Field;
  }
  if (game.keys.NewlyPressed(kKeySpace)) game.gameState = GameState::Field;
}

}  // namespace tsumiki
