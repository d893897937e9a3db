/*
 * Checks the JSON text that stands for one frame of a game, and the string and float writers on
 * their own. The game is never played here: a test fills in the fields of a headless game by hand,
 * turns it into a line with TraceLine, and reads that back with JsonReader, so form and content
 * are tested together. The numbers used for states, facings and battle steps are the ones that the
 * end-to-end tests of the runner compare with. The last test also goes the other way, from a
 * number to a state.
 */
#include "run/trace.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <iterator>
#include <limits>
#include <optional>
#include <string>

#include "common/event_queue.h"
#include "json_value.h"
#include "records/game.h"
#include "support/test_game.h"

namespace tsumiki {
namespace {

using testing::HeadlessGame;
using testing::JsonReader;
using testing::JsonValue;
using testing::TempGameFolder;

// AppendJsonString adds to what the string already holds, so each call here begins with an empty
// one.
std::string Json(std::string_view text) {
  std::string out;
  AppendJsonString(out, text);
  return out;
}

TEST(TraceTest, StringsAreEscapedAndStayValidUtf8) {
  struct Case {
    const char* what;
    std::string text;
    std::string json;
  };
  // Every refused byte gives one U+FFFD. E5 opens a three-byte character but only 8B follows, so
  // two come out; ED A0 80 would be the surrogate U+D800 and gives three. The text with a NUL
  // needs its length, as it would otherwise end there, and "a\xFF" is parted from "b" because b is
  // a hex digit and would join the escape.
  const Case cases[] = {
      {"plain", "abc", "\"abc\""},
      {"quote and backslash", "a\"b\\c", "\"a\\\"b\\\\c\""},
      {"line ends and tab", "a\nb\rc\td", "\"a\\nb\\rc\\td\""},
      {"other controls", std::string("\x01\x1f\x7f", 3), "\"\\u0001\\u001f\\u007f\""},
      {"a NUL", std::string("a\0b", 3), "\"a\\u0000b\""},
      {"Japanese is written as it is", "勇者の体力が3減った!", "\"勇者の体力が3減った!\""},
      {"a four-byte character", "\xF0\x9F\x8E\xB2", "\"\xF0\x9F\x8E\xB2\""},
      {"a stray byte becomes U+FFFD",
       "a\xFF"
       "b",
       "\"a\xEF\xBF\xBD"
       "b\""},
      {"a cut character becomes U+FFFD", "a\xE5\x8B", "\"a\xEF\xBF\xBD\xEF\xBF\xBD\""},
      {"an overlong form is refused", "\xC0\xAF", "\"\xEF\xBF\xBD\xEF\xBF\xBD\""},
      {"a surrogate is refused", "\xED\xA0\x80", "\"\xEF\xBF\xBD\xEF\xBF\xBD\xEF\xBF\xBD\""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(Json(c.text), c.json);
    // The comparison above only shows that the text is the expected one. Parsing it shows that the
    // expected text is itself valid JSON.
    std::optional<JsonValue> parsed = JsonReader::Parse(Json(c.text));
    ASSERT_TRUE(parsed);
  }
}

// 31.12f is really about 31.1200008, and written as a double it would show those digits. The
// shortest text that gives the same float again is 31.12, and whole numbers have no decimal point.
TEST(TraceTest, FloatsAreTheShortestTextThatReadsBack) {
  struct Case {
    float value;
    const char* json;
  };
  const Case cases[] = {
      {31.0f, "31"}, {31.12f, "31.12"}, {0.05f, "0.05"}, {-1.5f, "-1.5"}, {0.0f, "0"},
  };
  for (const Case& c : cases) {
    std::string out;
    AppendJsonFloat(out, c.value);
    EXPECT_EQ(out, c.json);
  }
  std::string out;
  // JSON has no way to write these two values, so null takes their place. Both calls add to one
  // string, hence "nullnull".
  AppendJsonFloat(out, std::numeric_limits<float>::quiet_NaN());
  AppendJsonFloat(out, std::numeric_limits<float>::infinity());
  EXPECT_EQ(out, "nullnull");
}

TEST(TraceTest, ALineHoldsEveryFieldInTheGamesOrder) {
  TempGameFolder folder;
  HeadlessGame h(folder.Path());
  Game& game = *h.game;
  game.gameState = GameState::Battle;
  game.city.cityNumber = 2;
  game.hero.cell = {32, 12};
  game.hero.drawnPosition = {31.12f, 12};
  game.hero.facing = Facing::Right;
  game.hero.animationCounter = 5;
  Walker a;
  a.position = {3, 4.05f};
  a.facing = Facing::Left;
  a.animationCounter = 9;
  Walker b;
  b.position = {7, 8};
  game.city.people = {a, b};
  game.conversationPartner = 1;
  game.talk.currentNode = 2;
  game.talk.choiceCursor = -1;
  game.talk.nodes.resize(3);
  PushEvent(game, -1, 4);
  PushEvent(game, -1, 5);
  game.party.battleNumber = 4;
  game.battle.roundCounter = 6;
  game.battle.panelUnit = 1;
  // An entry is row, kind, column, image, value, and the last one is the top of the stack.
  game.battle.stack = {{0, BattleEventKind::MoveTurn, 2, 0, 1}, {0, BattleEventKind::VersusEvent, 0, 0, 7}};
  game.party.partyCount = 1;
  game.party.partyCombatants[0].name = "勇者";
  game.party.partyCombatants[0].column = 0;
  game.party.partyCombatants[0].row = 9;
  game.party.partyCombatants[0].attributes = {1, 2, 3, 4, 5, 6, 7, 8, 9};
  game.party.partyCombatants[0].modifiers[3] = -2;
  // Lies past partyCount, as the enemy below lies past an enemyCount of 0. The arrays keep such
  // leftovers, and neither may reach the trace.
  game.party.partyCombatants[1].name = "not in the party";
  game.party.enemyCount = 0;
  game.party.enemyCombatants[0].name = "left over from an earlier battle";
  game.log.currentLine = "敵たちとの戦闘を開始します";
  game.log.previousLine = "say \"hi\"";
  game.log.pending = {"x", "y"};
  game.clearList = {3, 1};

  std::string line = TraceLine(game, TraceFrame{7, true, {"Enter", "Up"}});
  // A reader splits the trace at line ends, so a line break inside the text would make two broken
  // records of one frame.
  EXPECT_EQ(line.find('\n'), std::string::npos);
  std::optional<JsonValue> parsed = JsonReader::Parse(line);
  ASSERT_TRUE(parsed) << line;
  const JsonValue& t = *parsed;
  // The whole list is compared, so a field that is added, dropped or moved fails here.
  EXPECT_EQ(t.fieldOrder, (std::vector<std::string>{"frame", "state", "drawn", "keys", "city", "hero",
                                                    "people", "talk", "queue", "battle", "log", "clear"}));
  EXPECT_EQ(t["frame"].number, 7);
  EXPECT_EQ(t["state"].number, 3);
  EXPECT_TRUE(t["drawn"].boolean);
  EXPECT_EQ(t["keys"][0].text, "Enter");
  EXPECT_EQ(t["keys"][1].text, "Up");
  EXPECT_EQ(t["city"].number, 2);
  EXPECT_EQ(t["hero"]["cell"][0].number, 32);
  // The reader gives a double, and the double 31.12 is not the same number as 31.12f. It is made a
  // float again before the comparison.
  EXPECT_FLOAT_EQ(static_cast<float>(t["hero"]["pos"][0].number), 31.12f);
  EXPECT_EQ(t["hero"]["facing"].number, 2);
  EXPECT_EQ(t["hero"]["anim"].number, 5);
  ASSERT_EQ(t["people"].size(), 2u);
  EXPECT_FLOAT_EQ(static_cast<float>(t["people"][0]["pos"][1].number), 4.05f);
  EXPECT_EQ(t["people"][0]["facing"].number, 1);
  EXPECT_EQ(t["people"][0]["anim"].number, 9);
  EXPECT_EQ(t["people"][1]["pos"][0].number, 7);
  EXPECT_EQ(t["talk"]["partner"].number, 1);
  EXPECT_EQ(t["talk"]["node"].number, 2);
  EXPECT_EQ(t["talk"]["cursor"].number, -1);
  EXPECT_EQ(t["talk"]["nodes"].number, 3);
  ASSERT_EQ(t["queue"].size(), 2u);
  EXPECT_EQ(t["queue"][0][1].number, 4) << "front first";
  EXPECT_EQ(t["queue"][1][1].number, 5);
  const JsonValue& battle = t["battle"];
  EXPECT_EQ(battle["number"].number, 4);
  EXPECT_EQ(battle["round"].number, 6);
  EXPECT_EQ(battle["panel"].number, 1);
  ASSERT_EQ(battle["stack"].size(), 2u);
  EXPECT_EQ(battle["stack"][1][1].number, 5) << "top last";
  EXPECT_EQ(battle["stack"][1][4].number, 7);
  EXPECT_EQ(battle["stack"][0][2].number, 2) << "row, kind, column, image, value";
  ASSERT_EQ(battle["party"].size(), 1u) << "only the first partyCount combatants";
  EXPECT_EQ(battle["party"][0]["name"].text, "勇者");
  EXPECT_EQ(battle["party"][0]["row"].number, 9);
  EXPECT_EQ(battle["party"][0]["attr"].size(), 9u);
  EXPECT_EQ(battle["party"][0]["attr"][8].number, 9);
  EXPECT_EQ(battle["party"][0]["mod"][3].number, -2);
  EXPECT_EQ(battle["enemies"].size(), 0u);
  EXPECT_EQ(t["log"]["current"].text, "敵たちとの戦闘を開始します");
  EXPECT_EQ(t["log"]["previous"].text, "say \"hi\"");
  EXPECT_EQ(t["log"]["pending"].number, 2);
  ASSERT_EQ(t["clear"].size(), 2u);
  EXPECT_EQ(t["clear"][0].number, 3);
}

// The party array has room for 5, so a count of 9 is written as 5 combatants, and -3 as none.
// Unclamped, the first would read past the array.
TEST(TraceTest, CountsOutsideTheArraysAreClamped) {
  TempGameFolder folder;
  HeadlessGame h(folder.Path());
  h.game->party.partyCount = 9;
  h.game->party.enemyCount = -3;
  std::optional<JsonValue> parsed = JsonReader::Parse(TraceLine(*h.game, TraceFrame{1, false, {}}));
  ASSERT_TRUE(parsed);
  EXPECT_EQ((*parsed)["battle"]["party"].size(), 5u);
  EXPECT_EQ((*parsed)["battle"]["enemies"].size(), 0u);
  EXPECT_FALSE((*parsed)["drawn"].boolean);
}

// Faults caught: a state written under another number than traces and timings files have held so
// far, a number read back as a state that it does not name.
TEST(TraceTest, EachStateIsWrittenAsItsNumberAndOnlyThoseNumbersReadBack) {
  struct Case {
    GameState state;
    std::int32_t number;
  };
  const Case cases[] = {
      {GameState::Field, 0},  {GameState::Dialogue, 1},   {GameState::Scene, 2},
      {GameState::Battle, 3}, {GameState::AllClear, 100},
  };
  // A state added to kGameStates without a row in this table fails here, so its number cannot go
  // unchecked.
  EXPECT_EQ(std::size(kGameStates), std::size(cases));
  TempGameFolder folder;
  HeadlessGame h(folder.Path());
  for (const Case& c : cases) {
    SCOPED_TRACE(c.number);
    h.game->gameState = c.state;
    std::optional<JsonValue> parsed = JsonReader::Parse(TraceLine(*h.game, TraceFrame{1, false, {}}));
    ASSERT_TRUE(parsed);
    EXPECT_EQ((*parsed)["state"].number, c.number);
    EXPECT_EQ(GameStateFromNumber(c.number), c.state);
  }
  // The neighbours of the valid numbers are refused, and so is 100 + 2^32. Cut to 32 bits that one
  // would become 100 and pass for AllClear, so the range has to be checked on the full 64 bits.
  for (std::int64_t number : {std::int64_t{-1}, std::int64_t{4}, std::int64_t{99}, std::int64_t{101},
                              std::int64_t{-100}, std::int64_t{100} + (std::int64_t{1} << 32)})
    EXPECT_FALSE(GameStateFromNumber(number).has_value()) << number;
}

}  // namespace
}  // namespace tsumiki
