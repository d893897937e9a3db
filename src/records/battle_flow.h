// The battle's stack of events and its counters.
#pragma once

#include <cstdint>
#include <vector>

namespace tsumiki {

// The numbers are the ones the trace writes; Nothing is the kind of an event never pushed (the last
// handled event before the first).
enum class BattleEventKind : std::int32_t {
  Nothing = 0,
  MoveTurn = -1,
  ActionTurn = -2,
  EffectEvent = 1,
  LoseEvent = 3,
  WinEvent = 4,
  VersusEvent = 5,
};

constexpr std::int32_t BattleEventKindNumber(BattleEventKind kind) {
  return static_cast<std::int32_t>(kind);
}
// Any number is a kind; one without a name is dropped when the flow reaches it.
constexpr BattleEventKind BattleEventKindFromNumber(std::int32_t number) {
  return static_cast<BattleEventKind>(number);
}

struct BattleEvent {
  std::int32_t row = 0;
  BattleEventKind kind = BattleEventKind::Nothing;
  std::int32_t column = 0;
  // Two numbers whose meaning depends on the kind: the accessors below name them.
  std::int32_t image = 0;
  std::int32_t value = 0;

  // A movement or action turn: the number of the combatant whose turn it is.
  std::int32_t& TurnCombatant() { return value; }
  std::int32_t TurnCombatant() const { return value; }
  // An effect: the effect picture's number, and the time it started playing (0 until first handled).
  std::int32_t& EffectImage() { return image; }
  std::int32_t EffectImage() const { return image; }
  std::int32_t& EffectStart() { return value; }
  std::int32_t EffectStart() const { return value; }
  // The versus screen: the frames it has shown.
  std::int32_t& VersusFrame() { return value; }
  std::int32_t VersusFrame() const { return value; }
  // A win or a loss: the banner's phase (announcing or showing) and the banner's frame count.
  std::int32_t& BannerPhase() { return image; }
  std::int32_t BannerPhase() const { return image; }
  std::int32_t& BannerFrame() { return value; }
  std::int32_t BannerFrame() const { return value; }
};

// A result banner's phases: the result is announced until Enter, then the banner shows.
constexpr std::int32_t kBannerAnnouncing = 0;
constexpr std::int32_t kBannerShowing = 1;

using BattleEventStack = std::vector<BattleEvent>;  // the back is the top

struct BattleFlow {
  BattleEventStack stack;
  std::int32_t roundCounter = 0;
  std::int32_t enemyStepCounter = 0;
  std::int32_t panelUnit = 0;
  BattleEvent lastHandled;  // shown while the stack is empty
  // The effect sheets this battle has played, in the order first played: their pixels are let go
  // when it ends, as most are seen in one battle only.
  std::vector<std::int32_t> effectSheets;
};

}  // namespace tsumiki
