// A city file through the game's loader, then where its people and the hero stand and walk, and
// the files its tiles, people and scenarios name.
#include <algorithm>
#include <string>

#include "checker.h"
#include "common/file_names.h"
#include "field/city_map.h"
#include "field/field_walk.h"
#include "kit/files.h"

namespace tsumiki::check {
namespace {

// A cell where the game puts the hero by itself, whatever the city file says.
struct HeroCell {
  std::int32_t city;
  CellPoint cell;
  std::string what;
};

std::vector<HeroCell> HeroCells() {
  std::vector<HeroCell> cells{{kStartCity, kHeroStartCell, "the hero's start cell"}};
  // Digit N switches to city N.
  for (const CitySwitch& change : kCitySwitches) {
    cells.push_back({change.city, change.heroCell,
                     "the cell that digit " + std::to_string(change.city) + " puts the hero on"});
  }
  return cells;
}

// Appended piece by piece: GCC 12 warns (-Wrestrict, falsely) on "(" + std::to_string(x).
std::string Cell(std::int32_t x, std::int32_t y) {
  std::string cell = "(";
  cell += std::to_string(x);
  cell += ", ";
  cell += std::to_string(y);
  cell += ')';
  return cell;
}

std::string Size(const CityPlaces& city) {
  return std::to_string(city.width) + " x " + std::to_string(city.height);
}

// The cells a person's marks cover on the way from one route point to the next: it steps a
// twentieth of a cell a frame on each axis that has not arrived, and covers the next cell on an
// axis where it stands between two. Counted in twentieths, so that no rounding adds a cell.
std::vector<CellPoint> CellsPassed(CellPoint from, CellPoint to) {
  constexpr std::int64_t kSteps = 20;
  std::int64_t x = from.x * kSteps;
  std::int64_t y = from.y * kSteps;
  const std::int64_t toX = to.x * kSteps;
  const std::int64_t toY = to.y * kSteps;
  std::vector<CellPoint> cells;
  auto cover = [&cells](std::int64_t px, std::int64_t py) {
    auto floorDiv = [](std::int64_t v) { return v >= 0 ? v / kSteps : -((-v + kSteps - 1) / kSteps); };
    std::int64_t a = floorDiv(px);
    std::int64_t b = floorDiv(py);
    std::int64_t fx = px % kSteps != 0 ? 1 : 0;
    std::int64_t fy = py % kSteps != 0 ? 1 : 0;
    for (std::int64_t cx : {a, a + fx})
      for (std::int64_t cy : {b, b + fy}) {
        CellPoint cell{static_cast<std::int32_t>(cx), static_cast<std::int32_t>(cy)};
        bool known = std::any_of(cells.begin(), cells.end(),
                                 [&](const CellPoint& c) { return c.x == cell.x && c.y == cell.y; });
        if (!known) cells.push_back(cell);
      }
  };
  while (x != toX || y != toY) {
    if (x != toX) x += x < toX ? 1 : -1;
    if (y != toY) y += y < toY ? 1 : -1;
    cover(x, y);
  }
  return cells;
}

bool Inside(const CityPlaces& city, std::int32_t x, std::int32_t y) {
  return x >= 0 && y >= 0 && x < city.width && y < city.height;
}

void CheckHeroCells(Checker& checker, const CityPlaces& city, std::int32_t cityNumber,
                    const std::string& file) {
  bool allTiles =
      city.tiles.size() == static_cast<std::size_t>(city.width) * static_cast<std::size_t>(city.height);
  if (!city.readSize || !allTiles) return;
  for (const HeroCell& hero : HeroCells()) {
    if (hero.city != cityNumber) continue;
    const CellPoint cell = hero.cell;
    if (!Inside(city, cell.x, cell.y)) {
      checker.Report(file, city.sizeAt,
                     hero.what + " " + Cell(cell.x, cell.y) + " lies outside this " + Size(city) + " city",
                     "a free cell inside the city");
      continue;
    }
    const Placed<std::int32_t>* tile = city.TileAt(cell.x, cell.y);
    if (tile && TileBlocks(tile->value)) {
      checker.Report(
          file, tile->at,
          hero.what + " " + Cell(cell.x, cell.y) + " is blocked by tile " + std::to_string(tile->value),
          "a free tile 0, 1 or 2");
    }
  }
}

void CheckRoute(Checker& checker, const CityPlaces& city, const PersonPlaces& person,
                const std::string& file) {
  const std::string& who = person.name.value;
  std::size_t points = person.routeX.size();
  std::vector<bool> inside(points);
  for (std::size_t i = 0; i < points; ++i) {
    std::int32_t x = person.routeX[i].value;
    std::int32_t y = person.routeY[i];
    Place at = person.routeX[i].at;
    inside[i] = Inside(city, x, y);
    const char* which = i == 0 ? "start cell" : "route point";
    if (!inside[i]) {
      checker.Report(file, at,
                     who + "'s " + which + " " + Cell(x, y) + " lies outside this " + Size(city) + " city",
                     "a cell inside the city");
      continue;
    }
    const Placed<std::int32_t>* tile = city.TileAt(x, y);
    if (tile && TileBlocks(tile->value)) {
      checker.Report(file, at,
                     who + "'s " + which + " " + Cell(x, y) + " is on a cell blocked by tile " +
                         std::to_string(tile->value) + "; the person frees that cell when it steps off it",
                     "a free cell: tile 0, 1 or 2");
    }
  }
  // Each walk between two points that lie inside the city, the last back to the first included;
  // a cell is reported once, on the first walk over it.
  if (points < 2) return;
  std::vector<CellPoint> reported;
  for (std::size_t i = 0; i < points; ++i) {
    std::size_t next = (i + 1) % points;
    if (!inside[i] || !inside[next]) continue;
    CellPoint from{person.routeX[i].value, person.routeY[i]};
    CellPoint to{person.routeX[next].value, person.routeY[next]};
    for (const CellPoint& cell : CellsPassed(from, to)) {
      bool endpoint = (cell.x == from.x && cell.y == from.y) || (cell.x == to.x && cell.y == to.y);
      const Placed<std::int32_t>* tile = city.TileAt(cell.x, cell.y);
      if (endpoint || !tile || !TileBlocks(tile->value)) continue;
      bool known = std::any_of(reported.begin(), reported.end(),
                               [&](const CellPoint& c) { return c.x == cell.x && c.y == cell.y; });
      if (known) continue;
      reported.push_back(cell);
      checker.Report(file, person.routeX[next].at,
                     who + "'s walk from " + Cell(from.x, from.y) + " to " + Cell(to.x, to.y) +
                         " passes over cell " + Cell(cell.x, cell.y) + ", blocked by tile " +
                         std::to_string(tile->value) + ", which the person frees as it passes",
                     "a route over free cells; people walk both axes at once, then straight on");
      break;  // the first blocked cell of a walk is enough to find the walk
    }
  }
}

}  // namespace

void CheckCity(Checker& checker, std::int32_t cityNumber) {
  Game& game = checker.game;
  std::string file = CityFileName(cityNumber);
  CityPlaces city;
  LoadCity(game, cityNumber, &city);  // a file that cannot be read leaves no places: the loader has said so

  std::vector<bool> tileSeen(kTileCount);
  for (const Placed<std::int32_t>& tile : city.tiles) {
    if (tile.value < 0 || tile.value >= kTileCount || tileSeen[static_cast<std::size_t>(tile.value)])
      continue;
    tileSeen[static_cast<std::size_t>(tile.value)] = true;
    checker.CheckPicture(TileFileName(tile.value), file, tile.at, PictureUse::Tile,
                         "the picture of tile " + std::to_string(tile.value));
  }
  CheckHeroCells(checker, city, cityNumber, file);

  for (const PersonPlaces& person : city.people) {
    if (!person.wellFormed) continue;  // the loader has said why it left the person out
    checker.CheckPicture(SpritePictureName(person.name.value), file, person.name.at, PictureUse::SpriteSheet,
                         "the sprite sheet of " + person.name.value);
    CheckRoute(checker, city, person, file);
    std::string scenario = ScenarioFileName(person.scenario.value);
    FileRead script = ReadGameFile(game.kit.Root(), scenario);
    if (script.status != FileStatus::Ok) {
      checker.Report(file, person.scenario.at,
                     person.name.value + "'s scenario " + scenario + ": " + FileProblem(script),
                     "a scenario file, which the conversation with " + person.name.value + " reads");
      continue;
    }
    if (checker.scenarios.count(scenario) == 0) {
      checker.scenarios[scenario] = Checker::ScenarioReference{cityNumber, file, person.scenario.at};
      checker.scenarioOrder.push_back(scenario);
    }
  }
  checker.cities[cityNumber] = std::move(city);
}

}  // namespace tsumiki::check
