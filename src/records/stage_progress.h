// The battles won, kept across runs, and where they are kept.
#pragma once

#include <cstdint>
#include <filesystem>
#include <vector>

namespace tsumiki {

using ClearList = std::vector<std::int32_t>;

// Where the progress file is kept. A game folder whose data folder cannot be written (an
// installed game, a read-only medium) keeps it in the user's data folder instead:
// $XDG_DATA_HOME/tsumiki/saves/<folder name>-<short hash of its path>/clearstage.txt.
struct ProgressPlace {
  std::filesystem::path saveFolder;  // empty: the game folder's own data\clearstage.txt
  // False for a player that must leave the folder as it found it (the checker's balance report,
  // the tests' automatic player): the list is then written only by the orderly exit.
  bool saveOnChange = true;
};

}  // namespace tsumiki
