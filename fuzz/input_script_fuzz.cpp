// The runner's input script: a script that parses answers for every frame, consistently.
#include <algorithm>

#include "fuzz_check.h"
#include "fuzz_game.h"
#include "run/input_script.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace tsumiki;
  ScriptError error;
  std::optional<InputScript> script = ParseInputScript(fuzz::Bytes(data, size), error);
  if (!script) {
    FUZZ_REQUIRE(error.line >= 1 && !error.reason.empty());
    return 0;
  }
  std::int32_t frames = script->FrameCount();
  FUZZ_REQUIRE(frames >= 0);
  // The first frames, the last ones and the first frame after the end.
  auto look = [&](int frame) {
    FrameInput input = script->InputFor(frame);
    std::vector<std::string_view> names = script->KeyNamesFor(frame);
    FUZZ_REQUIRE(names.size() == input.heldKeys.size() + (input.close ? 1 : 0));
    if (frame > frames) FUZZ_REQUIRE(names.empty());
    // A recording's clock, counted on from its last "@", stays a 31-bit reading.
    if (input.clock) FUZZ_REQUIRE(*input.clock >= 0);
  };
  for (int frame = 1; frame <= std::min(frames, 200); ++frame)
    look(frame);
  // Counted in 64 bits: the last frame may be 2147483647 itself.
  for (std::int64_t frame = std::max<std::int64_t>(1, frames - 5); frame <= frames; ++frame)
    look(static_cast<int>(frame));
  if (frames < 2147483647) look(frames + 1);
  return 0;
}
