/*
 * Picks the game folder by trying places in a fixed order and returns either a folder or a
 * one-line error. RunningProgramPath feeds SampleGameCandidates, whose list ChooseGameFolder tries
 * last.
 */
#include "player/game_folder.h"

#include <system_error>

namespace fs = std::filesystem;

namespace tsumiki {

bool HoldsAGame(const fs::path& folder) {
  std::error_code ec;
  // With the error code passed in, a folder that is missing or cannot be examined counts as false
  // instead of throwing.
  return fs::is_directory(folder / "data", ec) && fs::is_directory(folder / "pict", ec);
}

std::vector<fs::path> SampleGameCandidates(const fs::path& programPath) {
  if (programPath.empty()) return {};
  fs::path bin = programPath.parent_path();
  // For /usr/bin/tsumiki this gives /usr/share/tsumiki/game, then /usr/bin/game.
  return {(bin.parent_path() / "share" / "tsumiki" / "game").lexically_normal(), bin / "game"};
}

fs::path RunningProgramPath() {
  std::error_code ec;
  fs::path self = fs::read_symlink("/proc/self/exe", ec);
  return ec ? fs::path() : self;
}

GameFolderChoice ChooseGameFolder(const std::optional<fs::path>& named, const fs::path& workingDirectory,
                                  const std::vector<fs::path>& sampleCandidates) {
  std::error_code ec;
  if (named) {
    // A named folder that fails ends the search: falling back would start a different game than
    // the one asked for.
    if (!fs::exists(*named, ec)) return {{}, named->string() + ": no such folder"};
    if (!fs::is_directory(*named, ec)) return {{}, named->string() + ": not a folder"};
    // A folder without data or pict still runs, as a game with missing files does: with warnings.
    return {*named, {}};
  }
  if (HoldsAGame(workingDirectory)) return {workingDirectory, {}};
  for (const fs::path& candidate : sampleCandidates)
    if (HoldsAGame(candidate)) return {candidate, {}};
  return {{},
          "no game here (the working directory holds no data and pict folders) and no installed sample "
          "game; name a game folder: tsumiki GAME_DIR"};
}

}  // namespace tsumiki
