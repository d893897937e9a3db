// The battle screen's status panel, as the sample game fills it: every text it can show there (a
// combatant's name, its nine values, its next skill and that skill's reach) ends inside the
// status window's frame. The battle screen is drawn as the game draws it, with the sample's own
// pictures and font, and each text line is found as the pixels that differ from the bare window.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "app/main_loop.h"
#include "battle/battle_file.h"
#include "battle/battle_screen.h"
#include "board/board.h"
#include "party/character.h"
#include "party/skills.h"
#include "sample/sample_game.h"
#include "support/test_game.h"

namespace tsumiki::testing {
namespace {

constexpr int kWindowX = 400;  // the status window is drawn at (400, 0)
// The window's gold frame line runs down its column 232 (tools/picture_gen/interface.cpp), and
// the plates the texts sit on end two columns further: a text must stay left of that line.
constexpr int kFrameLineX = kWindowX + 232;
constexpr int kFaceRight = 405 + 80;  // the face picture at (405, 20) is 80 pixels wide
constexpr int kLineHeight = 20;       // the panel's lines are 20 pixels apart

// One text line of the panel: where the game draws it, and what it shows.
struct PanelLine {
  const char* what;
  int x;
  int y;
};

// The last column of the back buffer, in the rows of a line, whose pixel differs from the bare
// status window: the right end of what was drawn on that line; -1 when nothing was.
int RightEnd(const Game& game, const PanelLine& line) {
  const Kit& kit = game.kit;
  for (int x = kScreenWidth - 1; x >= line.x; --x)
    for (int y = line.y; y < line.y + kLineHeight; ++y)
      if ((kit.PixelAt(kBackBuffer, x, y) & 0xFFFFFF) !=
          (kit.PixelAt(game.resources.statusWindow, x - kWindowX, y) & 0xFFFFFF))
        return x;
  return -1;
}

class SamplePanel : public ::testing::Test {
 protected:
  void SetUp() override { ASSERT_EQ(StartUp(game), StartUpResult::Ok); }
  void TearDown() override { ExitGame(game); }

  // Draws the battle screen with combatant `number` in the panel, in round `round`, with the
  // panel's lines free of effects, range marks and overlays.
  void Draw(int number, std::int32_t round) {
    game.battle.panelUnit = number;
    game.battle.roundCounter = round;
    game.battle.stack = {BattleEvent{0, BattleEventKind::ActionTurn, 0, 0, 0}};
    game.kit.SetDrawTarget(kBackBuffer);
    game.kit.ClearDrawTarget();
    DrawBattle(game);
  }

  // Measures one line of the panel as drawn now; records its widest text by what it shows.
  void Measure(const PanelLine& line, const std::string& text) {
    int right = RightEnd(game, line);
    EXPECT_GE(right, line.x) << line.what << " \"" << text << "\" was not drawn at all";
    Widest& widest = widestByLine[line.what];
    if (right > widest.right) widest = {right, text};
    EXPECT_LT(right, kFrameLineX) << line.what << " \"" << text << "\" ends at x " << right
                                  << ", over the status window's frame at x " << kFrameLineX;
  }

