/*
 * Builds on disk the game folders that the checker is run on. WriteCleanGame lays down a small
 * game whose files refer to one another without a gap, and ApplyOverlay then turns that folder
 * into a broken one, so it has to run second. BrokenFixtures finds the overlays in a fixed order,
 * and FileLines reads their lists as well as the expected reports. Files are addressed by the
 * game's own names, with backslashes, and TempGameFolder places them.
 */
#include "robust/content_fixture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <iterator>
#include <sstream>

#include "party/skills.h"

namespace fs = std::filesystem;

namespace tsumiki::testing {
namespace {

// One line of a city map: Row(3, 2) gives "2 2 2". The space goes before each tile but the first,
// so none trails at the end.
std::string Row(int width, int tile) {
  std::string row;
  for (int x = 0; x < width; ++x)
    row += (x == 0 ? "" : " ") + std::to_string(tile);
  return row + "\n";
}

// City 1 is 32 x 13, so that the hero's start cell (31, 12) lies inside it: open ground, a wall
// along the top from column 10 to 20, a road of tile 1 along row 6.
std::string CleanCityOne() {
  // Width and height must match the loops below: 13 rows of 32 tiles, with x from 0 to 31 and y
  // from 0 to 12.
  std::string text = "32 13\n";
  for (int y = 0; y < 13; ++y) {
    std::string row;
    for (int x = 0; x < 32; ++x) {
      // The wall is tested first, then the road: (15, 0) gives 3, (15, 6) gives 1 and (9, 0) gives
      // 0.
      int tile = y == 0 && x >= 10 && x <= 20 ? 3 : y == 6 ? 1 : 0;
      row += (x == 0 ? "" : " ") + std::to_string(tile);
    }
    text += row + "\n";
  }
  // The number of people, which has to agree with the two lines that follow. 村人 has one route
  // point, 29 12, and 兵士 has two, 20 5 and 25 5, all inside the map and off the wall.
  text += "2\n";
  text += "0 村人 1 29 12 村人\n";
  text += "1 0 1 兵士 2 20 5 25 5 兵士\n";
  return text;
}

// Ten rows of ten digits without spaces. With its line end a row takes 11 bytes, so the grid fills
// the first 110 bytes of a battle file.
std::string Grid() {
  return "0000000000\n0011001100\n0122002210\n0123003210\n0000000000\n"
         "0000000000\n0123003210\n0122002210\n0011001100\n0000000000\n";
}

// Draws the pictures that a list asks for. A missing list reads as no lines, so a fixture without
// one needs no special case. Blank lines and lines starting with # are passed over.
void WritePictureLines(const TempGameFolder& folder, const fs::path& list) {
  for (const std::string& line : FileLines(list)) {
    if (line.empty() || line[0] == '#') continue;
    std::istringstream in(line);
    std::string name;
    int width = 0;
    int height = 0;
    // A line without a name and two numbers fails the test but does not end the loop, so all bad
    // lines of a list show up in one run.
    if (!(in >> name >> width >> height)) {
      ADD_FAILURE() << list << ": bad line '" << line << "'";
      continue;
    }
    folder.WritePicture(name, width, height, 0xFF808080u);
  }
}

// A path under files/ or raw/ as the game names it.
std::string GameName(const fs::path& relative) {
  // Walking the path part by part drops the platform's separator: data/city1.txt becomes
  // data\city1.txt.
  std::string name;
  for (const fs::path& part : relative)
    name += (name.empty() ? "" : "\\") + part.string();
  return name;
}

// Binary, so that line ends and bytes that are not valid text reach the game folder unchanged.
std::string ReadAll(const fs::path& file) {
  std::ifstream in(file, std::ios::binary);
  return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

}  // namespace

// A file that cannot be opened leaves the loop unentered, which is what makes the lists of a
// fixture optional.
std::vector<std::string> FileLines(const fs::path& file) {
  std::vector<std::string> lines;
  std::ifstream in(file);
  std::string line;
  while (std::getline(in, line))
    lines.push_back(line);
  return lines;
}

// The files depend on each other: first.txt names hero, whose sheet names ziz, whose pictures
// follow below; the same holds for the people of the cities and the slime of the battles. A new
// name here needs its scenario and pictures too, or the clean game gains a fault that every
// fixture then reports.
void WriteCleanGame(const TempGameFolder& folder) {
  folder.WriteText("data\\charactersheet\\first.txt", "1\nhero\n");
  folder.WriteText("data\\charactersheet\\hero-save.txt", "ziz 勇者\n10 12 8 30 14 10 9 20 7\n0 0\n2 0 15\n");
  // Every skill number gets a file, all with the same content. The last number is the effect
  // picture, so the single pict\effects\1.png serves them all.
  for (int id = 0; id < kSkillCount; ++id)
    folder.WriteText(SkillFileName(id), "1 5\n-1 4 -1\n1\n");
  folder.WriteText("data\\city1.txt", CleanCityOne());
  folder.WriteText("data\\city2.txt", "3 3\n" + Row(3, 0) + Row(3, 2) + Row(3, 0) + "1\n0 旅人 1 2 2 旅人\n");
  // Four nodes numbered from 0. Node 0 links to 1 and 2, node 2 links to 3, and nodes 1 and 3 have
  // no links. A link has to stay below the node count.
  folder.WriteText("data\\s村人.txt",
                   "4\n"
                   "0 0 0 2 1 2 戦う?\n"
                   "1 0 1 -1 1 0 はい\n"
                   "2 0 0 1 3 いいえ\n"
                   "3 0 0 0 またね\n"
                   "0 村人 村人\n"
                   "0\n");
  // The last line moves someone along two points, 25 6 and 26 6. They lie on the road of city 1,
  // right beside 25 5, where the soldier's route ends.
  folder.WriteText("data\\s兵士.txt",
                   "2\n"
                   "0 0 0 0 見張り中だ\n"
                   "1 0 0 0 ついて来い\n"
                   "0 兵士 兵士\n"
                   "1\n"
                   "0 1 0 2 25 6 26 6\n");
  folder.WriteText("data\\s旅人.txt", "1\n0 0 1 -1 2 0 旅の者だ\n1\n1 0 旅人 旅人\n0\n");
  folder.WriteText("data\\battledata\\戦闘1.txt", Grid() + "1\nslime スライム\n5 3 2 12 6 4 2 8 1\n1 5\n");
  folder.WriteText("data\\battledata\\戦闘2.txt", Grid() + "1\nslime スライム\n5 3 2 12 6 4 2 8 1\n1 5\n");

  // One picture for each tile number used in the two cities, 0 to 3, written with three digits.
  for (const char* tile : {"pict\\000.jpg", "pict\\001.jpg", "pict\\002.jpg", "pict\\003.jpg"})
    folder.WritePicture(tile, 40, 40, 0xFF408040u);
  for (const char* sheet : {"pict\\manpic\\zizs.png", "pict\\manpic\\村人s.png", "pict\\manpic\\兵士s.png",
                            "pict\\manpic\\旅人s.png", "pict\\manpic\\slimes.png"})
    folder.WritePicture(sheet, 120, 160, 0xFF804040u);
  // All five figures have a portrait ending in i, but only ziz and slime have a cutin picture.
  for (const char* picture : {"pict\\manpic\\zizi.jpg", "pict\\manpic\\zizcutin.jpg",
                              "pict\\manpic\\村人i.jpg", "pict\\manpic\\兵士i.jpg", "pict\\manpic\\旅人i.jpg",
                              "pict\\manpic\\slimei.jpg", "pict\\manpic\\slimecutin.jpg"})
    folder.WritePicture(picture, 80, 80, 0xFF404080u);
  folder.WritePicture("pict\\effects\\1.png", 840, 120, 0xFFFFFF00u);
  // None of the data files above names these pictures, so a change to the data does not show
  // whether one of them is still needed.
  for (const char* picture :
       {"pict\\SWIN.png", "pict\\choiceup.png", "pict\\choicecenter.png", "pict\\choicedown.png",
        "pict\\choicecursor.png", "pict\\battlemap.jpg", "pict\\SstatusW.png", "pict\\step1.jpg",
        "pict\\step2.jpg", "pict\\step3.jpg", "pict\\pointer0.png", "pict\\pointer1.png",
        "pict\\pointer2.png", "pict\\pointer3.png", "pict\\effects\\hibana.png", "pict\\effects\\rain.png",
        "pict\\effects\\youwin.png", "pict\\clear!.jpg"})
    folder.WritePicture(picture, 16, 16, 0xFF202020u);
}

// Removals come first, so a file may be put back under a removed name. raw follows files and wins
// where both hold the same path, and the picture list has the last word.
void ApplyOverlay(const TempGameFolder& folder, const fs::path& fixture) {
  for (const std::string& name : FileLines(fixture / "remove.txt")) {
    if (name.empty() || name[0] == '#') continue;
    std::error_code ec;
    // remove_all returns 0 when the name is not there, so a misspelt line in remove.txt fails
    // instead of leaving the game clean.
    EXPECT_TRUE(fs::remove_all(folder.FilePath(name), ec) > 0)
        << fixture << ": nothing to remove at " << name;
  }
  for (const char* kind : {"files", "raw"}) {
    fs::path root = fixture / kind;
    if (!fs::is_directory(root)) continue;
    for (const fs::directory_entry& entry : fs::recursive_directory_iterator(root)) {
      if (!entry.is_regular_file()) continue;
      std::string name = GameName(fs::relative(entry.path(), root));
      std::string bytes = ReadAll(entry.path());
      // Text passes through the conversion to Shift-JIS. Bytes that must stay malformed belong
      // under raw, which skips it.
      if (std::string(kind) == "files") {
        folder.WriteText(name, bytes);
      } else {
        folder.WriteBytes(name, bytes);
      }
    }
  }
  WritePictureLines(folder, fixture / "pictures.txt");
}

std::vector<fs::path> BrokenFixtures() {
  std::vector<fs::path> fixtures;
  for (const fs::directory_entry& entry : fs::directory_iterator(fs::path(TSUMIKI_TEST_DATA) / "robust"))
    if (entry.is_directory()) fixtures.push_back(entry.path());
  // The directory iterator promises no order. Sorting keeps the runs alike and gives front() a
  // fixed meaning.
  std::sort(fixtures.begin(), fixtures.end());
  return fixtures;
}

}  // namespace tsumiki::testing
