#include "battle/battle_screen.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <functional>
#include <stdexcept>
#include <string>
#include <vector>

#include "battle/battle_setup.h"
#include "battle/movement.h"
#include "common/message_log.h"
#include "common/translation.h"
#include "support/test_game.h"

namespace tsumiki {
namespace {

using testing::LineUp;
using testing::SetSkill;
using testing::Unit;
namespace A = Attribute;
using K = BattleEventKind;

constexpr std::uint32_t kOpaque = 0xFF000000;
constexpr std::uint32_t kBackground = 0x204060;
constexpr std::uint32_t kStatusWindow = 0xFFFFFF;
constexpr std::uint32_t kFace = 0x808000;
constexpr std::uint32_t kPointer[4] = {0x00C000, 0x00C040, 0xC0A000, 0xC000C0};
constexpr std::uint32_t kPartyFigure = 0xF0F0F0;  // sheet row 3
constexpr std::uint32_t kEnemyFigure = 0xF08000;  // sheet row 0
constexpr std::uint32_t kEnemyCutIn = 0x300000;
constexpr std::uint32_t kPartyCutIn = 0x000030;
// Frame f of every animation sheet: a colour of its own, so the frame shown can be told.
constexpr std::uint32_t kFrameColour[4] = {0x101010, 0x202000, 0x004040, 0x600060};

std::uint32_t Rgb(std::uint32_t argb) {
  return argb & 0xFFFFFF;
}
std::uint32_t Dim(std::uint32_t rgb) {
  auto channel = [&](int shift) { return (((rgb >> shift) & 0xFF) * 50 / 255) << shift; };
  return channel(16) | channel(8) | channel(0);
}
std::uint32_t Add(std::uint32_t a, std::uint32_t b) {
  std::uint32_t out = 0;
  for (int shift : {0, 8, 16})
    out |= std::min<std::uint32_t>(255, ((a >> shift) & 0xFF) + ((b >> shift) & 0xFF)) << shift;
  return out;
}
bool Near(std::uint32_t a, std::uint32_t b) {
  for (int shift : {0, 8, 16})
    if (std::abs(static_cast<int>((a >> shift) & 0xFF) - static_cast<int>((b >> shift) & 0xFF)) > 2)
      return false;
  return true;
}

// Writes a picture made in memory, throwing when it cannot.
void WritePicture(const testing::TempGameFolder& folder, const std::string& name, int width, int height,
                  const std::vector<std::uint32_t>& pixels) {
  std::filesystem::path file = folder.FilePath(name);
  std::filesystem::create_directories(file.parent_path());
  if (!WritePng(file, width, height, pixels)) throw std::runtime_error("cannot write " + name);
}

// A picture of `frames` frames of frameWidth x frameHeight, side by side or stacked, each in its
// own colour; paint decides which pixels of a frame are drawn at all.
void WriteSheet(const testing::TempGameFolder& folder, const std::string& name, int frameWidth,
                int frameHeight, int frames, bool stacked,
                const std::function<bool(int x, int y)>& paint = {}) {
  int width = stacked ? frameWidth : frameWidth * frames;
  int height = stacked ? frameHeight * frames : frameHeight;
  std::vector<std::uint32_t> pixels(static_cast<std::size_t>(width) * static_cast<std::size_t>(height));
  for (int y = 0; y < height; ++y)
    for (int x = 0; x < width; ++x) {
      int frame = stacked ? y / frameHeight : x / frameWidth;
      bool drawn = !paint || paint(x % frameWidth, y % frameHeight);
      pixels[static_cast<std::size_t>(y) * static_cast<std::size_t>(width) + static_cast<std::size_t>(x)] =
          drawn ? kOpaque | kFrameColour[frame % 4] : 0;
    }
  WritePicture(folder, name, width, height, pixels);
}

// Every picture of the screen, written before the kit starts: the kit decodes the pictures of a
// game folder ahead from its start, and a game folder does not change while the game runs.
bool WritePictures(const testing::TempGameFolder& folder) {
  folder.WritePicture("pict\\bg.png", 400, 440, kOpaque | kBackground);
  folder.WritePicture("pict\\status.png", 240, 480, kOpaque | kStatusWindow);
  for (int h = 0; h < 4; ++h)
    folder.WritePicture("pict\\pointer" + std::to_string(h) + ".png", 40, 40, kOpaque | kPointer[h]);
  folder.WritePicture("pict\\face.png", 100, 70, kOpaque | kFace);
  folder.WritePicture("pict\\enemycut.png", 640, 240, kOpaque | kEnemyCutIn);
  folder.WritePicture("pict\\partycut.png", 640, 240, kOpaque | kPartyCutIn);
  folder.WritePicture("pict\\smallcut.png", 320, 240, kOpaque | kEnemyCutIn);
  WriteSheet(folder, "pict\\hibana.png", 640, 480, 4, true, [](int x, int) { return x < 320; });
  WriteSheet(folder, "pict\\rain.png", 640, 480, 4, true);
  WriteSheet(folder, "pict\\youwin.png", 240, 240, 4, false);
  WriteSheet(folder, "pict\\effects\\7.png", 120, 120, 7, false);
  // The figure sheet: row 0 and row 3 in their colours, each only in the top half of its frame,
  // so that the pointer under a dimmed figure still shows below it.
  std::vector<std::uint32_t> sheet(120 * 160, 0);
  for (int y = 0; y < 160; ++y)
    for (int x = 0; x < 120; ++x) {
      if (y % 40 >= 20) continue;
      if (y / 40 == 0) sheet[static_cast<std::size_t>(y * 120 + x)] = kOpaque | kEnemyFigure;
      if (y / 40 == 3) sheet[static_cast<std::size_t>(y * 120 + x)] = kOpaque | kPartyFigure;
    }
  WritePicture(folder, "pict\\figure.png", 120, 160, sheet);
  return true;
}

class BattleScreenTest : public ::testing::Test {
 protected:
  testing::TempGameFolder folder;
  bool written = WritePictures(folder);
  testing::HeadlessGame headless{folder.Path()};
  Game& game = *headless.game;
  Kit& kit = *headless.kit;

