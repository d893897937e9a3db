// The field screen: where the map lands around the hero, the sprite frames, who covers whom.
#include "field/field_screen.h"

#include <gtest/gtest.h>

#include <algorithm>

#include "field/field_fixture.h"
#include "field/field_walk.h"

namespace tsumiki::testing {
namespace {

// Draws small generated cities and checks single screen pixels against colours that tell which map
// column or sprite frame produced them. MapScreen gives each map column a tile colour of its own,
// and SpriteScreen gives the hero, two people and a scene figure sheets with different base
// colours. The tests change the game state directly, call Draw and read the result back through
// Screen. The expected positions follow one rule: a cell is 40 pixels wide and the hero's drawn
// position lies at (320, 240).
constexpr std::uint32_t kBlack = 0xFF000000u;
constexpr std::uint32_t kHeroBase = 0x00200000u;
constexpr std::uint32_t kPersonBase = 0x00002000u;
constexpr std::uint32_t kOtherBase = 0x00400000u;
constexpr std::uint32_t kFigureBase = 0x00004000u;

// Tile 10 + x for column x of a 51-wide city, one shade of grey-blue each, so the column a screen
// pixel shows can be read back from its colour.
std::uint32_t ColumnColour(int column) {
  // The column goes into the green byte alone: column 10 gives 40, so 0xFF002880. The largest,
  // column 50, gives 200 and still fits the byte. The constant blue part keeps column 0 apart from
  // kBlack.
  return 0xFF000080u | static_cast<std::uint32_t>(column * 4) << 8;
}

struct MapScreen {
  MapScreen() {
    std::vector<CellTile> changes;
    for (int x = 0; x < 51; ++x) {
      field.WriteTile(10 + x, ColumnColour(x));
      for (int y = 0; y < 51; ++y)
        changes.push_back({x, y, 10 + x});
    }
    field.Load(CityText(51, 51, 0, changes, "0"));
  }
  FieldGame field;
};

// -1 for the cleared background, otherwise the map column shown.
int ColumnAt(const FieldGame& field, int x, int y) {
  // A colour that belongs to no column gives -2, so a wrong pixel is not mistaken for the cleared
  // background.
  std::uint32_t pixel = field.Screen(x, y);
  if (pixel == kBlack) return -1;
  for (int column = 0; column < 51; ++column)
    if (pixel == ColumnColour(column)) return column;
  return -2;
}

// Column c begins at 320 + (c - heroX) * 40, with the map's offset cut to whole pixels. For heroX
// 10.12 the offset is 404.8 - 320 = 84.8, cut to 84, so column 11 begins at 440 - 84 = 356. For
// heroX 7.88 the map starts 4.8 pixels in from the left, cut to 4.
TEST(FieldScreenMap, PutsTheHerosDrawnPositionAtTheScreenCentreAndDoesNotStopAtTheEdges) {
  struct Case {
    const char* what;
    float heroX;
    float heroY;
    int screenX;
    int screenY;
    int column;  // -1: the cleared background
  };
  const Case cases[] = {
      {"the centre shows the hero's cell", 10, 10, 320, 240, 10},
      {"one pixel left of the centre", 10, 10, 319, 240, 9},
      {"the screen's left edge", 10, 10, 0, 240, 2},
      {"near the left edge the map is shifted right", 0, 10, 320, 240, 0},
      {"and the strip left of it keeps the background", 0, 10, 319, 240, -1},
      {"near the top edge the map is shifted down", 10, 0, 320, 239, -1},
      {"below that strip the map begins", 10, 0, 320, 240, 10},
      {"a glide of 0.12 scrolls 4.8 pixels, truncated", 10.12f, 10, 355, 240, 10},
      {"the next column begins 4 pixels early", 10.12f, 10, 356, 240, 11},
      {"a shift of 4.8 pixels near the left edge is truncated too", 7.88f, 10, 3, 240, -1},
      {"after it column 0 begins", 7.88f, 10, 4, 240, 0},
      {"near the right edge the last column ends", 50, 10, 359, 240, 50},
      {"and beyond the map image nothing is drawn", 50, 10, 360, 240, -1},
      {"near the bottom edge the last row ends", 10, 50, 320, 279, 10},
      {"and beyond it nothing is drawn", 10, 50, 320, 280, -1},
  };
  MapScreen screen;
  FieldGame& field = screen.field;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // The map is centred on the drawn position. The cell is kept equal to it, so no case describes
    // a glide in progress.
    field.game.hero.drawnPosition = {c.heroX, c.heroY};
    field.game.hero.cell = {c.heroX, c.heroY};
    field.Draw();
    EXPECT_EQ(ColumnAt(field, c.screenX, c.screenY), c.column);
  }
}

TEST(FieldScreenMap, ShowsTheUnpaintedPartOfTheMapImageBeyondASmallCity) {
  FieldGame field;
  field.WriteTile(1, 0xFF808080u);
  field.Load(CityText(5, 5, 1, {}, "0"));
  // Cell (4, 4) is the last one of this 5 x 5 city. It fills pixels 320 to 359 across and 240 to
  // 279 down, so the three checks read its last pixel and one pixel beyond it on each axis.
  field.game.hero.drawnPosition = field.game.hero.cell = {4, 4};
  field.Draw();
  EXPECT_EQ(field.Screen(359, 279), 0xFF808080u);
  EXPECT_EQ(field.Screen(360, 240), kBlack);
  EXPECT_EQ(field.Screen(320, 280), kBlack);
}

// A hero, two people and a scene figure with sprite sheets of their own colours.
struct SpriteScreen {
  SpriteScreen() {
    field.WriteSpriteSheet("hero", kHeroBase);
    field.WriteSpriteSheet("one", kPersonBase);
    field.WriteSpriteSheet("two", kOtherBase);
    field.WriteSpriteSheet("fig", kFigureBase);
    field.Load(CityText(30, 30, 0, {}, "2  0 one 1 12 10 a  0 two 1 20 20 b"));
    Game& game = field.game;
    // The sheets are loaded by the names the fixture gives them: "hero" becomes heros.png. The
    // hero's image and position are set after Load, because the city text describes only the
    // people.
    game.hero.spriteImage = game.kit.LoadImageFile("pict\\manpic\\heros.png", 0);
    game.hero.cell = game.hero.drawnPosition = {10, 10};
    figureSheet = game.kit.LoadImageFile("pict\\manpic\\figs.png", 0);
  }
  FieldGame field;
  int figureSheet = -1;
};

// The column is counter / 8 % 3, so one cycle takes 24 counts: 23 gives 2, 24 gives 0, and 35
// gives 35 / 8 = 4, then 4 % 3 = 1.
TEST(FieldScreenSprites, TheCounterPicksTheColumnAndTheFacingTheRow) {
  struct Case {
    const char* what;
    std::int32_t counter;
    Facing facing;
    int column;
  };
  const Case cases[] = {
      {"counter 0: column 0, facing down", 0, Facing::Down, 0},
      {"counter 7: still column 0", 7, Facing::Left, 0},
      {"the standing pose 8: column 1", 8, Facing::Right, 1},
      {"counter 16: column 2", 16, Facing::Up, 2},
      {"counter 23: column 2", 23, Facing::Down, 2},
      {"counter 24: column 0 again", 24, Facing::Left, 0},
      {"counter 35: column 1", 35, Facing::Up, 1},
  };
  SpriteScreen screen;
  Game& game = screen.field.game;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    game.hero.animationCounter = c.counter;
    game.hero.facing = c.facing;
    // The person gets the same counter and facing as the hero, so one expected frame serves both.
    // He stands two cells to the right, at 320 + 2 * 40 = 400.
    Walker& person = game.city.people[0];
    person.animationCounter = c.counter;
    person.facing = c.facing;
    screen.field.Draw();
    EXPECT_EQ(screen.field.Screen(320, 240), FrameColour(kHeroBase, c.column, FacingNumber(c.facing)));
    EXPECT_EQ(screen.field.Screen(359, 279), FrameColour(kHeroBase, c.column, FacingNumber(c.facing)));
    EXPECT_EQ(screen.field.Screen(400, 240), FrameColour(kPersonBase, c.column, FacingNumber(c.facing)));
  }
}

