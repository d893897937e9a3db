// A simple deterministic way of playing a battle, and one battle played with it from start to
// result on the headless kit: what the sample game's tests replay through tsumiki-run, and what
// tsumiki-check --balance reports for every battle of a game folder.
#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "board/board.h"
#include "records/game.h"

namespace tsumiki {

// How quickly the policy presses its keys. It changes how many frames a battle takes, never how
// it ends: the game waits for every key it needs.
struct PolicyPace {
  int readingFrames = 0;   // frames a message (or the result) is on screen before the Enter that moves on
  int keyFrames = 0;       // frames between two cursor keys, and before the Enter that confirms a move
  int thinkingFrames = 0;  // frames more before the first key of a party member's movement turn
};
// Every key as soon as the game takes it (a key is let go for a frame before it is pressed again).
constexpr PolicyPace kFastestPace{0, 0, 0};
// A player who knows the game: half a second for each message, about six keys a second, and
// a second's look at the board before each move.
constexpr PolicyPace kPlayerPace{30, 9, 60};

// Where a party member stands in its movement turn, given the game with its range built.
using DestinationRule = std::function<BoardCell(const Game& game, int number)>;

// The policy: every party member walks to where this round's skill reaches the enemies' leader
// (or, for a skill on its own side, its own leader), climbing when the leader stands higher;
// Enter confirms the move and reads the messages. Keys are pressed and released, never held.
class BattlePolicy {
 public:
  explicit BattlePolicy(PolicyPace pace = kFastestPace, DestinationRule destination = {});
  // The keys of the next frame, from the state the last frame left and the keys it held.
  std::uint32_t Keys(const Game& game, std::uint32_t previous);

 private:
  PolicyPace pace_;
  DestinationRule destination_;
  int waited_ = 0;  // frames the key now wanted has been wanted
};

// Where the policy sends party member `number` in its movement turn (the range must be built).
BoardCell PolicyDestination(const Game& game, int number);

struct BattlePlay {
  std::int32_t number = 0;
  std::int32_t roundCounter = 0;  // the round counter when the battle starts
  PolicyPace pace = kFastestPace;
  DestinationRule destination;  // empty: PolicyDestination
  int frameLimit = 60000;
};

struct BattleOutcome {
  bool started = false;  // the game started on the folder
  bool began = false;    // the battle was fought: its file loaded
  bool ended = false;    // a leader fell and the game left the battle within the frame limit
  bool won = false;
  std::int32_t rounds = 0;          // rounds begun, the first included
  int frames = 0;                   // from the frame the battle began to the one that left it, both included
  int membersFelled = 0;            // party members down when the result came
  std::int32_t leaderVitality = 0;  // the party leader's effective vitality then, at least 0
  std::int32_t leaderFullVitality = 0;  // its vitality attribute
  std::int32_t partyVitality = 0;       // the same, summed over the party
  std::int32_t partyFullVitality = 0;
  std::string enemyLeader;
  std::vector<std::uint32_t> keys;  // the input script of the whole run, frame 1 first
};

// Plays battle play.number on the game folder, from start-up with the battle queued before the
// first frame (as tsumiki-run --battle does). Nothing is written to the folder.
BattleOutcome PlayBattle(const std::filesystem::path& folder, const BattlePlay& play);

}  // namespace tsumiki
