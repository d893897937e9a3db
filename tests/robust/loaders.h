// Every loader of the game behind one face, so that one table of bad inputs runs against all of
// them: a well-formed sample of its file, which of its tokens are counts and which are words
// with a width limit, and what a load kept, written out as text to compare.
#pragma once

#include <cstddef>
#include <functional>
#include <ostream>
#include <string>
#include <string_view>
#include <vector>

#include "records/game.h"

namespace tsumiki::testing {

// What a load left in the game, in a form two loads can be compared by.
struct Kept {
  std::string text;       // every field the loader fills, written out
  std::size_t items = 0;  // entries kept: people, nodes, keys, numbers, skills, effect lines
  bool operator==(const Kept& other) const { return text == other.text && items == other.items; }
  friend void PrintTo(const Kept& kept, std::ostream* out) { *out << kept.items << " items:\n" << kept.text; }
};

// A token of a sample file, by its place among the white-space separated tokens.
struct SampleToken {
  std::size_t index = 0;
  std::size_t begin = 0;  // byte offsets in the Shift-JIS sample
  std::size_t end = 0;
  int line = 0;
  int column = 0;
};

struct LoaderUnderTest {
  const char* name;
  std::string gameName;  // the file as the game names it
  std::string sample;    // a well-formed file, Shift-JIS
  // Tokens (by index) that are counts: a negative one must warn; a count of 2147483647 followed
  // by the end of the file must stop at once.
  std::vector<std::size_t> counts;
  // Tokens (by index) that are words with a byte limit; 0 for a word the format does not limit.
  std::vector<std::pair<std::size_t, std::size_t>> words;
  // Bytes before the token stream (the battle grid, read one character at a time).
  std::size_t gridBytes = 0;
  // Loads bytes as the file gameName into the game and tells what was kept.
  std::function<Kept(Game&, std::string_view)> load;
  // Loads through the file layer from the game's folder, the way the game itself does.
  std::function<Kept(Game&)> loadFile;
  // A missing file is the normal first run and is not warned about (the progress file).
  bool missingIsQuiet = false;
  // The format reads nothing for a count below 0 and the loader says nothing (the scenario): the
  // content checker reports it instead.
  bool negativeCountsAreQuiet = false;
};

// The loaders: city, scenario, roster, character sheet, skill, battle, progress.
const std::vector<LoaderUnderTest>& AllLoaders();

// The white-space separated tokens of bytes after its first skip bytes, with their positions.
std::vector<SampleToken> Tokens(std::string_view bytes, std::size_t skip = 0);

// Replaces one token's bytes.
std::string WithToken(std::string_view bytes, const SampleToken& token, std::string_view replacement);

// Makes a game ready for one load as start-up leaves it: quiet warnings and a map image, made
// here unless one of the same kit is given (making 2040 x 2040 pixels for every load is slow).
void PrepareGame(Game& game, int mapImage = 0);

}  // namespace tsumiki::testing