TEST(FieldScreenSprites, PeopleStandWhereTheirPositionIsSeenFromTheHerosDrawnPosition) {
  struct Case {
    const char* what;
    float heroX;
    float personX;
    float personY;
    int left;  // first screen column of the person's frame
    int top;
  };
  const Case cases[] = {
      {"two cells right of the hero", 10, 12, 10, 400, 240},
      {"while the hero glides the person moves across the screen", 10.12f, 12, 10, 395, 240},
      {"a person between two cells", 10, 11.5f, 9.25f, 380, 210},
      {"left of and above the screen: truncated toward zero", 10, 1.97f, 3.97f, -1, -1},
  };
  SpriteScreen screen;
  Game& game = screen.field.game;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    game.hero.drawnPosition = {c.heroX, 10};
    // Image -1 leaves the hero undrawn, so the pixels around the person cannot come from him.
    game.hero.spriteImage = -1;
    Walker& person = game.city.people[0];
    person.position = {c.personX, c.personY};
    person.animationCounter = 0;
    person.facing = Facing::Down;
    screen.field.Draw();
    std::uint32_t colour = FrameColour(kPersonBase, 0, 0);
    // A frame that starts at -1 has its first visible pixel at 0, so the reads are moved onto the
    // screen.
    int x = std::max(c.left, 0);
    int y = std::max(c.top, 0);
    EXPECT_EQ(screen.field.Screen(x, y), colour);
    EXPECT_EQ(screen.field.Screen(c.left + 39, c.top + 39), colour);
    EXPECT_NE(screen.field.Screen(c.left + 40, y), colour);
    EXPECT_NE(screen.field.Screen(x, c.top + 40), colour);
    // The pixel before the frame is read only if it lies on the screen.
    if (c.left > 0) {
      EXPECT_NE(screen.field.Screen(c.left - 1, y), colour);
    }
    if (c.top > 0) {
      EXPECT_NE(screen.field.Screen(x, c.top - 1), colour);
    }
  }
}

