/*
 * Parses script text into runs of frames and answers what is held, closed and on the clock in a
 * given frame. ParseInputScript cuts the text into lines and fields, checks them, and hands each
 * good line to Append, which places the run right after the previous one. Runs therefore stay
 * contiguous and sorted by first frame, which RunAt's binary search relies on. InputFor and
 * KeyNamesFor both look a frame up through RunAt, and key mask bits follow the order of
 * kScriptKeys throughout.
 */
#include "run/input_script.h"

#include <algorithm>
#include <limits>

namespace tsumiki {
namespace {

constexpr std::size_t kScriptKeyCount = sizeof(kScriptKeys) / sizeof(kScriptKeys[0]);

bool IsBlank(char c) {
  return c == ' ' || c == '\t' || c == '\r' || c == '\v' || c == '\f';
}

// The fields are views into the line, so they hold only while the script's text does. Blanks at
// the end of a line leave start equal to i and add no field.
std::vector<std::string_view> SplitFields(std::string_view line) {
  std::vector<std::string_view> fields;
  std::size_t i = 0;
  while (i < line.size()) {
    while (i < line.size() && IsBlank(line[i]))
      ++i;
    std::size_t start = i;
    while (i < line.size() && !IsBlank(line[i]))
      ++i;
    if (i > start) fields.push_back(line.substr(start, i - start));
  }
  return fields;
}

std::string KnownNames() {
  std::string names;
  for (const ScriptKey& key : kScriptKeys)
    names += std::string(key.name) + ", ";
  return names + kCloseName;
}

// 'text', in quotes. Built piece by piece: GCC 12 warns (-Wrestrict, falsely) on
// "'" + std::string(text).
std::string Quoted(std::string_view text) {
  std::string quoted = "'";
  quoted += text;
  quoted += '\'';
  return quoted;
}

// Takes digits only, without a sign, and accepts 0, which the callers refuse themselves. The limit
// is tested at each digit, so the 64-bit value cannot overflow on a long text.
bool ParseCount(std::string_view text, std::int32_t& count) {
  if (text.empty()) return false;
  std::int64_t value = 0;
  for (char c : text) {
    if (c < '0' || c > '9') return false;
    value = value * 10 + (c - '0');
    if (value > std::numeric_limits<std::int32_t>::max()) return false;
  }
  count = static_cast<std::int32_t>(value);
  return true;
}

bool ParseKeys(std::string_view text, std::uint32_t& mask, bool& close, std::string& reason) {
  mask = 0;
  close = false;
  if (text == "-") return true;
  std::size_t start = 0;
  while (true) {
    std::size_t plus = text.find('+', start);
    std::string_view name =
        text.substr(start, plus == std::string_view::npos ? std::string_view::npos : plus - start);
    // A leading, doubled or trailing + ends up here: "Up+" leaves start at the end of the text,
    // where the last name is empty.
    if (name.empty()) {
      reason = "an empty key name in '" + std::string(text) + "' (names are joined with a single +)";
      return false;
    }
    bool found = false;
    for (std::size_t i = 0; i < kScriptKeyCount; ++i) {
      if (name == kScriptKeys[i].name) {
        // Naming a key twice sets the same bit again. "Up+Right" sets bits 5 and 8, a mask of 288.
        mask |= 1u << i;
        found = true;
      }
    }
    if (name == kCloseName) {
      close = true;
      found = true;
    }
    if (!found) {
      reason = "unknown key '" + std::string(name) + "' (known: " + KnownNames() + "; or - for none)";
      return false;
    }
    if (plus == std::string_view::npos) return true;
    start = plus + 1;
  }
}

}  // namespace

bool InputScript::Append(std::int32_t count, std::uint32_t keyMask, bool close,
                         std::optional<std::int32_t> clock) {
  // Compared by subtraction because frameCount_ + count could itself overflow.
  if (count > std::numeric_limits<std::int32_t>::max() - frameCount_) return false;
  ScriptRun run{frameCount_ + 1, count, keyMask, close};
  if (clock) {
    run.clockFrame = run.firstFrame;
    run.clockBase = *clock;
  } else if (!runs_.empty()) {
    // A run without its own clock copies the last setting, so InputFor needs only the one run to
    // work out the reading.
    run.clockFrame = runs_.back().clockFrame;
    run.clockBase = runs_.back().clockBase;
  }
  runs_.push_back(run);
  frameCount_ += count;
  return true;
}

// With runs of 3 and 2 frames, starting at 1 and 4, frame 3 finds the second run as the first that
// starts later and steps back to the first one; frame 4 finds the end and steps back to the
// second.
const ScriptRun* InputScript::RunAt(int frame) const {
  if (frame < 1 || frame > frameCount_) return nullptr;
  // The last run that starts at or before the frame.
  auto after = std::upper_bound(runs_.begin(), runs_.end(), frame,
                                [](int f, const ScriptRun& run) { return f < run.firstFrame; });
  if (after == runs_.begin()) return nullptr;
  return &*(after - 1);
}

FrameInput InputScript::InputFor(int frame) const {
  FrameInput input;
  // The clock of the frame, from its last setting: the whole frames since then times 1000/60,
  // dropping the fraction, as the headless clock counts from its start.
  const ScriptRun* last = frame > frameCount_ && !runs_.empty() ? &runs_.back() : RunAt(frame);
  if (last && last->clockBase >= 0) {
    // Widened before the multiplication, as since * 1000 passes a 32-bit int after about 2.1
    // million frames. With 5000 set at frame 10, frame 13 reads 5000 + 3 * 1000 / 60 = 5050; one
    // past the maximum, the mask wraps the reading round to 0.
    std::int64_t since = static_cast<std::int64_t>(frame) - last->clockFrame;
    input.clock = static_cast<int>((last->clockBase + since * 1000 / 60) & kScriptClockMaximum);
  }
  const ScriptRun* run = RunAt(frame);
  if (!run) return input;
  for (std::size_t i = 0; i < kScriptKeyCount; ++i) {
    if (run->keyMask & (1u << i)) input.heldKeys.push_back(kScriptKeys[i].code);
  }
  input.close = run->close && frame == run->firstFrame;
  return input;
}

std::vector<std::string_view> InputScript::KeyNamesFor(int frame) const {
  std::vector<std::string_view> names;
  const ScriptRun* run = RunAt(frame);
  if (!run) return names;
  for (std::size_t i = 0; i < kScriptKeyCount; ++i) {
    if (run->keyMask & (1u << i)) names.push_back(kScriptKeys[i].name);
  }
  if (run->close && frame == run->firstFrame) names.push_back(kCloseName);
  return names;
}

std::optional<InputScript> ParseInputScript(std::string_view text, ScriptError& error) {
  InputScript script;
  int lineNumber = 0;
  std::size_t at = 0;
  // Read as the data files are: a UTF-8 byte-order mark is skipped, and CR LF and a lone CR end a
  // line as LF does, so that a script saved by any editor gives the same frames.
  if (text.substr(0, 3) == "\xEF\xBB\xBF") at = 3;
  while (at < text.size()) {
    std::size_t end = text.find_first_of("\r\n", at);
    std::string_view line =
        text.substr(at, end == std::string_view::npos ? std::string_view::npos : end - at);
    at = end == std::string_view::npos ? text.size() : end + 1;
    // A CR LF pair is skipped as one line end, which keeps the reported line numbers right.
    if (end != std::string_view::npos && text[end] == '\r' && at < text.size() && text[at] == '\n') ++at;
    ++lineNumber;
    std::size_t hash = line.find('#');
    if (hash != std::string_view::npos) line = line.substr(0, hash);
    std::vector<std::string_view> fields = SplitFields(line);
    if (fields.empty()) continue;
    auto fail = [&](std::string reason) {
      error = ScriptError{lineNumber, std::move(reason)};
      return std::nullopt;
    };
    if (fields.size() == 1) return fail(Quoted(fields[0]) + " has no keys (write - for none)");
    std::int32_t count = 0;
    if (!ParseCount(fields[0], count) || count < 1) {
      return fail(Quoted(fields[0]) + " is not a frame count (a whole number from 1 to 2147483647)");
    }
    std::uint32_t mask = 0;
    bool close = false;
    std::string reason;
    if (!ParseKeys(fields[1], mask, close, reason)) return fail(reason);
    std::optional<std::int32_t> clock;
    if (fields.size() >= 3 && fields[2].front() == '@') {
      std::int32_t reading = 0;
      if (!ParseCount(fields[2].substr(1), reading) || reading < 1) {
        return fail(Quoted(fields[2]) + " is not a clock reading (@ and milliseconds from 1 to 2147483647)");
      }
      clock = reading;
    }
    // Without a clock the third field is already one too many: "10 Up Right" is refused at
    // 'Right'.
    std::size_t used = clock ? 3 : 2;
    if (fields.size() > used) {
      return fail(Quoted(fields[used]) +
                  " after the keys (one line is COUNT KEYS [@CLOCK]; join keys with +)");
    }
    if (!script.Append(count, mask, close, clock)) return fail("the script passes 2147483647 frames");
  }
  return script;
}

}  // namespace tsumiki
