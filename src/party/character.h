// Combatants by number and their effective values.
#pragma once

#include <cstdint>
#include <string_view>

#include "records/character.h"

namespace tsumiki {

struct Game;

// Combatant number n: party slot n below partyCount, else enemy slot n - partyCount.
Combatant& CombatantByNumber(Game& game, int number);
const Combatant& CombatantByNumber(const Game& game, int number);
bool IsPartyMember(const Game& game, int number);
// Whether number names a record at all: one of this battle's combatants, or an enemy slot past
// this battle's count that still holds what an earlier battle left there.
bool HasCombatantRecord(const Game& game, int number);

std::int32_t& AttributeOf(Combatant& combatant, int attribute);
std::int32_t& ModifierOf(Combatant& combatant, int attribute);
std::int32_t EffectiveValue(const Combatant& combatant, int attribute);
// Effective vitality of at least 1.
bool Stands(const Combatant& combatant);
// Effective endurance against strength, effective spirit against knowledge, else 0.
std::int32_t Resistance(const Combatant& combatant, int drivingAttribute);
// The name as the player reads it: translated where it is shown or put into a message.
std::string_view ShownName(const Game& game, const Combatant& combatant);

}  // namespace tsumiki