  void SetUp() override {
    game.warnings.quiet = true;
    StartupResources& r = game.resources;
    r.colorBlack = kit.MakeColor(0, 0, 0);
    r.colorWhite = kit.MakeColor(255, 255, 255);
    r.colorGrey = kit.MakeColor(150, 150, 150);
    r.colorRed = kit.MakeColor(255, 0, 0);
    r.colorBlue = kit.MakeColor(0, 0, 255);
    r.battleBackground = kit.LoadImageFile("pict\\bg.png", 0);
    r.statusWindow = kit.LoadImageFile("pict\\status.png", 0);
    for (int h = 0; h < 4; ++h)
      r.pointers[h] = kit.LoadImageFile("pict\\pointer" + std::to_string(h) + ".png", 0);
    r.sparksSheet = kit.LoadImageFile("pict\\hibana.png", 0);
    r.rainSheet = kit.LoadImageFile("pict\\rain.png", 0);
    r.winSheet = kit.LoadImageFile("pict\\youwin.png", 0);
    r.bannerFont = kit.CreateFontToHandle(kBannerFontOptions);
    figure = kit.LoadImageFile("pict\\figure.png", 0);
    face = kit.LoadImageFile("pict\\face.png", 0);
    enemyCutIn = kit.LoadImageFile("pict\\enemycut.png", 0);
    partyCutIn = kit.LoadImageFile("pict\\partycut.png", 0);
    for (int handle :
         {r.battleBackground, r.statusWindow, r.sparksSheet, r.rainSheet, r.winSheet, figure, face})
      ASSERT_GT(handle, 0);

    Combatant hero = Unit("アキラ", 2, 9, {0, 1, 2});
    Combatant ogre = Unit("オーガ", 5, 0, {0});
    for (Combatant* c : {&hero, &ogre}) {
      c->spriteImage = figure;
      c->faceImage = face;
    }
    hero.cutInImage = partyCutIn;
    ogre.cutInImage = enemyCutIn;
    LineUp(game, {hero}, {ogre});
    SetSkill(game, 0, SkillDefinition{A::Wisdom, {{-3, A::Vitality, -1}}, 7});
    SetSkill(game, 1, SkillDefinition{A::Wisdom, {{1, A::Looks, 1}}, 7});
    SetSkill(game, 2, SkillDefinition{A::Wisdom, {}, 7});
    RedrawBoard(game);
    game.battle.panelUnit = 0;
  }

