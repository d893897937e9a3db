// The game on the headless kit with the keys of every frame chosen by a function of the state the
// previous frame left: the player of the sample game's tests and of the checker's balance report.
// The keys it chose are kept, so that tsumiki-run can replay them as an input script.
#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "kit/kit.h"
#include "records/game.h"

namespace tsumiki {

// Key sets as the input script names them: bit i is kScriptKeys[i].
namespace KeyBit {
constexpr std::uint32_t Escape = 1u << 0;
constexpr std::uint32_t One = 1u << 1;
constexpr std::uint32_t Two = 1u << 2;
constexpr std::uint32_t Enter = 1u << 3;
constexpr std::uint32_t Up = 1u << 5;
constexpr std::uint32_t Down = 1u << 6;
constexpr std::uint32_t Left = 1u << 7;
constexpr std::uint32_t Right = 1u << 8;
}  // namespace KeyBit

// "COUNT KEYS" lines for tsumiki-run, one per run of equal frames.
std::string InputScriptText(const std::vector<std::uint32_t>& keysByFrame);

class AutoPlayer {
 public:
  // keys(game, frame, keys of the previous frame) -> keys of this frame (frame 1 gets none).
  using Chooser = std::function<std::uint32_t(const Game&, int, std::uint32_t)>;

  AutoPlayer(const std::filesystem::path& folder, Chooser chooser);
  // Ends the kit without writing the progress file: a player that has not called Exit leaves
  // the folder as it found it.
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

}  // namespace tsumiki
