// Character records: the party's sheets and the combatants of the current battle.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace tsumiki {

namespace Attribute {
constexpr int Physique = 0;
constexpr int Looks = 1;
constexpr int Wisdom = 2;
constexpr int Vitality = 3;
constexpr int Strength = 4;
constexpr int Endurance = 5;
constexpr int Spirit = 6;
constexpr int Agility = 7;
constexpr int Knowledge = 8;
}  // namespace Attribute

constexpr int kAttributeCount = 9;
constexpr int kMaxSideSize = 5;
constexpr std::size_t kNameBytes = 31;

// Attribute labels, UTF-8.
constexpr std::array<const char*, kAttributeCount> StatNames = {
    "体格", "容姿", "知恵", "体力", "筋力", "耐久力", "精神力", "敏捷性", "知識",
};

struct CharacterSheet {
  std::array<std::int32_t, kAttributeCount> attributes = {};
  std::int32_t vitalityModifier = 0;
  std::int32_t spareValue = 0;
  std::string name;  // UTF-8; at most 31 Shift-JIS bytes
  int faceImage = 0;
  int spriteImage = 0;
  int cutInImage = 0;
  std::vector<std::int32_t> skills;
  std::string nameFile;  // the sheet the name was read from: its translation may name it
};

struct Combatant {
  std::array<std::int32_t, kAttributeCount> attributes = {};
  std::array<std::int32_t, kAttributeCount> modifiers = {};
  int faceImage = 0;
  int spriteImage = 0;
  int cutInImage = 0;
  std::string name;
  std::int32_t column = 0;
  std::int32_t row = 0;
  std::vector<std::int32_t> skills;
  std::string nameFile;  // the sheet or battle file the name was read from
};

struct Party {
  std::array<CharacterSheet, kMaxSideSize> partySheets;
  std::int32_t partyCount = 0;
  std::array<Combatant, kMaxSideSize> partyCombatants;
  std::array<Combatant, kMaxSideSize> enemyCombatants;
  std::int32_t enemyCount = 0;
  std::int32_t battleNumber = 0;
};

}  // namespace tsumiki
