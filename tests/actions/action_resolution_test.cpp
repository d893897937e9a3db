/*
 * Checks how one combatant's turn is resolved: which skill it uses, whom the skill reaches, by how
 * much attributes change, and what is shown and reported. Most rules sit in one table of cases run
 * against a single headless game: each row sets the board, units, skills and round, calls
 * ResolveAction, then compares the returned events, the pending messages and chosen modifiers.
 * Separate tests cover a unit without skills, the repaint of the board and skill ids outside the
 * table. The choice of skill by round is also tested directly through SkillForRound, which needs
 * no game.
 */
#include "actions/action_resolution.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "battle/battle_setup.h"
#include "common/message_log.h"
#include "support/test_game.h"

namespace tsumiki {
namespace {

using testing::FlatBoard;
using testing::LineUp;
using testing::Mod;
using testing::SetHeights;
using testing::SetSkill;
using testing::Unit;
using testing::With;
namespace A = Attribute;
using K = BattleEventKind;

// Ten strings of ten digits, one string per board row and one digit per column. In the height case
// the digit 2 in string 4 at position 4 raises the cell at row 4, column 4, where オーガ stands.
constexpr const char* kFlat[10] = {"0000000000", "0000000000", "0000000000", "0000000000", "0000000000",
                                   "0000000000", "0000000000", "0000000000", "0000000000", "0000000000"};

// One modifier to look up after the action. It tests the stored change, which can differ from the
// amount announced in the messages.
struct Expect {
  // Counts the party first, then the enemies directly after it, with no gap for empty party
  // places. With one party member the first enemy is 1; with three it is 3.
  int number;
  int attribute;
  // The total left on the unit, including what it began with. Healing 5 on a vitality modifier of
  // -3 reports 5 but leaves 0, and lowering agility 4 by 6 reports 6 but leaves -3, since
  // effective agility stops at 1. The raise limit of 30 is tested before adding: 29 goes to 31, a
  // further raise is announced yet brings 31 back to 30, and a raise on exactly 30 is skipped
  // without a message.
  std::int32_t modifier;
};

// The rows fill these fields by position, so a field inserted in the middle shifts the values of
// every row. A new field belongs at the end with a default, as heights has.
struct Case {
  const char* what;
  // The first unit of each side is its leader, whose fall ends the battle. That is why many rows
  // park a leader in a far corner, such as column 0, row 0, and let other units take the hits.
  std::vector<Combatant> party;
  std::vector<Combatant> enemies;
  // Pairs of skill id and definition. The id also decides the name in the announcement: id 0 gives
  // the text in kPoison, whatever the definition does.
  std::vector<std::pair<int, SkillDefinition>> skills;
  std::int32_t round;
  // Uses the same numbering as Expect::number, so actor 2 beside a party of one is the second
  // enemy.
  int actor;
  // The complete list in order: an extra, missing or swapped message fails the row. Rows where a
  // leader falls depend on this to show that nothing is announced afterwards.
  std::vector<std::string> messages;
  // Also complete and in order: first the skill's own image at the actor's cell, then one effect
  // for each change, with 20 for a raise, 2 for lowered vitality and 21 for another lowered
  // attribute. A fall adds 22 on the same cell, and a leader's fall ends the list with a win or
  // lose event.
  std::vector<BattleEvent> events;
  // Not complete: a unit or attribute left out here goes unchecked. An entry of 0 on a unit that
  // starts without a modifier states that the action did not touch it.
  std::vector<Expect> modifiers;
  std::array<const char*, 10> heights = {kFlat[0], kFlat[1], kFlat[2], kFlat[3], kFlat[4],
                                         kFlat[5], kFlat[6], kFlat[7], kFlat[8], kFlat[9]};
};

// Takes the row before the column, the reverse of Unit: Unit("アキラ", 4, 5) stands at column 4, row
// 5, and its effect is Fx(5, 4, 7).
BattleEvent Fx(int row, int column, std::int32_t image) {
  return {row, K::EffectEvent, column, image, 0};
}

// The attribute is the one that drives the power. Each effect line holds a range, the attribute
// changed and a factor. A negative range reaches foes, a positive one allies including the actor,
// and 0 the actor alone.
SkillDefinition Skill(int attribute, std::vector<SkillEffect> effects, std::int32_t image = 7) {
  return SkillDefinition{attribute, std::move(effects), image};
}

// Skill 0 is アロー・オブ・ポイズン, 1 アロー・オブ・ファイアー, 2 アロー・オブ・アイス.
const std::string kPoison = "アロー・オブ・ポイズン";

class ResolveActionTest : public ::testing::Test {
 protected:
  // Must stay above headless, and headless above game: members are built in order of declaration,
  // and each of these uses the one before it. Destruction runs backwards, so the game is gone
  // before its folder.
  testing::TempGameFolder folder;
  testing::HeadlessGame headless{folder.Path()};
  Game& game = *headless.game;

