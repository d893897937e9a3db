// The progress file: whatever is read, writing it back and reading that again gives the same list
// without a warning.
#include "common/diagnostics.h"
#include "fuzz_check.h"
#include "fuzz_game.h"
#include "progress/stage_progress.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace tsumiki;
  Diagnostics warnings;
  warnings.quiet = true;
  ClearList list = ParseStageProgress(fuzz::Bytes(data, size), kStageProgressFile, warnings);
  FUZZ_REQUIRE(list.size() <= size);
  std::string written = FormatStageProgress(list);
  Diagnostics again;
  again.quiet = true;
  FUZZ_REQUIRE(ParseStageProgress(written, kStageProgressFile, again) == list);
  FUZZ_REQUIRE(again.All().empty());
  return 0;
}
