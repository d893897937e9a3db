/*
 * Turns a combatant number into a record in the game's party state and works out values from that
 * record. Party members are numbered first and enemies after them, so the same number can name
 * another record once partyCount changes. Attributes and modifiers are stored apart and added on
 * each read, so a write to either shows in the next result.
 */
#include "party/character.h"

#include <cassert>
#include <cstdint>

#include "common/translation.h"
#include "records/game.h"

namespace tsumiki {

Combatant& CombatantByNumber(Game& game, int number) {
  Party& party = game.party;
  if (number < party.partyCount) {
    assert(number >= 0 && number < kMaxSideSize);
    return party.partyCombatants[static_cast<std::size_t>(number)];
  }
  // With a partyCount of 4, number 6 gives enemy slot 2.
  int slot = number - party.partyCount;
  assert(slot >= 0 && slot < kMaxSideSize);
  return party.enemyCombatants[static_cast<std::size_t>(slot)];
}

const Combatant& CombatantByNumber(const Game& game, int number) {
  // The shared lookup writes nothing, and its result becomes const again on return.
  return CombatantByNumber(const_cast<Game&>(game), number);
}

bool IsPartyMember(const Game& game, int number) {
  return number < game.party.partyCount;
}

// Tests the bounds that CombatantByNumber asserts, but answers false instead of stopping.
bool HasCombatantRecord(const Game& game, int number) {
  if (number < 0) return false;
  if (number < game.party.partyCount) return number < kMaxSideSize;
  return number - game.party.partyCount < kMaxSideSize;
}

std::int32_t& AttributeOf(Combatant& combatant, int attribute) {
  assert(attribute >= 0 && attribute < kAttributeCount);
  return combatant.attributes[static_cast<std::size_t>(attribute)];
}

std::int32_t& ModifierOf(Combatant& combatant, int attribute) {
  assert(attribute >= 0 && attribute < kAttributeCount);
  return combatant.modifiers[static_cast<std::size_t>(attribute)];
}

std::int32_t EffectiveValue(const Combatant& combatant, int attribute) {
  assert(attribute >= 0 && attribute < kAttributeCount);
  auto index = static_cast<std::size_t>(attribute);
  // Summed in 64 bits and wrapped back to 32, so that extreme file values and long battles give a
  // defined two's-complement result rather than signed overflow.
  std::int64_t sum = std::int64_t{combatant.attributes[index]} + std::int64_t{combatant.modifiers[index]};
  // An attribute of 2147483647 with a modifier of 1 gives -2147483648, so for vitality Stands
  // would return false.
  return static_cast<std::int32_t>(sum);
}

bool Stands(const Combatant& combatant) {
  return EffectiveValue(combatant, Attribute::Vitality) >= 1;
}

std::string_view ShownName(const Game& game, const Combatant& combatant) {
  return Translate(game, combatant.name, combatant.nameFile);
}

std::int32_t Resistance(const Combatant& combatant, int drivingAttribute) {
  if (drivingAttribute == Attribute::Strength) return EffectiveValue(combatant, Attribute::Endurance);
  if (drivingAttribute == Attribute::Knowledge) return EffectiveValue(combatant, Attribute::Spirit);
  return 0;
}

}  // namespace tsumiki