// The order is hero, people by index, then scene figures, each drawn over the ones before. All
// overlap at one spot, so the colour read there names the last one drawn.
TEST(FieldScreenSprites, PeopleCoverTheHeroLaterPeopleCoverEarlierOnesAndSceneFiguresCoverAll) {
  SpriteScreen screen;
  Game& game = screen.field.game;
  game.hero.animationCounter = game.city.people[0].animationCounter = game.city.people[1].animationCounter =
      8;
  game.city.people[0].position = {10, 10};
  screen.field.Draw();
  EXPECT_EQ(screen.field.Screen(330, 250), FrameColour(kPersonBase, 1, 0))
      << "the hero covers a person on his cell";

  game.city.people[1].position = {10, 10};
  screen.field.Draw();
  EXPECT_EQ(screen.field.Screen(330, 250), FrameColour(kOtherBase, 1, 0));

  SceneFigure figure;
  figure.spriteImage = screen.figureSheet;
  // Half a cell to the right puts the figure's left edge at 340. Pixel 339 therefore still shows
  // the second person.
  figure.position = {10.5f, 10};
  figure.facing = Facing::Right;
  figure.animationCounter = 16;
  game.talk.figures.push_back(figure);
  game.gameState = GameState::Scene;
  screen.field.Draw();
  EXPECT_EQ(screen.field.Screen(340, 250), FrameColour(kFigureBase, 2, FacingNumber(Facing::Right)));
  EXPECT_EQ(screen.field.Screen(339, 250), FrameColour(kOtherBase, 1, 0));

  // A battle that cut the scene short leaves the figure in the list; back on the field it is gone.
  game.gameState = GameState::Field;
  screen.field.Draw();
  EXPECT_NE(screen.field.Screen(340, 250), FrameColour(kFigureBase, 2, FacingNumber(Facing::Right)));
}

TEST(FieldScreenSprites, TheMapShowsThroughTheTransparentPixelsOfASprite) {
  SpriteScreen screen;
  screen.field.WriteTile(2, 0xFF808080u);
  screen.field.Load(CityText(30, 30, 2, {}, "0"));
  screen.field.Draw();
  // This pixel is (20, 20) inside the hero's frame, where the fixture's sheet is transparent. The
  // next check reads (10, 10), which is opaque and proves that the hero was drawn at all.
  EXPECT_EQ(screen.field.Screen(340, 260), 0xFF808080u);
  EXPECT_EQ(screen.field.Screen(330, 250), FrameColour(kHeroBase, 0, 0));
}

TEST(FieldScreenSprites, PeopleMoreThanTenCellsFromTheHerosCellAreNotDrawn) {
  SpriteScreen screen;
  Game& game = screen.field.game;
  game.hero.spriteImage = -1;
  // Mid-glide the drawn position trails the cell: the range is taken from the cell.
  game.hero.cell = {21, 10};
  game.hero.drawnPosition = {10, 10};
  // Person 0 is 21 - 10 = 11 cells from the hero's cell and is left out. Person 1 is exactly 10
  // away and is drawn. Measured from the drawn position both would be in range.
  game.city.people[0].position = {10, 10};
  game.city.people[1].position = {11, 10};
  screen.field.Draw();
  EXPECT_EQ(screen.field.Screen(330, 250), kBlack);
  EXPECT_EQ(screen.field.Screen(370, 250), FrameColour(kOtherBase, 1, 0));
}

TEST(FieldScreen, ChangesNoState) {
  SpriteScreen screen;
  Game& game = screen.field.game;
  // The drawn position is short of the cell, so a Draw that also moved the glide on would change
  // x. The state is copied by value before drawing, so the comparison cannot follow such a change.
  game.hero.drawnPosition = {9.4f, 10};
  const FieldHero before = game.hero;
  const Walker person = game.city.people[0];
  screen.field.Draw();
  screen.field.Draw();
  EXPECT_EQ(game.hero.drawnPosition.x, before.drawnPosition.x);
  EXPECT_EQ(game.hero.animationCounter, before.animationCounter);
  EXPECT_EQ(game.city.people[0].position.x, person.position.x);
  EXPECT_EQ(game.city.people[0].animationCounter, person.animationCounter);
}

}  // namespace
}  // namespace tsumiki::testing
