// One character sheet alone.
#include "fuzz_check.h"
#include "fuzz_game.h"
#include "party/character.h"
#include "party/roster.h"
#include "records/game.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace tsumiki;
  Game& game = fuzz::FuzzGame();
  fuzz::ForgetWarnings(game);
  CharacterSheet sheet;
  const char* name = "data\\charactersheet\\fuzz-save.txt";
  ParseCharacterSheet(game, sheet, fuzz::Bytes(data, size), name);
  for (std::int32_t skill : sheet.skills)
    FUZZ_REQUIRE(skill >= 0 && skill < 16);
  for (const Diagnostic& d : game.warnings.All())
    FUZZ_REQUIRE(d.file == name && d.line >= 0);
  // The pictures belong to the sheet; a sheet thrown away gives them back.
  for (int image : {sheet.spriteImage, sheet.faceImage, sheet.cutInImage})
    if (image > 0) game.kit.ReleaseImage(image, 0);
  return 0;
}
