// One skill file.
#include "fuzz_check.h"
#include "fuzz_game.h"
#include "party/character.h"
#include "party/skills.h"
#include "records/game.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace tsumiki;
  Game& game = fuzz::FuzzGame();
  fuzz::ForgetWarnings(game);
  // Kept in a variable because the warnings are compared with the same name after parsing.
  std::string name = SkillFileName(15);
  // The definition is a local result, checked here directly without being looked up by its id.
  SkillDefinition skill = ParseSkillDefinition(game, fuzz::Bytes(data, size), name);
  // Action resolution indexes the nine attributes with these.
  FUZZ_REQUIRE(skill.attribute >= 0 && skill.attribute < kAttributeCount);
  for (const SkillEffect& effect : skill.effects)
    FUZZ_REQUIRE(effect.targetAttribute >= 0 && effect.targetAttribute < kAttributeCount);
  for (const Diagnostic& d : game.warnings.All())
    FUZZ_REQUIRE(d.file == name && d.line >= 0);
  return 0;
}
