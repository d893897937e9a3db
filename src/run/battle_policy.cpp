#include "run/battle_policy.h"

#include <algorithm>
#include <cstdlib>
#include <deque>
#include <tuple>

#include "battle/turn_flow.h"
#include "common/event_queue.h"
#include "common/message_log.h"
#include "party/character.h"
#include "records/game_state.h"
#include "run/auto_player.h"

namespace tsumiki {
namespace {

bool Open(const Game& game, int column, int row) {
  return column >= 0 && column < kBoardSize && row >= 0 && row < kBoardSize &&
         game.board.moveGrid[CellIndex(column, row)] == 1;
}

constexpr int kSteps[4][2] = {{0, -1}, {0, 1}, {-1, 0}, {1, 0}};  // up, down, left, right
constexpr std::uint32_t kArrows[4] = {KeyBit::Up, KeyBit::Down, KeyBit::Left, KeyBit::Right};

// Cells reachable from `from` through open cells, nearest first; `first` is the first step of
// the way to each of them (-1 for `from` itself, -2 for a cell not reached).
struct Reach {
  std::vector<BoardCell> order;
  int first[kBoardCells];
};

Reach Search(const Game& game, BoardCell from) {
  Reach reach;
  std::fill(std::begin(reach.first), std::end(reach.first), -2);
  std::deque<BoardCell> queue{from};
  reach.first[CellIndex(from.column, from.row)] = -1;
  while (!queue.empty()) {
    BoardCell cell = queue.front();
    queue.pop_front();
    reach.order.push_back(cell);
    for (int d = 0; d < 4; ++d) {
      int column = cell.column + kSteps[d][0];
      int row = cell.row + kSteps[d][1];
      if (!Open(game, column, row) || reach.first[CellIndex(column, row)] != -2) continue;
      int parentFirst = reach.first[CellIndex(cell.column, cell.row)];
      reach.first[CellIndex(column, row)] = parentFirst == -1 ? d : parentFirst;
      queue.push_back({column, row});
    }
  }
  return reach;
}

// For every cell, the cost of walking from it to a cell from which a skill of this reach strikes
// the target (0 on such a cell): a step costs 1 and each step of height climbed 2 more, as the
// movement range counts them. The combatants in the way are not counted.
void WalkCosts(const Game& game, const Combatant& target, int reach, int cost[kBoardCells]) {
  const std::int32_t* heights = game.board.heights;
  int targetHeight = heights[CellIndex(target.column, target.row)];
  for (int row = 0; row < kBoardSize; ++row)
    for (int column = 0; column < kBoardSize; ++column) {
      bool strikes = std::abs(column - target.column) <= reach && std::abs(row - target.row) <= reach &&
                     heights[CellIndex(column, row)] >= targetHeight;
      cost[CellIndex(column, row)] = strikes ? 0 : kUnreached;
    }
  // Relaxed until nothing changes: a hundred cells settle in a few passes.
  for (bool changed = true; changed;) {
    changed = false;
    for (int row = 0; row < kBoardSize; ++row)
      for (int column = 0; column < kBoardSize; ++column) {
        int index = CellIndex(column, row);
        for (const auto& step : kSteps) {
          int nextColumn = column + step[0];
          int nextRow = row + step[1];
          if (nextColumn < 0 || nextColumn >= kBoardSize || nextRow < 0 || nextRow >= kBoardSize) continue;
          int next = CellIndex(nextColumn, nextRow);
          if (cost[next] == kUnreached) continue;
          int climb = std::max(0, heights[next] - heights[index]);
          int through = cost[next] + 1 + 2 * climb;
          if (through < cost[index]) {
            cost[index] = through;
            changed = true;
          }
        }
      }
  }
}

// The key the policy wants pressed now, and how long it waits before pressing it.
struct Wanted {
  std::uint32_t key = 0;
  int delay = 0;
};

}  // namespace

BoardCell PolicyDestination(const Game& game, int number) {
  const Combatant& self = CombatantByNumber(game, number);
  BoardCell here{self.column, self.row};
  if (self.skills.empty()) return here;
  std::uint32_t position =
      static_cast<std::uint32_t>(game.battle.roundCounter) % static_cast<std::uint32_t>(self.skills.size());
  std::int32_t skill = self.skills[position];
  std::int32_t range = 0;
  if (skill >= 0 && static_cast<std::size_t>(skill) < game.skillDefinitions.size() &&
      !game.skillDefinitions[static_cast<std::size_t>(skill)].effects.empty())
    range = game.skillDefinitions[static_cast<std::size_t>(skill)].effects[0].range;
  const Combatant& target = range > 0 ? game.party.partyCombatants[0] : game.party.enemyCombatants[0];
  int reach = range == 0 ? 1 : std::abs(range);

  int cost[kBoardCells];
  WalkCosts(game, target, reach, cost);
  Reach options = Search(game, here);
  BoardCell best = here;
  std::tuple<int, int, int> bestKey{kUnreached, 0, 0};
  for (std::size_t i = 0; i < options.order.size(); ++i) {
    BoardCell cell = options.order[i];
    int index = CellIndex(cell.column, cell.row);
    std::tuple<int, int, int> key{cost[index], -game.board.heights[index], static_cast<int>(i)};
    if (key < bestKey) {
      bestKey = key;
      best = cell;
    }
  }
  return best;
}

BattlePolicy::BattlePolicy(PolicyPace pace, DestinationRule destination)
    : pace_(pace), destination_(std::move(destination)) {}

std::uint32_t BattlePolicy::Keys(const Game& game, std::uint32_t previous) {
  Wanted want;
  if (game.gameState == GameState::Battle && !game.battle.stack.empty()) {
    const BattleEvent& top = game.battle.stack.back();
    bool playing = top.kind == BattleEventKind::EffectEvent || top.kind == BattleEventKind::VersusEvent;
    bool result = top.kind == BattleEventKind::WinEvent || top.kind == BattleEventKind::LoseEvent;
    if (playing) {
      // Effects and the versus screen run by themselves.
    } else if (PendingMessageCount(game) > 0) {
      want = {KeyBit::Enter, pace_.readingFrames};
    } else if (result) {
      if (top.BannerFrame() == 0) want = {KeyBit::Enter, pace_.readingFrames};
    } else if (top.kind == BattleEventKind::MoveTurn && IsPartyMember(game, top.TurnCombatant()) &&
               game.board.rangeReady) {
      BoardCell destination = destination_ ? destination_(game, top.TurnCombatant())
                                           : PolicyDestination(game, top.TurnCombatant());
      BoardCell cursor{top.column, top.row};
      int first = -1;
      if (destination.column != cursor.column || destination.row != cursor.row) {
        // A destination the cursor cannot reach (it never happens while the range holds) is
        // given up: -2 confirms where the cursor is.
        first = Search(game, cursor).first[CellIndex(destination.column, destination.row)];
      }
      const Combatant& unit = CombatantByNumber(game, top.TurnCombatant());
      bool turnBegins = cursor.column == unit.column && cursor.row == unit.row;
      want = {first >= 0 ? kArrows[first] : KeyBit::Enter,
              pace_.keyFrames + (turnBegins ? pace_.thinkingFrames : 0)};
    }
  }
  if (want.key == 0) {
    waited_ = 0;
    return 0;
  }
  // A key held in the frame before is let go first, so that every press is a new one.
  if (previous & want.key) return 0;
  if (waited_ < want.delay) {
    ++waited_;
    return 0;
  }
  waited_ = 0;
  return want.key;
}

BattleOutcome PlayBattle(const std::filesystem::path& folder, const BattlePlay& play) {
  BattleOutcome outcome;
  BattlePolicy policy(play.pace, play.destination);
  AutoPlayer player(folder, [&policy](const Game& game, int, std::uint32_t previous) {
    return policy.Keys(game, previous);
  });
  outcome.started = player.Started();
  if (!outcome.started) return outcome;
  Game& game = player.State();
  game.battle.roundCounter = play.roundCounter;
  PushEvent(game, kStartBattle, play.number);

  // The combatants as the deciding action left them, before the banner and the end; or as they
  // stand when the frame limit comes first.
  auto takeStock = [&outcome](const Game& g) {
    for (int i = 0; i < g.party.partyCount; ++i) {
      const Combatant& member = g.party.partyCombatants[static_cast<std::size_t>(i)];
      std::int32_t left = std::max(0, EffectiveValue(member, Attribute::Vitality));
      std::int32_t full = member.attributes[Attribute::Vitality];
      if (!Stands(member)) ++outcome.membersFelled;
      outcome.partyVitality += left;
      outcome.partyFullVitality += full;
      if (i == 0) {
        outcome.leaderVitality = left;
        outcome.leaderFullVitality = full;
      }
    }
  };
  int beganAt = 0;
  bool resultSeen = false;
  outcome.ended = player.RunUntil(
      [&](const Game& g) {
        if (g.gameState == GameState::Battle && beganAt == 0) beganAt = player.FramesRun();
        if (beganAt == 0) return true;  // the battle was refused in its first frame
        if (!resultSeen && !g.battle.stack.empty()) {
          const BattleEvent& top = g.battle.stack.back();
          if (top.kind == BattleEventKind::WinEvent || top.kind == BattleEventKind::LoseEvent) {
            resultSeen = true;
            outcome.won = top.kind == BattleEventKind::WinEvent;
            takeStock(g);
          }
        }
        return g.gameState != GameState::Battle;
      },
      play.frameLimit);
  if (beganAt > 0 && !resultSeen) takeStock(game);
  outcome.began = beganAt > 0;
  outcome.ended = outcome.ended && outcome.began && resultSeen;
  if (outcome.began) outcome.frames = player.FramesRun() - beganAt + 1;
  outcome.rounds = game.battle.roundCounter - play.roundCounter + 1;
  outcome.enemyLeader = game.party.enemyCombatants[0].name;
  outcome.keys = player.KeysByFrame();
  return outcome;
}

}  // namespace tsumiki
