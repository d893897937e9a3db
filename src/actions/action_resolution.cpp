#include "actions/action_resolution.h"

#include <cstdlib>
#include <string>

#include "board/board.h"
#include "common/engine_texts.h"
#include "common/message_format.h"
#include "common/message_log.h"
#include "common/translation.h"
#include "party/character.h"
#include "party/skills.h"
#include "records/game.h"

namespace tsumiki {
namespace {

constexpr std::int32_t kPowerDivisor = 20;
constexpr std::int32_t kResistanceDivisor = 40;
constexpr std::int32_t kMinimumChange = 2;
constexpr std::int32_t kRaiseStop = 30;
constexpr std::int32_t kModifierCapAbove = 31;
constexpr std::int32_t kModifierCap = 30;

// Game arithmetic is signed 32-bit: work in 64 bits and keep the low 32, so that values from
// files far outside the usual range wrap instead of overflowing.
std::int32_t Wrap(std::int64_t value) {
  return static_cast<std::int32_t>(value);
}

// The messages, each template translated before it is filled and each name where it goes in.
std::string Used(const Game& game, const Combatant& user, std::int32_t skillId) {
  return FormatMessage(
      Translate(game, EngineText::UsedSkill),
      {ShownName(game, user), Translate(game, SkillTable[static_cast<std::size_t>(skillId)])});
}
std::string Changed(const Game& game, const char* message, const Combatant& target, int attribute,
                    std::int32_t amount) {
  return FormatMessage(
      Translate(game, message),
      {ShownName(game, target), Translate(game, StatNames[static_cast<std::size_t>(attribute)]), amount});
}
std::string Fell(const Game& game, const Combatant& target) {
  return FormatMessage(Translate(game, EngineText::Fell), {ShownName(game, target)});
}

BattleEvent Effect(const Combatant& at, std::int32_t image) {
  return BattleEvent{at.row, BattleEventKind::EffectEvent, at.column, image, 0};
}

std::int32_t HeightAt(const Game& game, const Combatant& combatant) {
  if (combatant.column < 0 || combatant.column >= kBoardSize || combatant.row < 0 ||
      combatant.row >= kBoardSize)
    return 0;
  return game.board.heights[CellIndex(combatant.column, combatant.row)];
}

// Within the square of the line's reach and not on higher ground than the actor.
bool InReach(const Game& game, const Combatant& actor, const Combatant& target, std::int32_t range) {
  std::int64_t reach = std::llabs(static_cast<std::int64_t>(range));
  std::int64_t columns = std::llabs(static_cast<std::int64_t>(target.column) - actor.column);
  std::int64_t rows = std::llabs(static_cast<std::int64_t>(target.row) - actor.row);
  return columns <= reach && rows <= reach && HeightAt(game, target) <= HeightAt(game, actor);
}

bool ValidAttribute(std::int32_t attribute) {
  return attribute >= 0 && attribute < kAttributeCount;
}

}  // namespace

std::optional<std::int32_t> SkillForRound(const Combatant& combatant, std::int32_t roundCounter) {
  if (combatant.skills.empty()) return std::nullopt;
  std::size_t position = static_cast<std::uint32_t>(roundCounter) % combatant.skills.size();
  return combatant.skills[position];
}

const SkillDefinition* FindSkill(const Game& game, std::int32_t skillId) {
  if (skillId < 0 || skillId >= kSkillCount) return nullptr;
  if (static_cast<std::size_t>(skillId) >= game.skillDefinitions.size()) return nullptr;
  return &game.skillDefinitions[static_cast<std::size_t>(skillId)];
}

namespace {

struct Side {
  Combatant* members = nullptr;
  std::int32_t count = 0;
  bool party = false;
};

// The acting combatant, the side it stands on and the side it faces.
struct ActorSides {
  Combatant& actor;
  bool inParty;
  bool leader;
  Side own;
  Side opponents;
};

ActorSides SidesOf(Game& game, int combatantNumber) {
  Party& party = game.party;
  bool inParty = combatantNumber < party.partyCount;
  Side partySide{party.partyCombatants.data(), party.partyCount, true};
  Side enemySide{party.enemyCombatants.data(), party.enemyCount, false};
  return ActorSides{CombatantByNumber(game, combatantNumber), inParty,
                    combatantNumber == 0 || combatantNumber == party.partyCount,
                    inParty ? partySide : enemySide, inParty ? enemySide : partySide};
}

struct Target {
  Combatant* combatant;
  bool leader;
  bool partyLeader;
};

// The targets of a line; for range 0 the actor alone, with no test of reach or standing.
std::vector<Target> TargetsOf(const SkillEffect& line, const ActorSides& sides) {
  std::vector<Target> targets;
  if (line.range == 0) {
    targets.push_back({&sides.actor, sides.leader, sides.leader && sides.inParty});
    return targets;
  }
  const Side& side = line.range < 0 ? sides.opponents : sides.own;
  for (std::int32_t slot = 0; slot < side.count && slot < kMaxSideSize; ++slot)
    targets.push_back({&side.members[slot], slot == 0, slot == 0 && side.party});
  return targets;
}

void Raise(Game& game, Combatant& victim, int attribute, std::int32_t power, std::int32_t resistance,
           std::vector<BattleEvent>& events) {
  std::int32_t& modifier = ModifierOf(victim, attribute);
  std::int32_t amount =
      Wrap(static_cast<std::int64_t>(power / kPowerDivisor) - resistance / kResistanceDivisor);
  if (amount < kMinimumChange) amount = kMinimumChange;
  if (modifier != kRaiseStop) {
    modifier = Wrap(static_cast<std::int64_t>(modifier) + amount);
    AddMessage(game, Changed(game, EngineText::Raised, victim, attribute, amount));
    events.push_back(Effect(victim, kRaisedImage));
  }
  // Applied whether or not the raise was: 31 itself survives one raise, and vitality
  // is healed back to its attribute value at most.
  if (modifier > kModifierCapAbove) modifier = kModifierCap;
  std::int32_t& vitality = ModifierOf(victim, Attribute::Vitality);
  if (vitality > 0) vitality = 0;
}

// True when the lowering felled the victim (its vitality reached 0).
bool Lower(Game& game, Combatant& victim, int attribute, std::int32_t power, std::int32_t resistance,
           std::vector<BattleEvent>& events) {
  std::int32_t& modifier = ModifierOf(victim, attribute);
  events.push_back(Effect(victim, attribute == Attribute::Vitality ? kVitalityLoweredImage : kLoweredImage));
  std::int32_t change =
      Wrap(static_cast<std::int64_t>(power / kPowerDivisor) + resistance / kResistanceDivisor);
  if (change > -kMinimumChange) change = -kMinimumChange;
  modifier = Wrap(static_cast<std::int64_t>(modifier) + change);
  AddMessage(game,
             Changed(game, EngineText::Lowered, victim, attribute, Wrap(-static_cast<std::int64_t>(change))));
  if (EffectiveValue(victim, attribute) > 0) return false;
  if (attribute != Attribute::Vitality) {
    modifier = Wrap(1 - static_cast<std::int64_t>(AttributeOf(victim, attribute)));
    return false;
  }
  AddMessage(game, Fell(game, victim));
  events.push_back(Effect(victim, kFallenImage));
  return true;
}

// Applies one line of the skill to each of its targets; true when a leader fell, which decides
// the battle.
bool ApplyLine(Game& game, const ActorSides& sides, const SkillDefinition& skill, const SkillEffect& line,
               std::vector<BattleEvent>& events) {
  Combatant& actor = sides.actor;
  const int attribute = line.targetAttribute;
  // Read anew for each line: an earlier line may have changed the actor's driving attribute.
  std::int64_t driving = EffectiveValue(actor, skill.attribute);
  std::int32_t power = Wrap((driving < 0 ? -driving : driving) * line.factor);

  for (const Target& target : TargetsOf(line, sides)) {
    Combatant& victim = *target.combatant;
    // Tested as the list reaches it, so one felled by an earlier target or line is passed over.
    if (line.range != 0 && (!Stands(victim) || !InReach(game, actor, victim, line.range))) continue;
    std::int32_t resistance = Resistance(victim, skill.attribute);
    if (power >= 0) {
      Raise(game, victim, attribute, power, resistance, events);
      continue;
    }
    if (!Lower(game, victim, attribute, power, resistance, events) || !target.leader) continue;
    BattleEventKind kind = target.partyLeader ? BattleEventKind::LoseEvent : BattleEventKind::WinEvent;
    events.push_back(BattleEvent{victim.row, kind, victim.column, kFallenImage, 0});
    return true;
  }
  return false;
}

}  // namespace

std::vector<BattleEvent> ResolveAction(Game& game, int combatantNumber) {
  std::vector<BattleEvent> events;
  RedrawBoard(game);

  ActorSides sides = SidesOf(game, combatantNumber);
  std::optional<std::int32_t> skillId = SkillForRound(sides.actor, game.battle.roundCounter);
  if (!skillId) return events;
  const SkillDefinition* skill = FindSkill(game, *skillId);
  if (skill == nullptr || !ValidAttribute(skill->attribute)) return events;

  AddMessage(game, Used(game, sides.actor, *skillId));
  events.push_back(Effect(sides.actor, skill->effectImage));
  for (const SkillEffect& line : skill->effects) {
    if (!ValidAttribute(line.targetAttribute)) continue;
    // The first leader to fall decides the battle: nothing more of the skill is applied.
    if (ApplyLine(game, sides, *skill, line, events)) break;
  }
  return events;
}

}  // namespace tsumiki
