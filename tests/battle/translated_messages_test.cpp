// The battle's messages in a translation: each template translated before it is filled, each name,
// skill and attribute translated where it goes in, and the original wherever nothing is translated.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "actions/action_resolution.h"
#include "battle/battle_file.h"
#include "battle/battle_setup.h"
#include "battle/movement.h"
#include "battle/outcome.h"
#include "battle/turn_flow.h"
#include "common/engine_texts.h"
#include "common/message_log.h"
#include "common/translation.h"
#include "support/test_game.h"

namespace tsumiki {
namespace {

using testing::BattleText;
using testing::EnemyLine;
using testing::FlatBoard;
using testing::LineUp;
using testing::SetParty;
using testing::SetSkill;
using testing::Sheet;
using testing::Unit;
namespace A = Attribute;
using K = BattleEventKind;

constexpr std::array<const char*, 10> kFlat = {"0000000000", "0000000000", "0000000000", "0000000000",
                                               "0000000000", "0000000000", "0000000000", "0000000000",
                                               "0000000000", "0000000000"};

// Every battle message's template and the names that go into the battle below, in English; the
// ogre's name only in the context of the battle file it comes from.
const char* const kEnglish =
    "msgid \"\"\nmsgstr \"Content-Type: text/plain; charset=UTF-8\\n\"\n\n"
    "msgid \"%sたちとの戦闘を開始します\"\nmsgstr \"%s and company attack!\"\n\n"
    "msgid \"%sが移動します\"\nmsgstr \"%s moves.\"\n\n"
    "msgid \"%sは敏捷性が低くて動けない…\"\nmsgstr \"%s is too slow to move...\"\n\n"
    "msgid \"%sは%sを使った!\"\nmsgstr \"%s uses %s!\"\n\n"
    "msgid \"%sの%sが%d増えた!\"\nmsgstr \"%3$d more %2$s for %1$s!\"\n\n"
    "msgid \"%sの%sが%d減った!\"\nmsgstr \"%s loses %d %s!\"\n\n"  // refused: a number for a text
    "msgid \"%sは倒れた!\"\nmsgstr \"%s falls!\"\n\n"
    "msgid \"%sとの勝負に勝った\"\nmsgstr \"Victory over %s\"\n\n"
    "msgid \"アキラ\"\nmsgstr \"Akira\"\n\n"
    "msgctxt \"data/battledata/戦闘3.txt\"\nmsgid \"オーガ\"\nmsgstr \"Ogre\"\n\n"
    "msgid \"ソード・オブ・サンダー\"\nmsgstr \"Thunder Sword\"\n\n"
    "msgid \"体力\"\nmsgstr \"Vitality\"\n";

class TranslatedMessagesTest : public ::testing::Test {
 protected:
  testing::TempGameFolder folder;
  testing::HeadlessGame headless{folder.Path()};
  Game& game = *headless.game;

  void SetUp() override {
    game.warnings.quiet = true;
    folder.WriteBytes("lang\\en\\battle.po", kEnglish);
    game.translations.language = "en";
    LoadTranslations(game);
    // One warning: the template of a lowered value that takes a number for the attribute.
    ASSERT_EQ(game.warnings.All().size(), 1u);
    EXPECT_EQ(game.warnings.All()[0].line, 19);
    game.warnings.Clear();
  }

