/*
 * Joins frames with the same keys into counted runs and writes each as a script line once a
 * differing frame or Finish ends it. AddFrame follows the clock by the same formula as the script
 * reader, so a reading that matches needs no mark.
 */
#include "run/recording.h"

#include "kit/kit.h"
#include "run/input_script.h"

namespace tsumiki {

void InputRecorder::AddFrame(std::uint32_t keyMask, bool close, std::optional<int> clockRead) {
  const std::int64_t frame = ++frames_;
  // Before any setting, frame 3 counts 1000 + 3 * 1000 / 60 = 1050, so a reading of 1050 adds
  // nothing and 1051 starts a run with "@1051".
  const std::int64_t counted = (clockBase_ + (frame - clockFrame_) * 1000 / 60) & kScriptClockMaximum;
  const bool setClock = clockRead && *clockRead != counted;
  // The close counts in the first frame of a run only, so a closing frame begins one.
  if (open_ && keyMask == keyMask_ && !close && !setClock) {
    ++count_;
    return;
  }
  // The finished run goes out before its fields are overwritten; on the first frame nothing is
  // open and nothing is written.
  WriteRun();
  open_ = true;
  count_ = 1;
  keyMask_ = keyMask;
  close_ = close;
  clock_.reset();
  if (setClock) {
    clock_ = *clockRead;
    clockFrame_ = frame;
    clockBase_ = *clockRead;
  }
}

void InputRecorder::Finish() {
  WriteRun();
  out_.flush();
}

void InputRecorder::WriteRun() {
  if (!open_) return;
  out_ << count_ << ' ' << ScriptKeysText(keyMask_, close_);
  if (clock_) out_ << " @" << *clock_;
  out_ << '\n';
  out_.flush();
  open_ = false;
}

std::uint32_t HeldScriptKeys(Kit& kit) {
  std::uint32_t mask = 0;
  for (std::size_t i = 0; i < std::size(kScriptKeys); ++i)
    if (kit.IsKeyDown(kScriptKeys[i].code)) mask |= 1u << i;
  return mask;
}

std::vector<std::string_view> ScriptKeyNames(std::uint32_t keyMask, bool close) {
  std::vector<std::string_view> names;
  for (std::size_t i = 0; i < std::size(kScriptKeys); ++i)
    if (keyMask & (1u << i)) names.push_back(kScriptKeys[i].name);
  if (close) names.push_back(kCloseName);
  return names;
}

std::string ScriptKeysText(std::uint32_t keyMask, bool close) {
  std::string text;
  for (std::string_view name : ScriptKeyNames(keyMask, close)) {
    if (!text.empty()) text += '+';
    text += name;
  }
  return text.empty() ? "-" : text;
}

}  // namespace tsumiki