  void Draw() {
    kit.SetDrawTarget(kBackBuffer);
    kit.ClearDrawTarget();
    DrawBattle(game);
  }
  std::uint32_t At(int x, int y) const { return Rgb(kit.PixelAt(kBackBuffer, x, y)); }
  int Count(int x0, int y0, int x1, int y1, std::uint32_t rgb) const {
    int n = 0;
    for (int y = y0; y < y1; ++y)
      for (int x = x0; x < x1; ++x)
        n += At(x, y) == rgb ? 1 : 0;
    return n;
  }
  std::vector<std::uint32_t> Region(int x0, int y0, int x1, int y1) const {
    std::vector<std::uint32_t> pixels;
    for (int y = y0; y < y1; ++y)
      for (int x = x0; x < x1; ++x)
        pixels.push_back(At(x, y));
    return pixels;
  }

  int figure = 0, face = 0, enemyCutIn = 0, partyCutIn = 0;
};

TEST_F(BattleScreenTest, DrawsTheBackgroundBoardAndPanelUnderneathEverything) {
  game.battle.stack = {BattleEvent{0, K::ActionTurn, 0, 0, 0}};
  Draw();
  EXPECT_EQ(At(300, 39), 0u) << "the background starts 40 pixels down";
  EXPECT_EQ(At(300, 40), kBackground);
  EXPECT_EQ(At(399, 479), kBackground);
  EXPECT_EQ(At(400, 479), kStatusWindow);
  EXPECT_EQ(At(410, 30), kFace);
  // The board picture: the hero on (2, 9) facing up, the ogre on (5, 0) facing down.
  EXPECT_EQ(At(2 * 40 + 20, 9 * 40 + 40 + 5), kPartyFigure);
  EXPECT_EQ(At(5 * 40 + 20, 0 * 40 + 40 + 5), kEnemyFigure);
}

TEST_F(BattleScreenTest, StatusLinesAreGreyForTheFirstThreeAndRedOnlyWhenLowButRaisedMuch) {
  struct Case {
    const char* what;
    int attribute;
    std::int32_t value;
    std::int32_t modifier;
    std::uint32_t colour;
  };
  const Case cases[] = {
      {"strength 5 raised by 12 (17) is red", A::Strength, 5, 12, 0xFF0000},
      {"strength 5 without a modifier is black", A::Strength, 5, 0, 0x000000},
      {"strength 9 raised by 12 (21) is black", A::Strength, 9, 12, 0x000000},
      {"strength 9 raised by 10 (19) is black: the modifier must be above 10", A::Strength, 9, 10, 0x000000},
      {"vitality 1 raised by 11 (12) is red", A::Vitality, 1, 11, 0xFF0000},
      {"knowledge 5 raised by 12 is red", A::Knowledge, 5, 12, 0xFF0000},
      {"physique 5 raised by 12 stays grey", A::Physique, 5, 12, 0x969696},
      {"wisdom stays grey", A::Wisdom, 50, 0, 0x969696},
  };
  game.battle.stack = {BattleEvent{0, K::ActionTurn, 0, 0, 0}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Combatant& hero = CombatantByNumber(game, 0);
    hero.attributes[static_cast<std::size_t>(c.attribute)] = c.value;
    hero.modifiers[static_cast<std::size_t>(c.attribute)] = c.modifier;
    Draw();
    int top = 100 + 20 * c.attribute;
    EXPECT_GT(Count(450, top, 640, top + 18, c.colour), 0);
    for (std::uint32_t other : {0x000000u, 0xFF0000u}) {
      if (other != c.colour) {
        EXPECT_EQ(Count(450, top, 640, top + 18, other), 0) << std::hex << other;
      }
    }
  }
}

TEST_F(BattleScreenTest, TheNextAttackIsTheSkillOfThisRoundWithTheReachOfItsFirstLine) {
  struct Case {
    const char* what;
    std::int32_t round;
    std::vector<std::int32_t> skills;
    const char* name;   // nothing when there is no next attack
    const char* reach;  // nothing when there is no reach to show
  };
  const Case cases[] = {
      {"round 7 of three skills: position 1", 7, {0, 1, 2}, "アロー・オブ・ファイアー", "上下左右1マス四方"},
      {"round 9 of three skills: position 0, range -3 shows 3",
       9,
       {0, 1, 2},
       "アロー・オブ・ポイズン",
       "上下左右3マス四方"},
      {"a skill without effect lines shows no reach", 8, {0, 1, 2}, "アロー・オブ・アイス", nullptr},
      {"a unit without skills has no next attack", 8, {}, nullptr, nullptr},
  };
  const StartupResources& r = game.resources;
  game.battle.stack = {BattleEvent{0, K::ActionTurn, 0, 0, 0}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    game.battle.roundCounter = c.round;
    CombatantByNumber(game, 0).skills = c.skills;
    Draw();
    std::vector<std::uint32_t> drawn = Region(440, 318, 640, 404);

    kit.ClearDrawTarget();
    kit.DrawImage(400, 0, r.statusWindow, 1);
    kit.DrawTextLine(450, 320, "次の攻撃", r.colorBlack, 0);
    if (c.name) kit.DrawTextLine(450, 340, c.name, r.colorBlack, 0);
    kit.DrawTextLine(450, 360, "範囲", r.colorBlack, 0);
    if (c.reach) kit.DrawTextLine(450, 380, c.reach, r.colorBlack, 0);
    EXPECT_TRUE(drawn == Region(440, 318, 640, 404));
  }
}

TEST_F(BattleScreenTest, TheRangeAndTheDimmedFigureShowOnlyWhileNoMessageWaits) {
  // The hero's turn with its range built; the cursor on (2, 8), a height-2 cell.
  game.board.heights[CellIndex(2, 8)] = 2;
  CombatantByNumber(game, 0).attributes[A::Agility] = 40;
  BuildMoveRange(game, 0);
  ASSERT_EQ(game.log.pending.size(), 0u);
  game.battle.stack = {BattleEvent{8, K::MoveTurn, 2, 0, 0}};

  Draw();
  // An open cell of the range, (3, 9), carries its pointer.
  EXPECT_EQ(At(3 * 40 + 20, 9 * 40 + 40 + 20), kPointer[0]);
  // Cursor on the height-2 cell: top edge at 40 x 8 + 20. The figure's upper half, then the pointer.
  const int y = 40 * 8 + 20;
  EXPECT_TRUE(Near(At(2 * 40 + 20, y + 5), Dim(kPartyFigure))) << std::hex << At(2 * 40 + 20, y + 5);
  EXPECT_TRUE(Near(At(2 * 40 + 20, y + 30), Dim(kPointer[2]))) << std::hex << At(2 * 40 + 20, y + 30);
  EXPECT_FALSE(Near(At(2 * 40 + 20, y - 1), Dim(kPartyFigure)));
  // The dimming ends with the figure: the panel is drawn at full brightness.
  EXPECT_EQ(At(630, 470), kStatusWindow);

  AddMessage(game, "待っている行");
  Draw();
  EXPECT_EQ(At(3 * 40 + 20, 9 * 40 + 40 + 20), kBackground);
  EXPECT_FALSE(Near(At(2 * 40 + 20, y + 5), Dim(kPartyFigure)));
  EXPECT_FALSE(Near(At(2 * 40 + 20, y + 30), Dim(kPointer[2])));
}

TEST_F(BattleScreenTest, AnEnemyCursorUsesTheFigureFacingDown) {
  CombatantByNumber(game, 1).attributes[A::Agility] = 40;
  BuildMoveRange(game, 1);
  game.battle.stack = {BattleEvent{1, K::MoveTurn, 5, 0, 1}};
  Draw();
  EXPECT_TRUE(Near(At(5 * 40 + 20, 1 * 40 + 40 + 5), Dim(kEnemyFigure)));
}

TEST_F(BattleScreenTest, ATurnWhoseRangeIsNotBuiltYetShowsNoStaleRange) {
  CombatantByNumber(game, 0).attributes[A::Agility] = 40;
  BuildMoveRange(game, 0);
  RedrawBoard(game);  // the end of that movement: the range picture no longer belongs to a turn
  game.battle.stack = {BattleEvent{0, K::MoveTurn, 5, 0, 1}};
  Draw();
  EXPECT_EQ(At(3 * 40 + 20, 9 * 40 + 40 + 20), kBackground);
}

TEST_F(BattleScreenTest, AnEffectShowsTheFrameOfItsElapsedTimeScaledOnItsCell) {
  struct Case {
    const char* what;
    int elapsed;
    int frame;  // -1: nothing shown
  };
  const Case cases[] = {
      {"the first 37 ms show frame 0", 0, 0},
      {"36 ms is still frame 0", 36, 0},
      {"40 ms is frame 1", 40, 1},
      {"111 ms is frame 3", 111, 3},
      {"249 ms is frame 6", 249, 6},
      {"at 250 ms the effect is over", 250, -1},
  };
  // Frame colours repeat every four frames.
  game.board.heights[CellIndex(5, 5)] = 1;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    game.battle.stack = {BattleEvent{5, K::EffectEvent, 5, 7, kit.NowMilliseconds() - c.elapsed}};
    Draw();
    // The 101 x 101 box from (170, 200) centred on the figure of the height-1 cell (5, 5).
    std::uint32_t expected = c.frame < 0 ? kBackground : kFrameColour[c.frame % 4];
    EXPECT_EQ(At(220, 250), expected) << std::hex << At(220, 250);
    if (c.frame >= 0) {
      EXPECT_EQ(At(170, 200), expected);
      EXPECT_EQ(At(270, 300), expected);
      EXPECT_EQ(At(169, 250), kBackground);
      EXPECT_EQ(At(271, 250), kBackground);
    }
  }
  // An effect that has not been handled yet has no start time and shows nothing.
  game.battle.stack = {BattleEvent{5, K::EffectEvent, 5, 7, 0}};
  Draw();
  EXPECT_EQ(At(220, 250), kBackground);
}

TEST_F(BattleScreenTest, WithAnEmptyStackTheEntryHandledLastIsShown) {
  game.battle.stack.clear();
  game.battle.lastHandled = BattleEvent{5, K::EffectEvent, 5, 7, kit.NowMilliseconds() - 40};
  Draw();
  EXPECT_EQ(At(220, 260), kFrameColour[1]);
}

TEST_F(BattleScreenTest, TheVersusScreenShowsBothLeadersUnderItsSparks) {
  game.battle.stack = {BattleEvent{0, K::VersusEvent, 0, 0, 30}};  // sparks frame 30 / 12 = 2
  Draw();
  EXPECT_EQ(At(100, 100), kFrameColour[2]);
  EXPECT_EQ(At(500, 100), kEnemyCutIn);
  EXPECT_EQ(At(500, 300), kPartyCutIn);
  EXPECT_GT(Count(280, 200, 420, 300, 0xFFFFFF), 0) << "VS in white";
  EXPECT_GT(Count(280, 200, 420, 300, 0xFF0000), 0) << "edged in red";
}

TEST_F(BattleScreenTest, CutInsThatLeaveGapsShowTheBattleScreenThere) {
  // Would catch the battle screen being left out under a versus screen it is not hidden by.
  game.party.enemyCombatants[0].cutInImage = kit.LoadImageFile("pict\\smallcut.png", 0);
  game.battle.stack = {BattleEvent{0, K::VersusEvent, 0, 0, 30}};
  Draw();
  // Right of the 320-pixel cut-in, where the sparks are transparent: the background and the panel.
  EXPECT_EQ(At(350, 100), kBackground);
  EXPECT_EQ(At(500, 100), kStatusWindow);
  EXPECT_EQ(At(500, 300), kPartyCutIn);
}

TEST_F(BattleScreenTest, TheVersusScreenKeepsThePanelOfTheLastMovementTurnEvenPastThisBattlesCounts) {
  // The last movement turn was enemy slot 2 of an earlier battle of three enemies; this battle has
  // one. Its record is still in place, and the panel shows it through the versus screen.
  Combatant earlier = Unit("古い狼", 0, 0, {0});
  earlier.faceImage = face;
  earlier.attributes[A::Strength] = 17;
  game.party.enemyCombatants[2] = earlier;
  game.battle.panelUnit = game.party.partyCount + 2;
  ASSERT_EQ(game.party.enemyCount, 1);
  game.party.enemyCombatants[0].cutInImage = kit.LoadImageFile("pict\\smallcut.png", 0);
  game.battle.stack = {BattleEvent{0, K::VersusEvent, 0, 0, 30}};
  Draw();
  EXPECT_EQ(At(410, 30), kFace) << "the earlier enemy's face";
  EXPECT_GT(Count(520, 20, 640, 40, 0x000000), 0) << "its name";
  EXPECT_GT(Count(450, 100, 640, 120, 0x969696), 0) << "its first status line, in grey";

  // A number that names no record at all leaves the panel empty.
  game.battle.panelUnit = game.party.partyCount + kMaxSideSize;
  Draw();
  EXPECT_EQ(Count(400, 0, 640, 240, 0x000000), 0);
  EXPECT_NE(At(410, 30), kFace);
}

TEST_F(BattleScreenTest, TheLoseBannerAddsTheRainOverTheEnemyLeaderOnACleanScreen) {
  game.battle.stack = {BattleEvent{0, K::LoseEvent, 0, 1, 50}};  // rain frame 50 / 24 = 2
  Draw();
  EXPECT_EQ(At(630, 10), kFrameColour[2]) << "the panel is cleared away";
  EXPECT_EQ(At(100, 200), Add(kEnemyCutIn, kFrameColour[2]));
  EXPECT_EQ(At(630, 350), Add(kEnemyCutIn, kFrameColour[2]));
  EXPECT_GT(Count(120, 380, 640, 480, 0xFFFFFF), 0) << "YOU LOSE… in white";
  EXPECT_GT(Count(120, 380, 640, 480, 0x0000FF), 0) << "edged in blue";
}

TEST_F(BattleScreenTest, TheWinBannerAddsTheScaledWinFrameOverThePartyLeader) {
  game.battle.stack = {BattleEvent{0, K::WinEvent, 0, 1, 17}};  // win frame 17 / 8 = 2
  Draw();
  EXPECT_EQ(At(630, 10), kFrameColour[2]);
  EXPECT_EQ(At(5, 470), kFrameColour[2]) << "scaled to the whole screen";
  EXPECT_EQ(At(100, 200), Add(kPartyCutIn, kFrameColour[2]));
  EXPECT_GT(Count(160, 380, 640, 480, 0xFFFFFF), 0) << "YOU WIN! in white";
  EXPECT_GT(Count(160, 380, 640, 480, 0xFF0000), 0) << "edged in red";
}

TEST_F(BattleScreenTest, AResultStillAnnouncedDrawsTheNormalScreen) {
  for (BattleEventKind kind : {K::LoseEvent, K::WinEvent}) {
    SCOPED_TRACE(BattleEventKindNumber(kind));
    game.battle.stack = {BattleEvent{0, kind, 0, 0, 0}};
    Draw();
    EXPECT_EQ(At(200, 200), kBackground);
    EXPECT_EQ(At(630, 470), kStatusWindow);
  }
}

TEST_F(BattleScreenTest, TheMessageLinesRunAlongTheBottom) {
  game.battle.stack = {BattleEvent{0, K::ActionTurn, 0, 0, 0}};
  AddMessage(game, "古い行");
  ShowNextMessage(game);
  AddMessage(game, "新しい行");
  ShowNextMessage(game);
  Draw();
  EXPECT_GT(Count(10, 440, 200, 458, 0xFFFFFF), 0) << "the current line in white";
  EXPECT_GT(Count(10, 460, 200, 478, 0x969696), 0) << "the previous line in grey";
}

// Faults caught: a panel text shown untranslated in a translation (a label, an attribute, a skill,
// the reach, the name), a panel line's template filled before it is translated, or its numbers
// lost when the translation moves them.
TEST_F(BattleScreenTest, ATranslatedPanelShowsEachTranslationWhereItsOriginalStood) {
  AddTranslationFile(game,
                     "msgid \"\"\nmsgstr \"Content-Type: text/plain; charset=UTF-8\\n\"\n\n"
                     "msgid \"%s…%d (%d増)\"\nmsgstr \"%s %d (%+d)\"\n\n"
                     "msgid \"筋力\"\nmsgstr \"Strength\"\n\n"
                     "msgid \"次の攻撃\"\nmsgstr \"Next attack\"\n\n"
                     "msgid \"範囲\"\nmsgstr \"Reach\"\n\n"
                     "msgid \"上下左右%dマス四方\"\nmsgstr \"%d cells around\"\n\n"
                     "msgid \"アロー・オブ・ポイズン\"\nmsgstr \"Poison Arrow\"\n\n"
                     "msgid \"アキラ\"\nmsgstr \"Akira\"\n",
                     "lang\\en\\panel.po");
  ASSERT_TRUE(game.warnings.All().empty());
  game.battle.stack = {BattleEvent{0, K::ActionTurn, 0, 0, 0}};
  game.battle.roundCounter = 0;
  Combatant& hero = CombatantByNumber(game, 0);
  hero.modifiers[A::Strength] = 3;
  Draw();
  std::vector<std::uint32_t> drawn = Region(440, 0, 640, 404);

  const StartupResources& r = game.resources;
  kit.ClearDrawTarget();
  kit.DrawImage(400, 0, r.statusWindow, 1);
  const char* lines[kAttributeCount] = {"体格 10 (+0)",   "容姿 10 (+0)",     "知恵 10 (+0)",
                                        "体力 50 (+0)",   "Strength 13 (+3)", "耐久力 10 (+0)",
                                        "精神力 10 (+0)", "敏捷性 10 (+0)",   "知識 10 (+0)"};
  for (int k = 0; k < kAttributeCount; ++k)
    kit.DrawTextLine(450, 100 + 20 * k, lines[k], k < 3 ? r.colorGrey : r.colorBlack, 0);
  kit.DrawTextLine(450, 320, "Next attack", r.colorBlack, 0);
  kit.DrawTextLine(450, 340, "Poison Arrow", r.colorBlack, 0);
  kit.DrawTextLine(450, 360, "Reach", r.colorBlack, 0);
  kit.DrawTextLine(450, 380, "3 cells around", r.colorBlack, 0);
  kit.DrawImage(405, 20, face, 0);
  kit.DrawTextLine(520, 20, "Akira", r.colorBlack, 0);
  EXPECT_TRUE(drawn == Region(440, 0, 640, 404));
}

}  // namespace
}  // namespace tsumiki