  std::vector<std::string> Shown() {
    std::vector<std::string> lines;
    while (PendingMessageCount(game) > 0) {
      ShowNextMessage(game);
      lines.push_back(game.log.currentLine);
    }
    return lines;
  }
};

// Faults caught: a name, skill or attribute put into a message untranslated, a translated
// template not used, arguments filled in their original order although the translation numbers
// them, a refused template filled anyway, a name translated in a context it does not come from.
TEST_F(TranslatedMessagesTest, MessagesAreTranslatedTemplatesFilledWithTranslatedNames) {
  // Battle 3: the ogre (skill 9, a strength blow) against Akira and Mina (no translation).
  SetSkill(game, 9, SkillDefinition{A::Strength, {{-9, A::Vitality, -1}}, 7});
  SetSkill(game, 15, SkillDefinition{A::Wisdom, {{9, A::Vitality, 3}}, 55});
  folder.WriteText(
      BattleFileName(3),
      BattleText(kFlat, {EnemyLine("ogre", "オーガ", {9}, {{A::Strength, 60}, {A::Agility, 30}})}));
  SetParty(game, {Sheet("アキラ", {15}, {{A::Agility, 40}}), Sheet("ミナ", {15}, {{A::Agility, 19}})});
  ASSERT_TRUE(BeginBattle(game, 3));
  EXPECT_EQ(Shown(), std::vector<std::string>{"Ogre and company attack!"});

  BuildMoveRange(game, 0);
  BuildMoveRange(game, 1);
  EXPECT_EQ(game.log.previousLine, "Akira moves.");
  EXPECT_EQ(game.log.currentLine, "ミナ is too slow to move...") << "a name without translation stays";

  // The ogre strikes both: a lowered value has the original template, whose translation was
  // refused, filled with what is translated.
  ResolveAction(game, 2);
  EXPECT_EQ(Shown(), (std::vector<std::string>{"Ogre uses Thunder Sword!", "AkiraのVitalityが3減った!",
                                               "ミナのVitalityが3減った!"}));
  // Akira heals: the translation numbers its arguments.
  CombatantByNumber(game, 0).modifiers[A::Vitality] = -10;
  ResolveAction(game, 0);
  std::vector<std::string> heal = Shown();
  ASSERT_EQ(heal.size(), 3u);
  EXPECT_EQ(heal[0], "Akira uses ヒール!") << "an untranslated skill name stays";
  EXPECT_EQ(heal[1], "2 more Vitality for Akira!");

  CombatantByNumber(game, 2).modifiers[A::Vitality] = -1000;
  BattleEvent win{0, K::WinEvent, 0, 22, 0};
  game.battle.stack.clear();
  HandleBattleResult(game, win);
  EXPECT_EQ(game.log.currentLine, "Victory over Ogre");
}

// Faults caught: a name's context taken from the wrong file, so that a name translated for one
// battle file is used for a combatant of another.
TEST_F(TranslatedMessagesTest, ANameInAContextIsTranslatedOnlyForItsFile) {
  SetSkill(game, 9, SkillDefinition{A::Strength, {}, 7});
  folder.WriteText(BattleFileName(4), BattleText(kFlat, {EnemyLine("ogre", "オーガ", {9})}));
  SetParty(game, {Sheet("アキラ", {9})});
  ASSERT_TRUE(BeginBattle(game, 4));
  EXPECT_EQ(Shown(), std::vector<std::string>{"オーガ and company attack!"});
}

// Faults caught: messages changed when nothing is translated (the original game's lines must be
// exactly those it always made).
TEST(UntranslatedMessagesTest, WithoutATranslationEveryLineIsTheOriginal) {
  testing::TempGameFolder folder;
  testing::HeadlessGame headless{folder.Path()};
  Game& game = *headless.game;
  SetSkill(game, 9, SkillDefinition{A::Strength, {{-9, A::Vitality, -1}, {0, A::Strength, 1}}, 7});
  LineUp(game, {Unit("アキラ", 0, 9, {9})}, {Unit("オーガ", 0, 8, {9})});
  FlatBoard(game);
  ResolveAction(game, 0);
  std::vector<std::string> lines(game.log.pending.begin(), game.log.pending.end());
  EXPECT_EQ(lines, (std::vector<std::string>{"アキラはソード・オブ・サンダーを使った!",
                                             "オーガの体力が2減った!", "アキラの筋力が2増えた!"}));
}

}  // namespace
}  // namespace tsumiki
