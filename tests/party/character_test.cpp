// Character records: the combatant number, the effective values and the resistances.
#include <gtest/gtest.h>

#include "kit/sjis.h"
#include "party/character.h"
#include "support/test_game.h"

namespace tsumiki {
namespace {

Combatant WithValues(std::int32_t vitality, std::int32_t vitalityModifier) {
  Combatant combatant;
  combatant.attributes[Attribute::Vitality] = vitality;
  combatant.modifiers[Attribute::Vitality] = vitalityModifier;
  return combatant;
}

// Catches an off-by-one in the "stands" rule: effective vitality 1 stands, 0 and below have fallen.
TEST(Character, StandsWhileEffectiveVitalityIsAtLeastOne) {
  struct Case {
    const char* what;
    std::int32_t vitality;
    std::int32_t modifier;
    bool stands;
  };
  const Case cases[] = {
      {"untouched", 30, 0, true},
      {"one point left", 30, -29, true},
      {"modifier reaches minus the vitality", 30, -30, false},
      {"beyond", 30, -45, false},
      {"no vitality at all", 0, 0, false},
      {"healed from a negative value", -5, 6, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Combatant combatant = WithValues(c.vitality, c.modifier);
    EXPECT_EQ(Stands(combatant), c.stands);
    EXPECT_EQ(EffectiveValue(combatant, Attribute::Vitality), c.vitality + c.modifier);
  }
}

// Catches swapped resistances or a resistance that ignores the modifiers.
TEST(Character, ResistanceDependsOnTheDrivingAttribute) {
  Combatant combatant;
  combatant.attributes[Attribute::Endurance] = 12;
  combatant.modifiers[Attribute::Endurance] = 3;
  combatant.attributes[Attribute::Spirit] = 20;
  combatant.modifiers[Attribute::Spirit] = -4;
  struct Case {
    const char* what;
    int driving;
    std::int32_t expected;
  };
  const Case cases[] = {
      {"strength is resisted by effective endurance", Attribute::Strength, 15},
      {"knowledge is resisted by effective spirit", Attribute::Knowledge, 16},
      {"wisdom is not resisted", Attribute::Wisdom, 0},
      {"physique is not resisted", Attribute::Physique, 0},
      {"endurance itself is not resisted", Attribute::Endurance, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(Resistance(combatant, c.driving), c.expected);
  }
}

// Catches a numbering that counts enemies first or forgets partyCount.
TEST(Character, CombatantNumberCountsThePartyFirst) {
  testing::TempGameFolder folder;
  testing::HeadlessGame headless(folder.Path());
  Game& game = *headless.game;
  game.party.partyCount = 2;
  game.party.enemyCount = 3;
  for (int i = 0; i < kMaxSideSize; ++i) {
    game.party.partyCombatants[i].name = "party" + std::to_string(i);
    game.party.enemyCombatants[i].name = "enemy" + std::to_string(i);
  }
  struct Case {
    int number;
    const char* name;
    bool partyMember;
  };
  const Case cases[] = {
      {0, "party0", true},  {1, "party1", true},  {2, "enemy0", false},
      {3, "enemy1", false}, {4, "enemy2", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.number);
    EXPECT_EQ(CombatantByNumber(game, c.number).name, c.name);
    EXPECT_EQ(IsPartyMember(game, c.number), c.partyMember);
  }
  // The accessors give the stored entries themselves, so the battle can change them.
  Combatant& leader = CombatantByNumber(game, 2);
  ModifierOf(leader, Attribute::Agility) = -7;
  AttributeOf(leader, Attribute::Agility) = 40;
  EXPECT_EQ(game.party.enemyCombatants[0].modifiers[Attribute::Agility], -7);
  EXPECT_EQ(EffectiveValue(game.party.enemyCombatants[0], Attribute::Agility), 33);
}

// Catches labels in the wrong slots; the endurance label is three characters, six Shift-JIS bytes.
TEST(Character, StatNamesAreInAttributeOrder) {
  EXPECT_STREQ(StatNames[Attribute::Vitality], "体力");
  EXPECT_STREQ(StatNames[Attribute::Endurance], "耐久力");
  EXPECT_STREQ(StatNames[Attribute::Agility], "敏捷性");
  EXPECT_STREQ(StatNames[Attribute::Knowledge], "知識");
  std::optional<std::string> sjis = EncodeSjis(StatNames[Attribute::Endurance]);
  ASSERT_TRUE(sjis.has_value());
  EXPECT_EQ(sjis->size(), 6u);
  for (const char* label : StatNames) {
    std::optional<std::string> encoded = EncodeSjis(label);
    ASSERT_TRUE(encoded.has_value()) << label;
    EXPECT_LT(encoded->size(), 10u) << label << " must fit a 10-byte slot with its NUL";
  }
}

// Catches signed overflow in the sum: extreme values wrap as 32-bit arithmetic does.
TEST(Character, EffectiveValueOfExtremeValuesIsDefined) {
  Combatant combatant;
  combatant.attributes[Attribute::Vitality] = 2147483647;
  combatant.modifiers[Attribute::Vitality] = 1;
  EXPECT_EQ(EffectiveValue(combatant, Attribute::Vitality), -2147483647 - 1);
  EXPECT_FALSE(Stands(combatant));
}

}  // namespace
}  // namespace tsumiki
