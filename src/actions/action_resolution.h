// One skill use: targets, powers and resistances, raises, lowers and falls.
#pragma once

#include <cstdint>
#include <optional>
#include <vector>

#include "records/battle_flow.h"

namespace tsumiki {

struct Game;
struct Combatant;
struct SkillDefinition;

// Effect picture numbers played on a target's cell.
constexpr std::int32_t kRaisedImage = 20;
constexpr std::int32_t kVitalityLoweredImage = 2;
constexpr std::int32_t kLoweredImage = 21;
constexpr std::int32_t kFallenImage = 22;

// The skill id a combatant uses in this round: its skills in turn, by the round counter taken
// unsigned. Nothing for a combatant without skills.
std::optional<std::int32_t> SkillForRound(const Combatant& combatant, std::int32_t roundCounter);
// The definition of a skill id, or null when the id names no loaded skill.
const SkillDefinition* FindSkill(const Game& game, std::int32_t skillId);

// The events to play, in order; ends with a WinEvent or LoseEvent when a leader falls. A combatant
// without a usable skill passes: nothing changes, nothing is said, the list is empty.
std::vector<BattleEvent> ResolveAction(Game& game, int combatantNumber);

}  // namespace tsumiki
