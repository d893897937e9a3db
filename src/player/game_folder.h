// Which game folder tsumiki plays: the one named on the command line; else the working directory
// when it holds a game (data and pict), as the game has always been started; else the sample game
// installed beside the program.
#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace tsumiki {

// True when the folder holds the two folders of a game, data and pict.
bool HoldsAGame(const std::filesystem::path& folder);

// Where the sample game may be, for a program at programPath: <prefix>/share/tsumiki/game of an
// installed program in <prefix>/bin, then the game folder the build assembles next to the program.
std::vector<std::filesystem::path> SampleGameCandidates(const std::filesystem::path& programPath);
// The running program's own file (from /proc/self/exe); empty when it cannot be found.
std::filesystem::path RunningProgramPath();

struct GameFolderChoice {
  std::filesystem::path folder;  // empty when there is none; error then says why in one line
  std::string error;
};

GameFolderChoice ChooseGameFolder(const std::optional<std::filesystem::path>& named,
                                  const std::filesystem::path& workingDirectory,
                                  const std::vector<std::filesystem::path>& sampleCandidates);

}  // namespace tsumiki
