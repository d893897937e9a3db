// The roster and a character sheet together: the first byte of an input is the length of the
// roster part, the rest (after the roster) is the sheet read for every key the roster names.
#include <algorithm>

#include "fuzz_check.h"
#include "fuzz_game.h"
#include "party/character.h"
#include "party/roster.h"
#include "records/game.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace tsumiki;
  if (size == 0) return 0;
  Game& game = fuzz::FuzzGame();
  fuzz::ForgetWarnings(game);
  std::string_view input = fuzz::Bytes(data + 1, size - 1);
  std::size_t rosterBytes = std::min<std::size_t>(data[0], input.size());
  std::string_view roster = input.substr(0, rosterBytes);
  std::string_view sheetText = input.substr(rosterBytes);

  std::vector<std::string> keys = ParseRoster(game.warnings, roster, kRosterFile);
  FUZZ_REQUIRE(keys.size() <= static_cast<std::size_t>(kMaxSideSize));
  Party& party = game.party;
  for (std::size_t i = 0; i < keys.size(); ++i) {
    // A key is empty only when it was made of NUL bytes, which are left out with a warning.
    FUZZ_REQUIRE(!keys[i].empty() || !game.warnings.All().empty());
    party.partySheets[i] = CharacterSheet{};
    ParseCharacterSheet(game, party.partySheets[i], sheetText, SheetFileName(keys[i]));
    for (std::int32_t skill : party.partySheets[i].skills)
      FUZZ_REQUIRE(skill >= 0 && skill < 16);
  }
  party.partyCount = static_cast<std::int32_t>(keys.size());
  for (const Diagnostic& d : game.warnings.All())
    FUZZ_REQUIRE(d.line >= 0);
  return 0;
}
