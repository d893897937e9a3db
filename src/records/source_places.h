// Where the values of a data file stand: the names, links and numbers that refer to another file
// or to a place, each with the line and column of its token, as the loader read them.
//
// A loader fills one only when it is given one, so that the game's own loads keep their records
// and their pace. It records the entries it leaves out on purpose too (a person whose story
// condition fails is still an author's person), and marks those it refuses as malformed, so that
// whoever reads the record does not pile consequences on a fault the loader has already named.
// Like the loader, it holds only what was read before the file stopped.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace tsumiki {

struct Place {
  int line = 0;  // 1-based; 0 when the value stands at no place of the file
  int column = 0;
};

template <typename T>
struct Placed {
  T value{};
  Place at;
};

struct PersonPlaces {
  Placed<std::string> name;
  std::vector<Placed<std::int32_t>> routeX;  // route point i is (routeX[i], routeY[i]), placed at its x
  std::vector<std::int32_t> routeY;
  Placed<std::string> scenario;
  bool wellFormed = false;  // read whole, with route points and a scenario name that fits
};

struct CityPlaces {
  bool readSize = false;  // width and height read and within the limits
  std::int32_t width = 0;
  std::int32_t height = 0;
  Place sizeAt;                             // the width's token
  std::vector<Placed<std::int32_t>> tiles;  // row by row, only as many as were read
  std::vector<PersonPlaces> people;         // every entry read whole, kept or left out

  // The tile number of a cell that was read, or nothing.
  const Placed<std::int32_t>* TileAt(std::int32_t x, std::int32_t y) const {
    if (x < 0 || y < 0 || x >= width || y >= height) return nullptr;
    std::size_t index =
        static_cast<std::size_t>(y) * static_cast<std::size_t>(width) + static_cast<std::size_t>(x);
    return index < tiles.size() ? &tiles[index] : nullptr;
  }
};

struct NodePlaces {
  Placed<std::int32_t> number;
  std::vector<Placed<std::int32_t>> links;
  std::vector<Placed<std::int32_t>> battles;  // values of start-battle events
  Placed<std::string> text;
};

struct StepPlaces {
  Placed<std::int32_t> owner;
  std::int32_t target = 0;
  std::vector<Placed<std::int32_t>> routeX;
  std::vector<std::int32_t> routeY;
  Placed<std::string> figure;  // for a negative target
};

// A count below 0: the format reads nothing for it, silently.
struct NegativeCount {
  std::string what;  // "the link count"
  Placed<std::int32_t> count;
};

struct ScenarioPlaces {
  std::vector<NodePlaces> nodes;  // whole node blocks only
  std::vector<NegativeCount> negativeCounts;
  std::vector<Placed<std::string>> portraits;  // one per portrait word read
  std::vector<Placed<std::string>> speakers;   // one per speaker word read, as the loader cuts it
  std::vector<StepPlaces> steps;               // whole step blocks only, their node known or not
};

// A character sheet, or an enemy group of a battle file.
struct SheetPlaces {
  bool readBaseName = false;
  Placed<std::string> baseName;
  Placed<std::string> name;
  bool readVitality = false;
  Placed<std::int32_t> vitality;
  bool readSkillCount = false;
  Place skillCountAt;
};

struct PartyPlaces {
  struct Member {
    std::string sheetFile;
    bool sheetRead = false;  // the sheet file could be read at all
    SheetPlaces sheet;
  };
  std::vector<Member> members;  // in roster order
};

struct BattlePlaces {
  std::vector<SheetPlaces> enemies;  // each enemy whose base name was read, at most five
};

struct SkillPlaces {
  bool readEffectPicture = false;
  Placed<std::int32_t> effectPicture;
};

}  // namespace tsumiki