  // Copies the queue into a vector so that it can be compared in one step with a row's expected
  // messages.
  std::vector<std::string> Pending() const { return {game.log.pending.begin(), game.log.pending.end()}; }
};

TEST_F(ResolveActionTest, AppliesTheRuleOfPowersResistancesAndFalls) {
  // The figures fit this sum: the driving value's absolute size times the factor, divided by 20,
  // then weakened by the resisting attribute divided by 40, both cut toward zero. Strength 60 with
  // factor -3 against endurance 40 gives -180 / 20 = -9, softened by 1 to -8. Spirit 30 resists
  // nothing, as 30 / 40 is 0. A result smaller than 2 becomes 2 in the direction of the power, and
  // a power of 0 counts as a raise.
  const std::vector<Case> cases = {
      {"worked figure: strength 60, factor -1, endurance 40 lowers vitality by 2",
       {Unit("アキラ", 4, 5, {0}, {{A::Strength, 60}})},
       {Unit("オーガ", 4, 4, {}, {{A::Endurance, 40}})},
       {{0, Skill(A::Strength, {{-1, A::Vitality, -1}})}},
       0,
       0,
       {"アキラは" + kPoison + "を使った!", "オーガの体力が2減った!"},
       {Fx(5, 4, 7), Fx(4, 4, 2)},
       {{1, A::Vitality, -2}}},
      {"worked figure: factor -3 lowers by 8",
       {Unit("アキラ", 4, 5, {0}, {{A::Strength, 60}})},
       {Unit("オーガ", 4, 4, {}, {{A::Endurance, 40}})},
       {{0, Skill(A::Strength, {{-1, A::Vitality, -3}})}},
       0,
       0,
       {"アキラは" + kPoison + "を使った!", "オーガの体力が8減った!"},
       {Fx(5, 4, 7), Fx(4, 4, 2)},
       {{1, A::Vitality, -8}}},
      {"worked figure: knowledge 50, factor 2 raises allies of spirit 30 by 5, the actor included",
       {Unit("アキラ", 4, 5, {0}, {{A::Knowledge, 50}}), Unit("ミナ", 5, 5, {}, {{A::Spirit, 30}}),
        Unit("ケン", 0, 9)},
       {Unit("オーガ", 0, 0)},
       {{0, Skill(A::Knowledge, {{1, A::Strength, 2}}, 9)}},
       0,
       0,
       {"アキラは" + kPoison + "を使った!", "アキラの筋力が5増えた!", "ミナの筋力が5増えた!"},
       {Fx(5, 4, 9), Fx(5, 4, 20), Fx(5, 5, 20)},
       {{0, A::Strength, 5}, {1, A::Strength, 5}, {2, A::Strength, 0}}},
      {"worked figure: factor 0 driven by wisdom raises by exactly 2",
       {Unit("アキラ", 4, 5, {0}, {{A::Wisdom, 200}})},
       {Unit("オーガ", 0, 0)},
       {{0, Skill(A::Wisdom, {{0, A::Looks, 0}})}},
       0,
       0,
       {"アキラは" + kPoison + "を使った!", "アキラの容姿が2増えた!"},
       {Fx(5, 4, 7), Fx(5, 4, 20)},
       {{0, A::Looks, 2}}},
      {"a negative power divides toward zero: -79 / 20 is -3, not -4",
       {Unit("アキラ", 4, 5, {0}, {{A::Wisdom, 79}})},
       {Unit("オーガ", 4, 4)},
       {{0, Skill(A::Wisdom, {{-1, A::Vitality, -1}})}},
       0,
       0,
       {"アキラは" + kPoison + "を使った!", "オーガの体力が3減った!"},
       {Fx(5, 4, 7), Fx(4, 4, 2)},
       {{1, A::Vitality, -3}}},
      {"a negative driving value powers by its absolute value",
       {With(Unit("アキラ", 4, 5, {0}, {{A::Wisdom, 10}}), {{A::Wisdom, -70}})},
       {Unit("オーガ", 4, 4)},
       {{0, Skill(A::Wisdom, {{-1, A::Vitality, -1}})}},
       0,
       0,
       {"アキラは" + kPoison + "を使った!", "オーガの体力が3減った!"},
       {Fx(5, 4, 7), Fx(4, 4, 2)},
       {{1, A::Vitality, -3}}},
      {"knowledge is resisted by spirit, not endurance",
       {Unit("アキラ", 4, 5, {0}, {{A::Knowledge, 100}})},
       {Unit("オーガ", 4, 4, {}, {{A::Spirit, 80}, {A::Endurance, 400}})},
       {{0, Skill(A::Knowledge, {{-1, A::Vitality, -1}})}},
       0,
       0,
       {"アキラは" + kPoison + "を使った!", "オーガの体力が3減った!"},
       {Fx(5, 4, 7), Fx(4, 4, 2)},
       {{1, A::Vitality, -3}}},
      {"wisdom is not resisted at all",
       {Unit("アキラ", 4, 5, {0}, {{A::Wisdom, 100}})},
       {Unit("オーガ", 4, 4, {}, {{A::Spirit, 400}, {A::Endurance, 400}})},
       {{0, Skill(A::Wisdom, {{-1, A::Vitality, -1}})}},
       0,
       0,
       {"アキラは" + kPoison + "を使った!", "オーガの体力が5減った!"},
       {Fx(5, 4, 7), Fx(4, 4, 2)},
       {{1, A::Vitality, -5}}},
      {"a raise is softened by resistance and is still at least 2",
       {Unit("アキラ", 4, 5, {0}, {{A::Strength, 100}, {A::Endurance, 80}}),
        Unit("ミナ", 5, 5, {}, {{A::Endurance, 400}})},
       {Unit("オーガ", 0, 0)},
       {{0, Skill(A::Strength, {{1, A::Spirit, 1}})}},
       0,
       0,
       {"アキラは" + kPoison + "を使った!", "アキラの精神力が3増えた!", "ミナの精神力が2増えた!"},
       {Fx(5, 4, 7), Fx(5, 4, 20), Fx(5, 5, 20)},
       {{0, A::Spirit, 3}, {1, A::Spirit, 2}}},
      {"a lowering too weak for the minimum still lowers by 2",
       {Unit("アキラ", 4, 5, {0}, {{A::Strength, 20}})},
       {Unit("オーガ", 4, 4, {}, {{A::Endurance, 400}})},
       {{0, Skill(A::Strength, {{-1, A::Vitality, -1}})}},
       0,
       0,
       {"アキラは" + kPoison + "を使った!", "オーガの体力が2減った!"},
       {Fx(5, 4, 7), Fx(4, 4, 2)},
       {{1, A::Vitality, -2}}},
      {"powers are 32-bit: 2147483647 x -2 wraps to 2, a raise, without overflowing",
       {Unit("アキラ", 4, 5, {0}, {{A::Wisdom, 2147483647}})},
       {Unit("オーガ", 0, 0)},
       {{0, Skill(A::Wisdom, {{0, A::Looks, -2}})}},
       0,
       0,
       {"アキラは" + kPoison + "を使った!", "アキラの容姿が2増えた!"},
       {Fx(5, 4, 7), Fx(5, 4, 20)},
       {{0, A::Looks, 2}}},
      {"round 7 with three skills uses the skill at position 1",
       {Unit("アキラ", 4, 5, {0, 1, 2})},
       {Unit("オーガ", 4, 4)},
       {{0, Skill(A::Wisdom, {{-1, A::Vitality, -1}})},
        {1, Skill(A::Wisdom, {}, 5)},
        {2, Skill(A::Wisdom, {{-1, A::Vitality, -1}})}},
       7,
       0,
       {"アキラはアロー・オブ・ファイアーを使った!"},
       {Fx(5, 4, 5)},
       {{1, A::Vitality, 0}}},
      {"the round counter is taken unsigned: -1 with three skills is position 0",
       {Unit("アキラ", 4, 5, {0, 1, 2})},
       {Unit("オーガ", 4, 4)},
       {{0, Skill(A::Wisdom, {}, 3)}, {1, Skill(A::Wisdom, {}, 5)}, {2, Skill(A::Wisdom, {}, 6)}},
       -1,
       0,
       {"アキラは" + kPoison + "を使った!"},
       {Fx(5, 4, 3)},
       {}},
      {"a skill without effect lines only announces itself",
       {Unit("アキラ", 4, 5, {1})},
       {Unit("オーガ", 4, 4)},
       {{1, Skill(A::Wisdom, {}, 12)}},
       0,
       0,
       {"アキラはアロー・オブ・ファイアーを使った!"},
       {Fx(5, 4, 12)},
       {}},
      {"height: one step above the actor is out of reach, the same step and lower are in",
       {Unit("アキラ", 4, 5, {0}, {{A::Wisdom, 40}})},
       {Unit("オーガ", 4, 4), Unit("ゴブリン", 5, 5), Unit("スライム", 3, 6)},
       {{0, Skill(A::Wisdom, {{-1, A::Vitality, -1}})}},
       0,
       0,
       {"アキラは" + kPoison + "を使った!", "ゴブリンの体力が2減った!", "スライムの体力が2減った!"},
       {Fx(5, 4, 7), Fx(5, 5, 2), Fx(6, 3, 2)},
       {{1, A::Vitality, 0}, {2, A::Vitality, -2}, {3, A::Vitality, -2}},
       {"0000000000", "0000000000", "0000000000", "0000000000", "0000200000", "0000110000", "0000000000",
        "0000000000", "0000000000", "0000000000"}},
      {"range -2 reaches two left and two up diagonally but not three rows away",
       {Unit("アキラ", 5, 5, {0}, {{A::Wisdom, 40}})},
       {Unit("オーガ", 3, 3), Unit("ゴブリン", 5, 2), Unit("スライム", 7, 7)},
       {{0, Skill(A::Wisdom, {{-2, A::Vitality, -1}})}},
       0,
       0,
       {"アキラは" + kPoison + "を使った!", "オーガの体力が2減った!", "スライムの体力が2減った!"},
       {Fx(5, 5, 7), Fx(3, 3, 2), Fx(7, 7, 2)},
       {{1, A::Vitality, -2}, {2, A::Vitality, 0}, {3, A::Vitality, -2}}},
      {"a raise takes 29 to 31, the next raise is applied and capped to 30, a raise on 30 is skipped",
       {With(Unit("アキラ", 4, 5, {0}), {{A::Looks, 29}})},
       {Unit("オーガ", 0, 0)},
       {{0, Skill(A::Wisdom, {{0, A::Looks, 0}, {0, A::Looks, 0}, {0, A::Looks, 0}})}},
       0,
       0,
       {"アキラは" + kPoison + "を使った!", "アキラの容姿が2増えた!", "アキラの容姿が2増えた!"},
       {Fx(5, 4, 7), Fx(5, 4, 20), Fx(5, 4, 20)},
       {{0, A::Looks, 30}}},
      {"a single raise from 29 leaves 31",
       {With(Unit("アキラ", 4, 5, {0}), {{A::Looks, 29}})},
       {Unit("オーガ", 0, 0)},
       {{0, Skill(A::Wisdom, {{0, A::Looks, 0}})}},
       0,
       0,
       {"アキラは" + kPoison + "を使った!", "アキラの容姿が2増えた!"},
       {Fx(5, 4, 7), Fx(5, 4, 20)},
       {{0, A::Looks, 31}}},
      {"healing 5 on a vitality modifier of -3 stops at 0 and still reports 5",
       {With(Unit("アキラ", 4, 5, {0}, {{A::Knowledge, 50}}), {{A::Vitality, -3}})},
       {Unit("オーガ", 0, 0)},
       {{0, Skill(A::Knowledge, {{0, A::Vitality, 2}})}},
       0,
       0,
       {"アキラは" + kPoison + "を使った!", "アキラの体力が5増えた!"},
       {Fx(5, 4, 7), Fx(5, 4, 20)},
       {{0, A::Vitality, 0}}},
      {"lowering agility 4 by 6 stops at effective 1 and reports 6",
       {Unit("アキラ", 4, 5, {0}, {{A::Wisdom, 120}})},
       {Unit("オーガ", 4, 4, {}, {{A::Agility, 4}})},
       {{0, Skill(A::Wisdom, {{-1, A::Agility, -1}})}},
       0,
       0,
       {"アキラは" + kPoison + "を使った!", "オーガの敏捷性が6減った!"},
       {Fx(5, 4, 7), Fx(4, 4, 21)},
       {{1, A::Agility, -3}}},
      {"a non-leader that falls ends nothing: later targets and lines still apply",
       {Unit("アキラ", 4, 5, {0}, {{A::Wisdom, 40}})},
       {Unit("オーガ", 0, 0), Unit("ゴブリン", 4, 4, {}, {{A::Vitality, 2}}), Unit("スライム", 5, 4)},
       {{0, Skill(A::Wisdom, {{-1, A::Vitality, -1}, {-1, A::Strength, -1}})}},
       0,
       0,
       {"アキラは" + kPoison + "を使った!", "ゴブリンの体力が2減った!", "ゴブリンは倒れた!",
        "スライムの体力が2減った!", "スライムの筋力が2減った!"},
       {Fx(5, 4, 7), Fx(4, 4, 2), Fx(4, 4, 22), Fx(4, 5, 2), Fx(4, 5, 21)},
       {{2, A::Vitality, -2}, {2, A::Strength, 0}, {3, A::Vitality, -2}, {3, A::Strength, -2}}},
      {"a fallen combatant is passed over",
       {Unit("アキラ", 4, 5, {0}, {{A::Wisdom, 40}})},
       {Unit("オーガ", 0, 0), With(Unit("ゴブリン", 4, 4), {{A::Vitality, -50}})},
       {{0, Skill(A::Wisdom, {{-1, A::Vitality, -1}})}},
       0,
       0,
       {"アキラは" + kPoison + "を使った!"},
       {Fx(5, 4, 7)},
       {{2, A::Vitality, -50}}},
      {"a non-leader actor felled by its own line is healed back by the next and still reaches from its cell",
       {Unit("アキラ", 0, 9), Unit("ミナ", 4, 5, {0}, {{A::Vitality, 2}, {A::Wisdom, 40}})},
       {Unit("オーガ", 0, 0), Unit("ゴブリン", 4, 4)},
       {{0, Skill(A::Wisdom, {{0, A::Vitality, -1}, {0, A::Vitality, 1}, {-1, A::Vitality, -1}})}},
       0,
       1,
       {"ミナは" + kPoison + "を使った!", "ミナの体力が2減った!", "ミナは倒れた!", "ミナの体力が2増えた!",
        "ゴブリンの体力が2減った!"},
       {Fx(5, 4, 7), Fx(5, 4, 2), Fx(5, 4, 22), Fx(5, 4, 20), Fx(4, 4, 2)},
       {{1, A::Vitality, 0}, {3, A::Vitality, -2}}},
      {"each line reads the driving value anew: a line lowering the actor's strength weakens the next",
       {Unit("アキラ", 4, 5, {0}, {{A::Strength, 100}})},
       {Unit("オーガ", 4, 4)},
       {{0, Skill(A::Strength, {{0, A::Strength, -1}, {-1, A::Vitality, -1}})}},
       0,
       0,
       {"アキラは" + kPoison + "を使った!", "アキラの筋力が5減った!", "オーガの体力が4減った!"},
       {Fx(5, 4, 7), Fx(5, 4, 21), Fx(4, 4, 2)},
       {{0, A::Strength, -5}, {1, A::Vitality, -4}}},
      {"an enemy's area skill felling its own leader wins the battle for the party at once",
       {Unit("アキラ", 0, 9)},
       {Unit("オーガ", 4, 4, {}, {{A::Vitality, 2}}), Unit("ゴブリン", 5, 4, {0}, {{A::Wisdom, 40}}),
        Unit("スライム", 6, 4)},
       {{0, Skill(A::Wisdom, {{1, A::Vitality, -1}})}},
       0,
       2,
       {"ゴブリンは" + kPoison + "を使った!", "オーガの体力が2減った!", "オーガは倒れた!"},
       {Fx(4, 5, 7), Fx(4, 4, 2), Fx(4, 4, 22), {4, K::WinEvent, 4, 22, 0}},
       {{1, A::Vitality, -2}, {2, A::Vitality, 0}, {3, A::Vitality, 0}}},
      {"the party's leader felled by its own range-0 line loses, and the rest of the skill is not applied",
       {Unit("アキラ", 4, 5, {0}, {{A::Vitality, 2}, {A::Wisdom, 40}})},
       {Unit("オーガ", 4, 4)},
       {{0, Skill(A::Wisdom, {{0, A::Vitality, -1}, {-1, A::Vitality, -1}})}},
       0,
       0,
       {"アキラは" + kPoison + "を使った!", "アキラの体力が2減った!", "アキラは倒れた!"},
       {Fx(5, 4, 7), Fx(5, 4, 2), Fx(5, 4, 22), {5, K::LoseEvent, 4, 22, 0}},
       {{0, A::Vitality, -2}, {1, A::Vitality, 0}}},
      {"the enemies' leader felled by its own range-0 line wins",
       {Unit("アキラ", 0, 9)},
       {Unit("オーガ", 4, 4, {0}, {{A::Vitality, 1}, {A::Wisdom, 40}})},
       {{0, Skill(A::Wisdom, {{0, A::Vitality, -1}})}},
       0,
       1,
       {"オーガは" + kPoison + "を使った!", "オーガの体力が2減った!", "オーガは倒れた!"},
       {Fx(4, 4, 7), Fx(4, 4, 2), Fx(4, 4, 22), {4, K::WinEvent, 4, 22, 0}},
       {{1, A::Vitality, -2}}},
      {"two leaders in one action: the first to fall decides, the second is not touched",
       {Unit("アキラ", 4, 6, {}, {{A::Vitality, 2}}), Unit("ミナ", 0, 9),
        Unit("ケン", 4, 5, {0}, {{A::Wisdom, 40}})},
       {Unit("オーガ", 4, 4, {}, {{A::Vitality, 2}})},
       {{0, Skill(A::Wisdom, {{-1, A::Vitality, -1}, {1, A::Vitality, -1}})}},
       0,
       2,
       {"ケンは" + kPoison + "を使った!", "オーガの体力が2減った!", "オーガは倒れた!"},
       {Fx(5, 4, 7), Fx(4, 4, 2), Fx(4, 4, 22), {4, K::WinEvent, 4, 22, 0}},
       {{0, A::Vitality, 0}, {3, A::Vitality, -2}}},
      {"within one line the leaders are met in slot order: the party's leader first loses",
       {Unit("アキラ", 4, 6, {}, {{A::Vitality, 2}}),
        Unit("ミナ", 4, 5, {0}, {{A::Wisdom, 40}, {A::Vitality, 2}})},
       {Unit("オーガ", 0, 0)},
       {{0, Skill(A::Wisdom, {{1, A::Vitality, -1}})}},
       0,
       1,
       {"ミナは" + kPoison + "を使った!", "アキラの体力が2減った!", "アキラは倒れた!"},
       {Fx(5, 4, 7), Fx(6, 4, 2), Fx(6, 4, 22), {6, K::LoseEvent, 4, 22, 0}},
       {{0, A::Vitality, -2}, {1, A::Vitality, 0}}},
  };

  // All rows share the fixture's one game, so whatever a row can change or depend on has to be set
  // again here before the action.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Without a fresh log, the messages of earlier rows would still be pending and the exact
    // comparison below would fail.
    game.log = MessageLog{};
    SetHeights(game, c.heights);
    LineUp(game, c.party, c.enemies);
    // Drops the definitions of the previous row, so a row that forgets to define a skill cannot
    // pass on a leftover one.
    game.skillDefinitions.clear();
    for (const auto& [id, skill] : c.skills)
      SetSkill(game, id, skill);
    game.battle.roundCounter = c.round;

    // Gives its results in three places: events as the return value, messages in the game's log
    // and modifiers on the combatants. The checks below read all three.
    std::vector<BattleEvent> events = ResolveAction(game, c.actor);

    EXPECT_EQ(events, c.events);
    EXPECT_EQ(Pending(), c.messages);
    for (const Expect& e : c.modifiers) {
      // Added to the row's own trace, because several modifiers are checked by the same line and a
      // failure would not tell which one it was.
      SCOPED_TRACE("combatant " + std::to_string(e.number) + " attribute " + std::to_string(e.attribute));
      EXPECT_EQ(Mod(game, e.number, e.attribute), e.modifier);
    }
  }
}

TEST_F(ResolveActionTest, ACombatantWithoutSkillsPassesSilently) {
  // Would catch a modulo by zero or an invented default skill.
  FlatBoard(game);
  LineUp(game, {Unit("アキラ", 4, 5, {})}, {Unit("オーガ", 4, 4)});
  // Skill 0 exists and would hit the enemy next to the actor, so falling back on it would show up
  // as an event, a message and a changed modifier.
  SetSkill(game, 0, Skill(A::Wisdom, {{-1, A::Vitality, -1}}));
  game.battle.roundCounter = 3;
  // A copy taken before the action, so all modifiers of both units can be compared without
  // assuming what they start as.
  Party before = game.party;

  EXPECT_TRUE(ResolveAction(game, 0).empty());
  EXPECT_TRUE(game.log.pending.empty());
  EXPECT_EQ(game.party.enemyCombatants[0].modifiers, before.enemyCombatants[0].modifiers);
  EXPECT_EQ(game.party.partyCombatants[0].modifiers, before.partyCombatants[0].modifiers);
}

TEST_F(ResolveActionTest, RepaintsTheBoardWhereTheUnitsNowStand) {
  // Would catch a resolution that shows the board from before the move.
  FlatBoard(game);
  LineUp(game, {Unit("アキラ", 4, 5, {0})}, {Unit("オーガ", 0, 0)});
  // With no effect lines the skill changes no unit, so the new board image cannot be owed to a
  // hit.
  SetSkill(game, 0, Skill(A::Wisdom, {}));
  // Set to true beforehand so that finding it false afterwards proves the action cleared it.
  game.board.rangeReady = true;
  int before = game.board.boardImage;
  ResolveAction(game, 0);
  EXPECT_FALSE(game.board.rangeReady);
  EXPECT_NE(game.board.boardImage, before);
}

TEST_F(ResolveActionTest, SkillIdsOutsideTheTableAreNotUsed) {
  // Would catch an index past the skill table for a corrupt id.
  FlatBoard(game);
  // One id lies above the table and one below zero, covering both bounds. This relies on
  // kSkillCount being no more than 99.
  LineUp(game, {Unit("アキラ", 4, 5, {99}), Unit("ミナ", 5, 5, {-4})}, {Unit("オーガ", 4, 4)});
  // Fills every valid id with a skill that reaches オーガ from either actor's cell. An id clamped or
  // wrapped into the table would therefore do visible damage instead of passing unnoticed.
  for (int id = 0; id < kSkillCount; ++id)
    SetSkill(game, id, Skill(A::Wisdom, {{-1, A::Vitality, -1}}));
  EXPECT_TRUE(ResolveAction(game, 0).empty());
  EXPECT_TRUE(ResolveAction(game, 1).empty());
  EXPECT_TRUE(game.log.pending.empty());
  // Number 2 is オーガ here, since the party takes 0 and 1.
  EXPECT_EQ(Mod(game, 2, A::Vitality), 0);
}

TEST(SkillForRound, PicksTheSkillsInTurnByTheRound) {
  struct PickCase {
    const char* what;
    std::vector<std::int32_t> skills;
    std::int32_t round;
    // The skill's id, not its position in the list; empty when the unit has no skills.
    std::optional<std::int32_t> expected;
  };
  // The position is the round, read as unsigned 32-bit, modulo the number of skills. Round 7 of
  // three gives 1, so id 8. Round -2 becomes 4294967294, which leaves 2, so id 15; a signed
  // remainder would be -2 and index before the list.
  const PickCase cases[] = {
      {"no skills, no pick", {}, 5, std::nullopt},
      {"one skill every round", {9}, 12345, 9},
      {"round 7 of three is position 1", {4, 8, 15}, 7, 8},
      {"round 0 is the first", {4, 8, 15}, 0, 4},
      {"negative rounds wrap as unsigned: (2^32 - 2) mod 3 is 2", {4, 8, 15}, -2, 15},
  };
  for (const PickCase& c : cases) {
    SCOPED_TRACE(c.what);
    Combatant unit;
    unit.skills = c.skills;
    EXPECT_EQ(SkillForRound(unit, c.round), c.expected);
  }
}

}  // namespace
}  // namespace tsumiki
