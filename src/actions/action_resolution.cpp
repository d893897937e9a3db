#include "actions/action_resolution.h"

#include <cstdlib>
#include <string>

#include "app/engine_texts.h"
#include "app/game.h"
#include "app/message_format.h"
#include "app/message_log.h"
#include "app/translation.h"
#include "battle/board.h"
#include "party/character.h"
#include "party/skills.h"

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

struct Side {
  Combatant* members = nullptr;
  std::int32_t count = 0;
  bool party = false;
};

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

std::vector<BattleEvent> ResolveAction(Game& game, int combatantNumber) {
  std::vector<BattleEvent> events;
  RedrawBoard(game);

  Party& party = game.party;
  bool actorInParty = combatantNumber < party.partyCount;
  Side own{actorInParty ? party.partyCombatants.data() : party.enemyCombatants.data(),
           actorInParty ? party.partyCount : party.enemyCount, actorInParty};
  Side opponents{actorInParty ? party.enemyCombatants.data() : party.partyCombatants.data(),
                 actorInParty ? party.enemyCount : party.partyCount, !actorInParty};
  Combatant& actor = CombatantByNumber(game, combatantNumber);
  bool actorIsLeader = combatantNumber == 0 || combatantNumber == party.partyCount;

  std::optional<std::int32_t> skillId = SkillForRound(actor, game.battle.roundCounter);
  if (!skillId) return events;
  const SkillDefinition* skill = FindSkill(game, *skillId);
  if (skill == nullptr || !ValidAttribute(skill->attribute)) return events;

  AddMessage(game, Used(game, actor, *skillId));
  events.push_back(Effect(actor, skill->effectImage));

  for (const SkillEffect& line : skill->effects) {
    if (!ValidAttribute(line.targetAttribute)) continue;
    const int t = line.targetAttribute;
    // Read anew for each line: an earlier line may have changed the actor's driving attribute.
    std::int64_t driving = EffectiveValue(actor, skill->attribute);
    std::int32_t power = Wrap((driving < 0 ? -driving : driving) * line.factor);

    // The targets of the line; for range 0 the actor alone, with no test of reach or standing.
    struct Target {
      Combatant* combatant;
      bool leader;
      bool partyLeader;
    };
    std::vector<Target> targets;
    if (line.range == 0) {
      targets.push_back({&actor, actorIsLeader, actorIsLeader && actorInParty});
    } else {
      const Side& side = line.range < 0 ? opponents : own;
      for (std::int32_t slot = 0; slot < side.count && slot < kMaxSideSize; ++slot)
        targets.push_back({&side.members[slot], slot == 0, slot == 0 && side.party});
    }

    for (const Target& target : targets) {
      Combatant& victim = *target.combatant;
      // Tested as the list reaches it, so one felled by an earlier target or line is passed over.
      if (line.range != 0 && (!Stands(victim) || !InReach(game, actor, victim, line.range))) continue;
      std::int32_t resistance = Resistance(victim, skill->attribute);
      std::int32_t& modifier = ModifierOf(victim, t);

      if (power >= 0) {
        std::int32_t amount =
            Wrap(static_cast<std::int64_t>(power / kPowerDivisor) - resistance / kResistanceDivisor);
        if (amount < kMinimumChange) amount = kMinimumChange;
        if (modifier != kRaiseStop) {
          modifier = Wrap(static_cast<std::int64_t>(modifier) + amount);
          AddMessage(game, Changed(game, EngineText::Raised, victim, t, amount));
          events.push_back(Effect(victim, kRaisedImage));
        }
        // Applied whether or not the raise was: 31 itself survives one raise, and vitality
        // is healed back to its attribute value at most.
        if (modifier > kModifierCapAbove) modifier = kModifierCap;
        std::int32_t& vitality = ModifierOf(victim, Attribute::Vitality);
        if (vitality > 0) vitality = 0;
        continue;
      }

      events.push_back(Effect(victim, t == Attribute::Vitality ? kVitalityLoweredImage : kLoweredImage));
      std::int32_t change =
          Wrap(static_cast<std::int64_t>(power / kPowerDivisor) + resistance / kResistanceDivisor);
      if (change > -kMinimumChange) change = -kMinimumChange;
      modifier = Wrap(static_cast<std::int64_t>(modifier) + change);
      AddMessage(game,
                 Changed(game, EngineText::Lowered, victim, t, Wrap(-static_cast<std::int64_t>(change))));
      if (EffectiveValue(victim, t) > 0) continue;
      if (t != Attribute::Vitality) {
        modifier = Wrap(1 - static_cast<std::int64_t>(AttributeOf(victim, t)));
        continue;
      }
      AddMessage(game, Fell(game, victim));
      events.push_back(Effect(victim, kFallenImage));
      if (target.leader) {
        std::int32_t kind = target.partyLeader ? BattleEventKind::LoseEvent : BattleEventKind::WinEvent;
        events.push_back(BattleEvent{victim.row, kind, victim.column, kFallenImage, 0});
        // The first leader to fall decides the battle: nothing more of the skill is applied.
        return events;
      }
    }
  }
  return events;
}

}  // namespace tsumiki
