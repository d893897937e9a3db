/*
 * Builds the table that lets one set of tests drive seven file loaders alike. Each entry joins a
 * well-formed sample and the indexes of its count and word tokens to two callbacks: one parses
 * bytes already in memory, the other goes through the game's folder. Both end by writing the
 * loaded records out as text with an item count, so that two loads can be compared. Tests find a
 * token in a sample, replace its bytes and hand the result to the entry's callback, on a game that
 * has been prepared first.
 */
#include "robust/loaders.h"

#include <gtest/gtest.h>

#include <sstream>

#include "battle/battle_file.h"
#include "board/board.h"
#include "conversation/scenario.h"
#include "field/city_map.h"
#include "kit/sjis.h"
#include "party/character.h"
#include "party/roster.h"
#include "party/skills.h"
#include "progress/stage_progress.h"
#include "support/sjis_text.h"

namespace tsumiki::testing {
namespace {

// Three values 5, 2 and 9 give "[5 2 9]" and an empty range gives "[]", so a list that was emptied
// still differs from one holding a zero.
template <typename Range>
std::string Numbers(const Range& values) {
  std::ostringstream out;
  out << "[";
  bool first = true;
  for (auto value : values) {
    out << (first ? "" : " ") << value;
    first = false;
  }
  out << "]";
  return out.str();
}

// Only people count as items, so a load that loses tiles but no person differs in the text alone.
// The grid is indexed column first but written row by row, as the file has it.
Kept KeptCity(const Game& game) {
  const CityMap& city = game.city;
  std::ostringstream out;
  out << "city " << city.cityNumber << " " << city.width << "x" << city.height << "\n";
  for (int y = 0; y < city.height; ++y) {
    for (int x = 0; x < city.width; ++x)
      out << city.occupancy[x][y];
    out << "\n";
  }
  for (const Walker& walker : city.people) {
    out << "person at " << walker.position.x << "," << walker.position.y << " route";
    for (const CellPoint& point : walker.route)
      out << " " << point.x << "," << point.y;
    out << " scenario " << walker.scenarioPath << " facing " << FacingNumber(walker.facing) << "\n";
  }
  return {out.str(), city.people.size()};
}

// Nodes and steps are counted together: three nodes with one step among them make 4 items. The
// quotes around words make an empty or shortened word visible when two texts are compared.
Kept KeptScenario(const Game& game) {
  std::ostringstream out;
  std::size_t steps = 0;
  for (const SceneNode& node : game.talk.nodes) {
    out << "node '" << node.text << "' links " << Numbers(node.links) << " conditions";
    for (const NodeCondition& c : node.conditions)
      out << " " << c.flag << "=" << c.value;
    out << " events";
    for (const QueuedEvent& e : node.events)
      out << " " << e.kind << ":" << e.value;
    out << " portrait '" << node.portraitPath << "' speaker '" << node.speakerLabel << "'";
    for (const SceneStep& step : node.steps) {
      out << " step " << step.target;
      for (const FloatPoint& p : step.route)
        out << " " << p.x << "," << p.y;
      ++steps;
    }
    out << "\n";
  }
  return {out.str(), game.talk.nodes.size() + steps};
}

Kept KeptSheet(const CharacterSheet& sheet) {
  std::ostringstream out;
  out << "sheet '" << sheet.name << "' " << Numbers(sheet.attributes) << " vitality modifier "
      << sheet.vitalityModifier << " spare " << sheet.spareValue << " skills " << Numbers(sheet.skills);
  return {out.str(), sheet.skills.size()};
}

Kept KeptSkill(const SkillDefinition& skill) {
  std::ostringstream out;
  out << "skill driven by " << skill.attribute << " picture " << skill.effectImage;
  for (const SkillEffect& e : skill.effects)
    out << " (" << e.range << " " << e.targetAttribute << " " << e.factor << ")";
  return {out.str(), skill.effects.size()};
}

// The battle number and the heights are written for a refused battle too, so a refusal that
// changes the board shows up in the comparison. Enemies are written and counted only when the
// battle was accepted, whatever enemyCount holds.
Kept KeptBattle(const Game& game, bool fought) {
  std::ostringstream out;
  const Party& party = game.party;
  out << (fought ? "fought" : "refused") << " battle " << party.battleNumber << " heights";
  for (int cell = 0; cell < kBoardCells; ++cell)
    out << game.board.heights[cell];
  out << "\n";
  for (int j = 0; fought && j < party.enemyCount; ++j) {
    const Combatant& enemy = party.enemyCombatants[static_cast<std::size_t>(j)];
    out << "enemy '" << enemy.name << "' " << Numbers(enemy.attributes) << " skills " << Numbers(enemy.skills)
        << " at " << enemy.column << "," << enemy.row << "\n";
  }
  return {out.str(), fought ? static_cast<std::size_t>(party.enemyCount) : 0};
}

// A party of two for a battle to line up against; with none every battle is refused unread.
void LineUpParty(Game& game) {
  Party& party = game.party;
  for (int i = 0; i < 2; ++i) {
    CharacterSheet& sheet = party.partySheets[static_cast<std::size_t>(i)];
    sheet.name = i == 0 ? "hero" : "mage";
    // Nine attributes, as in the sample sheet; the fourth is the vitality, so both members line up
    // alive with 20.
    sheet.attributes = {10, 10, 10, 20, 10, 10, 10, 20, 10};
    sheet.skills = {0};
  }
  party.partyCount = 2;
}

Kept KeptList(const ClearList& list) {
  return {"clear " + Numbers(list), list.size()};
}

// Serves as the entry's gameName and as the path the conversation partner carries in loadFile; the
// two must agree, or the file layer would look for another file than the sample's.
const char* kScenarioName = "data\\stest.txt";

// Fills in the data part of an entry. The load and loadFile callbacks stay empty here, and calling
// an empty std::function throws, so both must be set before the entry joins the table.
LoaderUnderTest Describe(const char* name, std::string gameName, std::string sample,
                         std::vector<std::size_t> counts,
                         std::vector<std::pair<std::size_t, std::size_t>> words) {
  LoaderUnderTest loader;
  loader.name = name;
  loader.gameName = std::move(gameName);
  loader.sample = std::move(sample);
  loader.counts = std::move(counts);
  loader.words = std::move(words);
  return loader;
}

// Token indexes are counted by hand from 0 over the whole sample, across line ends. Adding or
// removing a token in a sample shifts every later index in its counts and words.
std::vector<LoaderUnderTest> MakeLoaders() {
  std::vector<LoaderUnderTest> loaders;

  // Tokens 0 and 1 are the width and height, 2 to 7 the tiles, 8 the number of people. The first
  // person starts at 9 with a condition count; 13 is the route's length, and its two points put
  // the scenario word at 18. The second has no condition, so its name follows at 20.
  LoaderUnderTest city = Describe("city", CityFileName(1),
                                  Sjis("3 2\n"
                                       "0 1 3\n"
                                       "2 0 0\n"
                                       "2\n"
                                       "1 0 1 村人 2 0 0 1 0 村人\n"
                                       "0 兵士 1 2 1 兵士\n"),
                                  {0, 1, 8, 9, 13, 19, 21},
                                  {{12, 0}, {18, kScenarioNameBytes}, {20, 0}, {24, kScenarioNameBytes}});
  city.load = [](Game& game, std::string_view bytes) {
    LoadCityFromBytes(game, 1, bytes, CityFileName(1));
    return KeptCity(game);
  };
  city.loadFile = [](Game& game) {
    LoadCity(game, 1);
    return KeptCity(game);
  };
  loaders.push_back(city);

  // The three node lines take tokens 1 to 21. Each has its condition, event and link counts, but
  // their places move with the entries between them: 2, 3 and 4 for the first node, 9, 12 and 15
  // for the second.
  LoaderUnderTest scenario = Describe("scenario", kScenarioName,
                                      Sjis("3\n"
                                           "0 0 0 2 1 2 どうする\n"
                                           "1 1 0 1 1 -1 4 0 戦う\n"
                                           "2 0 0 0 帰る\n"
                                           "1\n"
                                           "2 0 1 村人 村人\n"
                                           "1\n"
                                           "0 1 0 2 3 4 5 4\n"),
                                      {0, 2, 3, 4, 9, 12, 15, 18, 19, 20, 23, 28, 32},
                                      {{7, kNodeTextBytes},
                                       {16, kNodeTextBytes},
                                       {21, kNodeTextBytes},
                                       {26, kPortraitWordBytes},
                                       {27, kSpeakerWordBytes}});
  scenario.negativeCountsAreQuiet = true;
  scenario.load = [](Game& game, std::string_view bytes) {
    LoadScenarioFromBytes(game, bytes, kScenarioName);
    return KeptScenario(game);
  };
  // The file layer takes the scenario's path from the person being talked to, so one person is
  // made up here and chosen as partner before the load.
  scenario.loadFile = [](Game& game) {
    Walker person;
    person.route.push_back({0, 0});
    person.scenarioPath = kScenarioName;
    game.city.people = {person};
    game.conversationPartner = 0;
    LoadScenario(game);
    return KeptScenario(game);
  };
  loaders.push_back(scenario);

  LoaderUnderTest roster =
      Describe("roster", kRosterFile, Sjis("2\nhero mage\n"), {0}, {{1, kNameBytes}, {2, kNameBytes}});
  roster.load = [](Game& game, std::string_view bytes) {
    std::vector<std::string> keys = ParseRoster(game.warnings, bytes, kRosterFile);
    std::string text = "keys";
    for (const std::string& key : keys)
      text += " '" + key + "'";
    return Kept{text, keys.size()};
  };
  // Writes the party's size where load writes the keys, so the texts of the two callbacks never
  // match; compare this entry's results only within the same callback.
  roster.loadFile = [](Game& game) {
    LoadPartySheets(game);
    return Kept{"party of " + std::to_string(game.party.partyCount),
                static_cast<std::size_t>(game.party.partyCount)};
  };
  loaders.push_back(roster);

  LoaderUnderTest sheet =
      Describe("sheet", SheetFileName("hero"), Sjis("ziz 勇者\n10 12 8 30 14 10 9 20 7\n5 0\n3 0 6 15\n"),
               {13}, {{0, kNameBytes}, {1, kNameBytes}});
  sheet.load = [](Game& game, std::string_view bytes) {
    CharacterSheet read;
    ParseCharacterSheet(game, read, bytes, SheetFileName("hero"));
    return KeptSheet(read);
  };
  // Through the roster, which names the one sheet; with no roster nothing would read the sheet.
  sheet.loadFile = [](Game& game) {
    LoadPartySheets(game);
    return KeptSheet(game.party.partySheets[0]);
  };
  loaders.push_back(sheet);

  LoaderUnderTest skill = Describe("skill", SkillFileName(15), Sjis("2 5\n-2 4 -1\n1 6 3\n3\n"), {0}, {});
  skill.load = [](Game& game, std::string_view bytes) {
    return KeptSkill(ParseSkillDefinition(game, bytes, SkillFileName(15)));
  };
  skill.loadFile = [](Game& game) {
    LoadSkillDefinitions(game);
    // The index must be the number in the entry's file name, since that is the one file the sample
    // stands for.
    return KeptSkill(game.skillDefinitions.at(15));
  };
  loaders.push_back(skill);

  LoaderUnderTest battle =
      Describe("battle", BattleFileName(4),
               Sjis("0000000000\n0011001100\n0122002210\n0123003210\n0000000000\n"
                    "0000000000\n0123003210\n0122002210\n0011001100\n0000000000\n"
                    "2\nslime スライム\n5 3 2 12 6 4 2 8 1\n1 5\n"
                    "bat コウモリ 4 4 4 8 5 3 3 14 2 2 0 10\n"),
               {0, 12, 25}, {{1, kNameBytes}, {2, kNameBytes}, {14, kNameBytes}, {15, kNameBytes}});
  // Ten rows of ten digits, each with a one-byte line end: 10 x 11 = 110. Token indexes start
  // after them, so token 0 is the enemy count.
  battle.gridBytes = 110;
  battle.load = [](Game& game, std::string_view bytes) {
    LineUpParty(game);
    bool fought = LoadBattleFromBytes(game, 4, bytes, BattleFileName(4));
    return KeptBattle(game, fought);
  };
  battle.loadFile = [](Game& game) {
    LineUpParty(game);
    bool fought = LoadBattle(game, 4);
    return KeptBattle(game, fought);
  };
  loaders.push_back(battle);

  LoaderUnderTest progress = Describe("progress", kStageProgressFile, "3\n5\n2\n9\n", {0}, {});
  progress.missingIsQuiet = true;
  progress.load = [](Game& game, std::string_view bytes) {
    return KeptList(ParseStageProgress(bytes, kStageProgressFile, game.warnings));
  };
  progress.loadFile = [](Game& game) {
    LoadStageProgress(game);
    return KeptList(game.clearList);
  };
  loaders.push_back(progress);

  return loaders;
}

// Comparing characters directly keeps Shift-JIS bytes above 0x7F, negative where char is signed,
// away from std::isspace, which is undefined for such values.
bool IsSpace(char c) {
  return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\v' || c == '\f';
}

}  // namespace

// Built on the first call and kept until the program ends, so references to entries stay valid
// across tests.
const std::vector<LoaderUnderTest>& AllLoaders() {
  static const std::vector<LoaderUnderTest> loaders = MakeLoaders();
  return loaders;
}

std::vector<SampleToken> Tokens(std::string_view bytes, std::size_t skip) {
  std::vector<SampleToken> tokens;
  int line = 1;
  int column = 1;
  // Columns count characters: a lead byte and its trail byte are one column.
  auto advance = [&](std::size_t& at) {
    unsigned char c = static_cast<unsigned char>(bytes[at]);
    if (c == '\n') {
      ++line;
      column = 1;
      ++at;
      return;
    }
    ++column;
    // A lead byte at the end of the data or before white space counts alone; otherwise a broken
    // character would swallow the separator and join two tokens.
    bool pair = SjisCharLength(c) == 2 && at + 1 < bytes.size() && !IsSpace(bytes[at + 1]);
    at += pair ? 2 : 1;
  };
  std::size_t at = 0;
  while (at < skip && at < bytes.size())
    advance(at);
  while (at < bytes.size()) {
    if (IsSpace(bytes[at])) {
      advance(at);
      continue;
    }
    SampleToken token{tokens.size(), at, at, line, column};
    while (at < bytes.size() && !IsSpace(bytes[at]))
      advance(at);
    token.end = at;
    tokens.push_back(token);
  }
  return tokens;
}

// The token must come from these same bytes. Replacing token 0 of "2\nhero mage\n" with "-1" gives
// "-1\nhero mage\n"; later tokens then lie one byte further on, so their old offsets no longer fit
// the result.
std::string WithToken(std::string_view bytes, const SampleToken& token, std::string_view replacement) {
  std::string out(bytes.substr(0, token.begin));
  out += replacement;
  out += bytes.substr(token.end);
  return out;
}

// A mapImage of 0 means none was given, and each such call makes another image in the game's kit.
void PrepareGame(Game& game, int mapImage) {
  game.warnings.quiet = true;
  game.city.mapImage =
      mapImage != 0 ? mapImage : game.kit.CreateOffscreenImage(kMapImageSize, kMapImageSize, 0);
}

}  // namespace tsumiki::testing
