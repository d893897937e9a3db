/*
 * Runs a battle as a stack of events: each frame pops the top one, acts on it and puts it back
 * while it is unfinished. A round lays down one MoveTurn per standing combatant, a confirmed move
 * turns that entry into an ActionTurn, and the events an action yields go on top of the turns
 * still to come. An empty stack starts the next round. Effects and the versus screen run on while
 * messages are pending, but turns and results wait until those have been read.
 */
#include "battle/turn_flow.h"

#include <algorithm>
#include <string>

#include "actions/action_resolution.h"
#include "battle/battle_file.h"
#include "battle/battle_screen.h"
#include "battle/enemy_planning.h"
#include "battle/movement.h"
#include "battle/outcome.h"
#include "board/board.h"
#include "common/engine_texts.h"
#include "common/message_format.h"
#include "common/message_log.h"
#include "common/translation.h"
#include "kit/keys.h"
#include "party/character.h"
#include "records/game.h"

namespace tsumiki {
namespace {

constexpr std::int32_t kVersusLastFrame = 120;  // counts 0 to 120: 121 frames
constexpr std::int32_t kEffectMilliseconds = 250;
// The counter is raised before it is tested, so from 0 an enemy acts on its 9th frame, then on the
// 29th and the 49th.
constexpr std::int32_t kEnemyStepPeriod = 20;
constexpr std::int32_t kEnemyStepPhase = 9;

void PushRound(Game& game) {
  auto order = BuildTurnOrder(game);
  // Pushed last to first, because the stack is handled from its end: the order 3, 0, 1 goes on as
  // 1, 0, 3 and leaves 3 on top.
  for (auto entry = order.rbegin(); entry != order.rend(); ++entry) {
    const Combatant& unit = CombatantByNumber(game, entry->second);
    game.battle.stack.push_back(
        BattleEvent{unit.row, BattleEventKind::MoveTurn, unit.column, 0, entry->second});
  }
  game.battle.enemyStepCounter = 0;
}

// Exactly 1 means free and within reach; 0 is out of reach, and an occupied cell carries a larger
// mark. Column and row must be on the board, which StepCursor tests first.
bool Open(const Game& game, int column, int row) {
  return game.board.moveGrid[CellIndex(column, row)] == 1;
}

// One step of the cursor by a move code; a closed or off-board target leaves it where it is.
void StepCursor(const Game& game, BattleEvent& turn, MoveCode code) {
  switch (code) {
    case MoveCode::Up:
      if (turn.row > 0 && Open(game, turn.column, turn.row - 1)) --turn.row;
      break;
    case MoveCode::Down:
      if (turn.row < kBoardSize - 1 && Open(game, turn.column, turn.row + 1)) ++turn.row;
      break;
    case MoveCode::Right:
      if (turn.column < kBoardSize - 1 && Open(game, turn.column + 1, turn.row)) ++turn.column;
      break;
    case MoveCode::Left:
      if (turn.column > 0 && Open(game, turn.column - 1, turn.row)) --turn.column;
      break;
    default:
      break;
  }
}

// The cursor lives in the event until this point; only here does the unit itself move. The redraw
// also clears rangeReady, which makes the next MoveTurn calculate its own range. The cell must be
// copied out first, since the last line overwrites the entry with an ActionTurn for the same
// combatant.
void ConfirmMove(Game& game, BattleEvent& turn) {
  Combatant& unit = CombatantByNumber(game, turn.TurnCombatant());
  unit.column = turn.column;
  unit.row = turn.row;
  RedrawBoard(game);
  turn = BattleEvent{0, BattleEventKind::ActionTurn, 0, 0, turn.TurnCombatant()};
}

// Returns false when the turn is lost (the unit has fallen) and the entry is dropped.
bool RunMoveTurn(Game& game, BattleEvent& turn) {
  const int n = turn.TurnCombatant();
  if (!Stands(CombatantByNumber(game, n))) return false;
  const bool enemy = !IsPartyMember(game, n);
  // True only in the first frame of a turn, so the range, its message and the enemy's plan are
  // made once and not in every frame.
  if (!game.board.rangeReady) {
    BuildMoveRange(game, n);
    game.battle.panelUnit = n;
    // Enemy numbers follow the party's, hence the subtraction. The plan has to come after the
    // range, whose moveGrid it searches.
    if (enemy) PlanEnemyMove(game, n - game.party.partyCount);
  }
  const Combatant& unit = CombatantByNumber(game, n);
  // The unit's own cell carries its occupancy mark; reopen it so the cursor may come back.
  game.board.moveGrid[CellIndex(unit.column, unit.row)] = 1;

  if (enemy) {
    std::int32_t& counter = game.battle.enemyStepCounter;
    counter = static_cast<std::int32_t>(static_cast<std::uint32_t>(counter) + 1u);
    if (counter % kEnemyStepPeriod == kEnemyStepPhase) {
      MoveCode code = NextPlannedStep(game);
      if (code == MoveCode::None) {
        ConfirmMove(game, turn);
        // Gives the next enemy the same pause before its first step.
        counter = 0;
      } else {
        // A step into a closed cell is skipped, but its code is used up all the same.
        StepCursor(game, turn, code);
      }
    }
    return true;
  }

  // Only the first newly pressed key counts, even when its step is refused.
  const Keyboard& keys = game.keys;
  if (keys.NewlyPressed(kKeyUp)) {
    StepCursor(game, turn, MoveCode::Up);
  } else if (keys.NewlyPressed(kKeyDown)) {
    StepCursor(game, turn, MoveCode::Down);
  } else if (keys.NewlyPressed(kKeyRight)) {
    StepCursor(game, turn, MoveCode::Right);
  } else if (keys.NewlyPressed(kKeyLeft)) {
    StepCursor(game, turn, MoveCode::Left);
  } else if (keys.NewlyPressed(kKeyEnter)) {
    ConfirmMove(game, turn);
  }
  // Also true after a confirmed move: the entry is an ActionTurn by now and must go back on the
  // stack.
  return true;
}

}  // namespace

std::vector<std::pair<std::int32_t, int>> BuildTurnOrder(const Game& game) {
  std::vector<std::pair<std::int32_t, int>> order;
  const Party& party = game.party;
  for (int i = 0; i < party.partyCount && i < kMaxSideSize; ++i) {
    const Combatant& member = party.partyCombatants[static_cast<std::size_t>(i)];
    if (Stands(member)) order.emplace_back(member.attributes[Attribute::Agility], i);
  }
  for (int j = 0; j < party.enemyCount && j < kMaxSideSize; ++j) {
    const Combatant& enemy = party.enemyCombatants[static_cast<std::size_t>(j)];
    // With a party of 3, enemy slot 1 becomes combatant 4.
    if (Stands(enemy)) order.emplace_back(enemy.attributes[Attribute::Agility], party.partyCount + j);
  }
  // Agility without its modifier, fastest first; on a tie the higher number (enemies, then the
  // later slot) goes first.
  std::sort(order.begin(), order.end(), [](const auto& a, const auto& b) {
    if (a.first != b.first) return a.first > b.first;
    return a.second > b.second;
  });
  return order;
}

bool BeginBattle(Game& game, std::int32_t battleNumber) {
  BattleRefusal refusal;
  if (!LoadBattle(game, battleNumber, &refusal)) {
    game.warnings.Warn(
        BattleFileName(battleNumber), refusal.line, refusal.column,
        "battle " + std::to_string(battleNumber) + " cannot be fought and does not start: " + refusal.reason,
        "a battle file with its height grid, at least one enemy, and a party");
    return false;
  }
  // Entries still on the stack stay under the new battle's.
  PushRound(game);
  // Pushed after the round, so it lies on top and plays before the first turn.
  game.battle.stack.push_back(BattleEvent{0, BattleEventKind::VersusEvent, 0, 0, 0});
  game.battle.lastHandled = BattleEvent{};
  game.gameState = GameState::Battle;
  // No result shows before the versus screen has ended.
  DecodeWinSheetAhead(game, kVersusLastFrame);
  // Only queued here; the end of the versus screen shows it.
  AddMessage(game, FormatMessage(Translate(game, EngineText::BattleBegins),
                                 {ShownName(game, game.party.enemyCombatants[0])}));
  return true;
}

bool UpdateBattle(Game& game) {
  BattleFlow& flow = game.battle;
  if (flow.stack.empty()) {
    flow.roundCounter = static_cast<std::int32_t>(static_cast<std::uint32_t>(flow.roundCounter) + 1u);
    PushRound(game);
    return false;
  }

  // Handled as a copy, because the branches below push to the stack and EndBattle clears it,
  // either of which could invalidate a reference into it.
  BattleEvent event = flow.stack.back();
  flow.stack.pop_back();
  bool endsFrame = false;

  if (event.kind == BattleEventKind::EffectEvent) {
    std::int32_t now = game.kit.NowMilliseconds();
    // Zero marks an effect that has not started. Its sheet is noted once, so that EndBattle can
    // let go of the picture.
    if (event.EffectStart() == 0) {
      event.EffectStart() = now;
      if (std::find(flow.effectSheets.begin(), flow.effectSheets.end(), event.EffectImage()) ==
          flow.effectSheets.end())
        flow.effectSheets.push_back(event.EffectImage());
    }
    // An effect started at 1000 stays up to a reading of 1250 and is dropped at the first later
    // one, which also brings up the next message.
    if (static_cast<std::int64_t>(now) - event.EffectStart() <= kEffectMilliseconds) {
      flow.stack.push_back(event);
    } else {
      ShowNextMessage(game);
    }
  } else if (event.kind == BattleEventKind::VersusEvent) {
    if (event.VersusFrame() > kVersusLastFrame) {
      ShowNextMessage(game);
      endsFrame = true;
    } else {
      ++event.VersusFrame();
      flow.stack.push_back(event);
    }
  } else if (PendingMessageCount(game) > 0) {
    // Nothing else goes on while messages wait; Enter shows the next one.
    if (game.keys.NewlyPressed(kKeyEnter)) ShowNextMessage(game);
    flow.stack.push_back(event);
  } else if (event.kind == BattleEventKind::MoveTurn) {
    if (RunMoveTurn(game, event)) flow.stack.push_back(event);
  } else if (event.kind == BattleEventKind::ActionTurn) {
    // A unit that fell after its move loses its action: the entry is already popped and is not put
    // back.
    if (Stands(CombatantByNumber(game, event.TurnCombatant()))) {
      std::vector<BattleEvent> played = ResolveAction(game, event.TurnCombatant());
      // Reversed like the round, so the first event of the action is handled first.
      for (auto entry = played.rbegin(); entry != played.rend(); ++entry)
        flow.stack.push_back(*entry);
      ShowNextMessage(game);
    }
  } else if (event.kind == BattleEventKind::LoseEvent || event.kind == BattleEventKind::WinEvent) {
    // HandleBattleResult puts the entry back itself; pushing it here as well would double it, or
    // refill the stack EndBattle has just emptied.
    endsFrame = HandleBattleResult(game, event);
  }
  // Recorded with its changes, so a move confirmed in this frame is kept as an ActionTurn.
  flow.lastHandled = event;
  return endsFrame;
}

}  // namespace tsumiki
