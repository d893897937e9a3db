// Helpers for the tests of the sample game: its assembled folder, a player that chooses keys
// frame by frame from the game's state (and records them as an input script for tsumiki-run),
// and the battle policy that wins every battle.
#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "app/game.h"
#include "kit/kit.h"

namespace tsumiki::testing {

// The game folder the build assembles next to the programs (data copied, pictures drawn), as a
// copy of this test program's own: other programs copy the assembled folder at the same time, so
// no test may write in it.
std::filesystem::path SampleGameFolder();
// A copy of the assembled folder in `into`, so that a run may write its progress file.
void CopySampleGame(const std::filesystem::path& into);

// Key sets as the input script names them: bit i is kScriptKeys[i].
namespace ScriptKey {
constexpr std::uint32_t Escape = 1u << 0;
constexpr std::uint32_t Enter = 1u << 3;
constexpr std::uint32_t Up = 1u << 5;
constexpr std::uint32_t Down = 1u << 6;
constexpr std::uint32_t Left = 1u << 7;
constexpr std::uint32_t Right = 1u << 8;
}  // namespace ScriptKey

// "COUNT KEYS" lines for tsumiki-run, one per run of equal frames.
std::string InputScriptText(const std::vector<std::uint32_t>& keysByFrame);

// The game on the headless kit, started on a folder, with the keys of every frame chosen by a
// function of the state the previous frame left (frame 1 gets no key).
class AutoPlayer {
 public:
  // keys(game, frame, keys of the previous frame) -> keys of this frame.
  using Chooser = std::function<std::uint32_t(const Game&, int, std::uint32_t)>;

  AutoPlayer(const std::filesystem::path& folder, Chooser chooser);
  ~AutoPlayer();
  AutoPlayer(const AutoPlayer&) = delete;
  AutoPlayer& operator=(const AutoPlayer&) = delete;

  bool Started() const { return started_; }
  Game& State() { return *game_; }
  // Runs frames until `done` holds after a frame, the game quits, or `limit` frames have run.
  // True when `done` was met.
  bool RunUntil(const std::function<bool(const Game&)>& done, int limit);
  // The orderly exit: writes the progress file.
  void Exit();
  int FramesRun() const { return framesRun_; }
  // The keys of every frame run, as the run's input script holds them.
  std::vector<std::uint32_t> KeysByFrame() const;

 private:
  FrameInput Input(int frame);

  Chooser chooser_;
  std::unique_ptr<Kit> kit_;
  std::unique_ptr<Game> game_;
  std::vector<std::uint32_t> keys_;  // keys_[f - 1]: the keys of frame f
  int framesRun_ = 0;
  bool started_ = false;
  bool exited_ = false;
};

// The battle policy: every party member walks to where this round's skill reaches the enemies'
// leader (or, for a skill on its own side, its own leader), climbing when the leader stands
// higher; Enter confirms and reads the messages. Keys are pressed and released, never held.
std::uint32_t BattleKeys(const Game& game, std::uint32_t previous);

// Where the policy sends party member `number` in its movement turn (the range must be built).
BoardCell PolicyDestination(const Game& game, int number);

// A new player's first minutes: walk to the sword master beside the start, talk, accept his
// battle (battle 1), win it with the battle policy, walk on two cells and leave with Escape.
struct Journey {
  enum class Step { WalkToTheMaster, Talk, Fight, WalkOn, Leave };
  static constexpr CellPoint kBesideTheMaster{32, 12};
  static constexpr float kWalkOnTo = 14;

  Step step = Step::WalkToTheMaster;
  std::uint32_t Keys(const Game& game, std::uint32_t previous);
};

}  // namespace tsumiki::testing
