#include "run/auto_player.h"

#include <iterator>

#include "app/main_loop.h"
#include "run/input_script.h"

namespace fs = std::filesystem;

namespace tsumiki {

std::string InputScriptText(const std::vector<std::uint32_t>& keysByFrame) {
  std::string text;
  std::size_t i = 0;
  while (i < keysByFrame.size()) {
    std::size_t j = i;
    while (j < keysByFrame.size() && keysByFrame[j] == keysByFrame[i])
      ++j;
    std::string names;
    for (std::size_t k = 0; k < std::size(kScriptKeys); ++k) {
      if ((keysByFrame[i] & (1u << k)) == 0) continue;
      if (!names.empty()) names += "+";
      names += kScriptKeys[k].name;
    }
    text += std::to_string(j - i) + " " + (names.empty() ? "-" : names) + "\n";
    i = j;
  }
  return text;
}

AutoPlayer::AutoPlayer(const fs::path& folder, Chooser chooser) : chooser_(std::move(chooser)) {
  KitOptions options;
  options.backend = KitBackend::Headless;
  options.gameFolder = folder;
  options.input = [this](int frame) { return Input(frame); };
  kit_ = std::make_unique<Kit>(std::move(options));
  game_ = std::make_unique<Game>(*kit_);
  started_ = StartUp(*game_) == StartUpResult::Ok;
  // Only Exit writes the progress file: a win along the way must not change the folder.
  game_->progress.saveOnChange = false;
}

// The game goes before the kit it draws with (members are destroyed in reverse order), and the
// kit's destructor shuts the kit down.
AutoPlayer::~AutoPlayer() = default;

FrameInput AutoPlayer::Input(int frame) {
  // The kit asks for a frame's keys when the frame before it has ended (for frame 1, at the end
  // of start-up), so the chooser sees the state that frame left behind.
  std::uint32_t previous = keys_.empty() ? 0 : keys_.back();
  std::uint32_t keys = frame <= 1 ? 0 : chooser_(*game_, frame, previous);
  keys_.resize(static_cast<std::size_t>(frame), 0);
  keys_[static_cast<std::size_t>(frame - 1)] = keys;
  FrameInput input;
  for (std::size_t k = 0; k < std::size(kScriptKeys); ++k)
    if (keys & (1u << k)) input.heldKeys.push_back(kScriptKeys[k].code);
  return input;
}

bool AutoPlayer::RunUntil(const std::function<bool(const Game&)>& done, int limit) {
  if (!started_ || exited_) return false;
  for (int i = 0; i < limit; ++i) {
    FrameResult result = RunFrame(*game_);
    framesRun_ += 1;
    if (done(*game_)) return true;
    if (result.Quits()) return false;
  }
  return false;
}

std::vector<std::uint32_t> AutoPlayer::KeysByFrame() const {
  std::vector<std::uint32_t> keys = keys_;
  keys.resize(static_cast<std::size_t>(framesRun_), 0);
  return keys;
}

void AutoPlayer::Exit() {
  if (exited_ || !started_) return;
  exited_ = true;
  ExitGame(*game_);
}

}  // namespace tsumiki
