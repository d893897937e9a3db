// Line-ups, boards and skills made in code for the battle and action suites.
#pragma once

#include <array>
#include <cstdint>
#include <initializer_list>
#include <ostream>
#include <string>
#include <utility>
#include <vector>

#include "board/board.h"
#include "party/character.h"
#include "party/skills.h"
#include "records/game.h"

namespace tsumiki {

inline bool operator==(const BattleEvent& a, const BattleEvent& b) {
  return a.row == b.row && a.kind == b.kind && a.column == b.column && a.image == b.image &&
         a.value == b.value;
}
inline std::ostream& operator<<(std::ostream& out, const BattleEvent& e) {
  return out << "{" << e.row << ", " << BattleEventKindNumber(e.kind) << ", " << e.column << ", " << e.image
             << ", " << e.value << "}";
}

}  // namespace tsumiki

namespace tsumiki::testing {

// A combatant of ten in every attribute and fifty vitality, with the values given overriding.
inline Combatant Unit(std::string name, int column, int row, std::vector<std::int32_t> skills = {},
                      std::initializer_list<std::pair<int, std::int32_t>> values = {}) {
  Combatant unit;
  unit.attributes.fill(10);
  unit.attributes[Attribute::Vitality] = 50;
  for (auto [attribute, value] : values)
    unit.attributes[static_cast<std::size_t>(attribute)] = value;
  unit.name = std::move(name);
  unit.column = column;
  unit.row = row;
  unit.skills = std::move(skills);
  return unit;
}

// The same unit with some modifiers already set.
inline Combatant With(Combatant unit, std::initializer_list<std::pair<int, std::int32_t>> modifiers) {
  for (auto [attribute, value] : modifiers)
    unit.modifiers[static_cast<std::size_t>(attribute)] = value;
  return unit;
}

inline void LineUp(Game& game, std::vector<Combatant> party, std::vector<Combatant> enemies) {
  game.party.partyCount = static_cast<std::int32_t>(party.size());
  game.party.enemyCount = static_cast<std::int32_t>(enemies.size());
  for (std::size_t i = 0; i < party.size(); ++i)
    game.party.partyCombatants[i] = std::move(party[i]);
  for (std::size_t j = 0; j < enemies.size(); ++j)
    game.party.enemyCombatants[j] = std::move(enemies[j]);
}

// Ten rows of ten digits, row 0 first.
inline void SetHeights(Game& game, const std::array<const char*, kBoardSize>& rows) {
  for (int row = 0; row < kBoardSize; ++row)
    for (int column = 0; column < kBoardSize; ++column)
      game.board.heights[CellIndex(column, row)] = rows[static_cast<std::size_t>(row)][column] - '0';
}

inline void FlatBoard(Game& game) {
  for (auto& height : game.board.heights)
    height = 0;
}

inline void SetSkill(Game& game, int id, SkillDefinition skill) {
  if (game.skillDefinitions.size() < static_cast<std::size_t>(kSkillCount))
    game.skillDefinitions.resize(static_cast<std::size_t>(kSkillCount));
  game.skillDefinitions[static_cast<std::size_t>(id)] = std::move(skill);
}

// A party sheet of ten in every attribute and fifty vitality, with the values given overriding.
inline CharacterSheet Sheet(std::string name, std::vector<std::int32_t> skills = {},
                            std::initializer_list<std::pair<int, std::int32_t>> values = {}) {
  CharacterSheet sheet;
  sheet.attributes.fill(10);
  sheet.attributes[Attribute::Vitality] = 50;
  for (auto [attribute, value] : values)
    sheet.attributes[static_cast<std::size_t>(attribute)] = value;
  sheet.name = std::move(name);
  sheet.skills = std::move(skills);
  return sheet;
}

inline void SetParty(Game& game, std::vector<CharacterSheet> sheets) {
  game.party.partyCount = static_cast<std::int32_t>(sheets.size());
  for (std::size_t i = 0; i < sheets.size(); ++i)
    game.party.partySheets[i] = std::move(sheets[i]);
}

// One enemy group of a battle file: pictures, name, the nine attributes (ten, vitality fifty, with
// the values given overriding) and the skills.
inline std::string EnemyLine(const std::string& pictures, const std::string& name,
                             std::vector<std::int32_t> skills,
                             std::initializer_list<std::pair<int, std::int32_t>> values = {}) {
  std::array<std::int32_t, kAttributeCount> attributes;
  attributes.fill(10);
  attributes[Attribute::Vitality] = 50;
  for (auto [attribute, value] : values)
    attributes[static_cast<std::size_t>(attribute)] = value;
  std::string line = pictures + " " + name;
  for (std::int32_t value : attributes)
    line += " " + std::to_string(value);
  line += " " + std::to_string(skills.size());
  for (std::int32_t id : skills)
    line += " " + std::to_string(id);
  return line + "\n";
}

// A battle file: ten rows of heights, then the enemies.
inline std::string BattleText(const std::array<const char*, kBoardSize>& rows,
                              const std::vector<std::string>& enemies) {
  std::string text;
  for (const char* row : rows)
    text += std::string(row) + "\n";
  text += std::to_string(enemies.size()) + "\n";
  for (const std::string& enemy : enemies)
    text += enemy;
  return text;
}

inline std::int32_t Mod(const Game& game, int number, int attribute) {
  return CombatantByNumber(game, number).modifiers[static_cast<std::size_t>(attribute)];
}

}  // namespace tsumiki::testing
