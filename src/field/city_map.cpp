#include "field/city_map.h"

#include <array>
#include <limits>
#include <string>
#include <utility>

#include "common/file_names.h"
#include "common/tokenizer.h"
#include "field/field_screen.h"
#include "kit/files.h"
#include "records/game.h"
#include "records/source_places.h"

namespace tsumiki {
namespace {

constexpr std::size_t kAnyLength = std::numeric_limits<std::size_t>::max();
// A tile number that stands for "nothing read here": the cell is free and shows nothing.
constexpr std::int32_t kNoTile = -1;

void ReleasePeople(Game& game) {
  for (Walker& walker : game.city.people)
    if (walker.spriteImage != -1) game.kit.ReleaseImage(walker.spriteImage, 0);
  game.city.people.clear();
}

// Reads the tile rows into the grid and the occupancy. Cells after a read that failed stay
// free and unpainted. False when the file stopped.
bool ReadTiles(Game& game, Tokenizer& in, TileGrid& grid, CityPlaces* places) {
  grid.tiles.fill(kNoTile);
  bool reading = true;
  for (std::int32_t y = 0; y < grid.height; ++y)
    for (std::int32_t x = 0; x < grid.width; ++x) {
      std::int32_t tile = kNoTile;
      if (reading && !in.ReadInt(tile, "a tile number")) {
        reading = false;
        tile = kNoTile;
      } else if (reading && places != nullptr) {
        places->tiles.push_back({tile, in.At()});
      }
      if (reading && !IsTileNumber(tile)) {
        in.Warn(
            "tile number " + std::to_string(tile) + " does not exist; the cell is blocked and shows nothing",
            "a tile number from 0 to 199");
      }
      grid.tiles[y * grid.width + x] = reading ? tile : kNoTile;
      bool blocked = reading && TileBlocks(tile);
      game.city.occupancy[x][y] = blocked ? 1 : 0;
    }
  return reading;
}

// One person entry, read whole before the person joins the list. False when the file stopped.
bool ReadPerson(Game& game, Tokenizer& in, CityPlaces* places) {
  PersonPlaces person;  // filled only when places are asked for
  std::int32_t conditionCount = 0;
  if (!in.ReadInt(conditionCount, "the condition count of a person")) return false;
  if (conditionCount < 0) in.Warn("a negative condition count is read as 0", "0 or more conditions");
  bool accepted = true;
  for (std::int32_t i = 0; i < conditionCount; ++i) {
    std::int32_t flag = 0;
    std::int32_t value = 0;
    if (!in.ReadInt(flag, "a condition's flag number")) return false;
    bool flagExists = flag >= 0 && static_cast<std::size_t>(flag) < game.talk.storyFlags.size();
    if (!flagExists)
      in.Warn("flag number " + std::to_string(flag) + " does not exist, so this condition never holds",
              "a flag number from 0 to 9");
    if (!in.ReadInt(value, "a condition's required value")) return false;
    // Every pair is read even after one fails, so that the next entry starts at its own first token.
    if (!flagExists || game.talk.storyFlags[static_cast<std::size_t>(flag)] != value) accepted = false;
  }

  Walker walker;
  std::string name;
  if (!in.ReadWord(name, kAnyLength, "a person's name")) return false;
  if (places != nullptr) person.name = {name, in.At()};
  walker.spriteImage = accepted ? game.kit.LoadImageFile(SpritePictureName(name), 0) : -1;
  // From here the sprite handle is this entry's until the person joins the list.
  auto leaveOut = [&game, &walker] {
    if (walker.spriteImage != -1) game.kit.ReleaseImage(walker.spriteImage, 0);
    walker.spriteImage = -1;
  };

  std::int32_t pointCount = 0;
  if (!in.ReadInt(pointCount, "the route point count of a person")) {
    leaveOut();
    return false;
  }
  bool hasRoute = pointCount >= 1;
  if (!hasRoute)
    in.Warn("a person with " + std::to_string(pointCount) + " route points is left out",
            "1 or more route points");
  for (std::int32_t i = 0; i < pointCount; ++i) {
    CellPoint point;
    if (!in.ReadInt(point.x, "a route point's x")) {
      leaveOut();
      return false;
    }
    if (places != nullptr) person.routeX.push_back({point.x, in.At()});
    if (!in.ReadInt(point.y, "a route point's y")) {
      leaveOut();
      return false;
    }
    if (places != nullptr) person.routeY.push_back(point.y);
    walker.route.push_back(point);
  }

  std::string scenario;
  if (!in.ReadWord(scenario, kAnyLength, "a person's scenario name")) {
    leaveOut();
    return false;
  }
  bool nameFits = in.LastWordBytes() <= kScenarioNameBytes;
  if (!nameFits)
    in.Warn("a scenario name of " + std::to_string(in.LastWordBytes()) +
                " bytes does not fit; the person is left out",
            "at most 89 bytes");
  if (places != nullptr) {
    person.scenario = {scenario, in.At()};
    person.wellFormed = hasRoute && nameFits;
    places->people.push_back(std::move(person));
  }

  if (!accepted || !hasRoute || !nameFits) {
    leaveOut();
    return true;
  }
  FloatPoint start{static_cast<float>(walker.route.front().x), static_cast<float>(walker.route.front().y)};
  walker.target = start;
  walker.routeIndex = 0;
  walker.position = start;
  walker.animationCounter = 8;
  walker.facing = Facing::Down;
  walker.scenarioPath = ScenarioFileName(scenario);
  game.city.people.push_back(std::move(walker));
  return true;
}

void ReadPeople(Game& game, Tokenizer& in, CityPlaces* places) {
  std::int32_t peopleCount = 0;
  if (!in.ReadInt(peopleCount, "the number of people")) return;
  if (peopleCount < 0) in.Warn("a negative number of people is read as 0", "0 or more people");
  // The count decides nothing but when to stop: a count larger than the file stops at its end.
  for (std::int32_t i = 0; i < peopleCount; ++i)
    if (!ReadPerson(game, in, places)) return;
  if (!in.AtEnd())
    in.Warn("the file goes on after the last person entry; the rest is not read", "the end of the file");
}

void MakeEmpty(Game& game, std::int32_t cityNumber) {
  ReleasePeople(game);
  game.city.cityNumber = cityNumber;
  game.city.width = 0;
  game.city.height = 0;
  PaintMap(game, TileGrid{});
}

}  // namespace

std::string TileFileName(std::int32_t tile) {
  std::string digits = std::to_string(tile);
  if (tile >= 0 && digits.size() < 3) digits.insert(0, 3 - digits.size(), '0');
  return "pict\\" + digits + ".jpg";
}

void LoadCity(Game& game, std::int32_t cityNumber, CityPlaces* places) {
  std::string name = CityFileName(cityNumber);
  FileRead file = ReadGameFile(game.kit.Root(), name);
  if (file.status != FileStatus::Ok) {
    game.warnings.Warn(
        name, 0, 0,
        std::string("the city file cannot be read (") + FileProblem(file) + "); the city is empty",
        "a city file");
    MakeEmpty(game, cityNumber);
    return;
  }
  LoadCityFromBytes(game, cityNumber, file.bytes, name, places);
}

void LoadCityFromBytes(Game& game, std::int32_t cityNumber, std::string_view bytes, std::string_view fileName,
                       CityPlaces* places) {
  CityMap& city = game.city;
  Tokenizer in(bytes, std::string(fileName), game.warnings);
  std::int32_t width = 0;
  std::int32_t height = 0;
  if (!in.ReadInt(width, "the city width")) {
    MakeEmpty(game, cityNumber);
    return;
  }
  // A size out of range is reported at its own token, which for the width is not the last one read.
  const Place widthAt = in.At();
  if (!in.ReadInt(height, "the city height")) {
    MakeEmpty(game, cityNumber);
    return;
  }
  auto outOfRange = [](std::int32_t size) { return size < 0 || size > kMaxCitySize; };
  if (outOfRange(width) || outOfRange(height)) {
    std::string what = "a city of " + std::to_string(width) + " x " + std::to_string(height) +
                       " cells cannot be placed; the file is refused and the city is empty";
    const std::string expected = "a width and a height from 0 to 60";
    if (outOfRange(width))
      game.warnings.Warn(fileName, widthAt.line, widthAt.column, what, expected);
    else
      in.Warn(what, expected);
    MakeEmpty(game, cityNumber);
    return;
  }

  if (places != nullptr) {
    places->readSize = true;
    places->width = width;
    places->height = height;
    places->sizeAt = widthAt;
  }
  ReleasePeople(game);
  city.cityNumber = cityNumber;
  city.width = width;
  city.height = height;
  TileGrid grid;
  grid.width = width;
  grid.height = height;
  bool whole = ReadTiles(game, in, grid, places);
  PaintMap(game, grid);
  if (whole) ReadPeople(game, in, places);
}

}  // namespace tsumiki