  HeadlessGame headless{SampleGameFolder()};
  Game& game = *headless.game;
  struct Widest {
    int right = -1;
    std::string text;
  };
  std::map<std::string, Widest> widestByLine;
};

// Faults caught: a skill name, a combatant's name or a value line of the sample that runs over the
// panel's frame or off the screen when the battle screen shows it (the font is the game's, 16
// pixels a full-width character; the lines start at fixed places).
TEST_F(SamplePanel, EveryTextTheSampleShowsEndsInsideTheStatusWindow) {
  const PanelLine name{"the name", 520, 20};
  const PanelLine skill{"the next skill", 450, 340};
  const PanelLine reach{"the reach", 450, 380};
  int units = 0;
  for (std::int32_t n = 1; n <= 18; ++n) {
    SCOPED_TRACE("battle " + std::to_string(n));
    ASSERT_TRUE(LoadBattle(game, n));
    RedrawBoard(game);
    for (int number = 0; number < game.party.partyCount + game.party.enemyCount; ++number) {
      Combatant& unit = CombatantByNumber(game, number);
      SCOPED_TRACE(unit.name);
      ++units;
      // Every skill of the unit in turn: round p shows the skill at position p.
      for (std::size_t p = 0; p < unit.skills.size(); ++p) {
        Draw(number, static_cast<std::int32_t>(p));
        const char* skillName = SkillTable[static_cast<std::size_t>(unit.skills[p])];
        if (p == 0) {
          Measure({name.what, std::max(name.x, kFaceRight), name.y}, unit.name);
          Measure({"the heading of the next skill", 450, 320}, "次の攻撃");
          Measure({"the heading of the reach", 450, 360}, "範囲");
        }
        Measure(skill, skillName);
        Measure(reach, std::string("the reach of ") + skillName);
      }
      // The values: as the battle starts, raised as far as a raise goes (a raise past 31 is cut
      // to 30; vitality is never raised above its value), and lowered as far as a blow can take
      // them (to 1, or for vitality far below the last blow that fells a unit).
      const auto attributes = unit.attributes;
      for (int variant = 0; variant < 3; ++variant) {
        for (int k = 0; k < kAttributeCount; ++k) {
          std::int32_t value = attributes[static_cast<std::size_t>(k)];
          std::int32_t lowest = k == Attribute::Vitality ? -value - 99 : 1 - value;
          std::int32_t highest = k == Attribute::Vitality ? 0 : 31;
          unit.modifiers[static_cast<std::size_t>(k)] = variant == 0 ? 0 : variant == 1 ? highest : lowest;
        }
        Draw(number, 0);
        for (int k = 0; k < kAttributeCount; ++k) {
          std::int32_t modifier = unit.modifiers[static_cast<std::size_t>(k)];
          Measure({StatNames[static_cast<std::size_t>(k)], 450, 100 + 20 * k},
                  std::to_string(EffectiveValue(unit, k)) + " (" + std::to_string(modifier) + ")");
        }
      }
      unit.modifiers = {};
    }
    ReleaseEnemyImages(game);
  }
  EXPECT_GE(units, 18 * 2);
  for (const auto& [line, widest] : widestByLine)
    std::printf("widest %s: \"%s\" ends at x %d\n", line.c_str(), widest.text.c_str(), widest.right);
}

// Faults caught: a skill the sample leaves to nobody although the panel could show its name, so
// that the sample no longer shows every skill it can; and one held although its name does not fit.
// The fit is measured: each skill's name is drawn as the next attack of a unit and its right end
// compared with the frame.
TEST_F(SamplePanel, EverySkillWhoseNameFitsThePanelIsHeldBySomeone) {
  std::set<std::int32_t> held;
  for (int i = 0; i < game.party.partyCount; ++i) {
    const CharacterSheet& sheet = game.party.partySheets[static_cast<std::size_t>(i)];
    held.insert(sheet.skills.begin(), sheet.skills.end());
  }
  for (std::int32_t n = 1; n <= 18; ++n) {
    ASSERT_TRUE(LoadBattle(game, n));
    for (int j = 0; j < game.party.enemyCount; ++j) {
      const Combatant& enemy = game.party.enemyCombatants[static_cast<std::size_t>(j)];
      held.insert(enemy.skills.begin(), enemy.skills.end());
    }
    ReleaseEnemyImages(game);
  }
  ASSERT_TRUE(LoadBattle(game, 1));
  RedrawBoard(game);
  const PanelLine skill{"the next skill", 450, 340};
  int fitting = 0;
  for (std::int32_t id = 0; id < kSkillCount; ++id) {
    const char* name = SkillTable[static_cast<std::size_t>(id)];
    SCOPED_TRACE(name);
    CombatantByNumber(game, 0).skills = {id};
    Draw(0, 0);
    int right = RightEnd(game, skill);
    ASSERT_GE(right, skill.x) << "the name was not drawn";
    bool fits = right < kFrameLineX;
    fitting += fits ? 1 : 0;
    std::printf("%s ends at x %d\n", name, right);
    EXPECT_EQ(held.count(id) == 1, fits)
        << (fits ? "nobody holds this skill, whose name fits the panel (it ends at x "
                 : "someone holds this skill, whose name runs over the frame (it ends at x ")
        << right << ")";
  }
  EXPECT_GT(fitting, 0);
}

}  // namespace
}  // namespace tsumiki::testing
