// A battle file, against a party of two made in code.
#include "battle/battle_file.h"
#include "board/board.h"
#include "fuzz_check.h"
#include "fuzz_game.h"
#include "party/character.h"
#include "records/game.h"

// Loads the input as battle 3 and, if the loader accepts it, checks the ranges and enemy placement
// left in the party and board. The Game comes by reference from FuzzGame, so the party is filled
// in only while partyCount is 0.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace tsumiki;
  Game& game = fuzz::FuzzGame();
  fuzz::ForgetWarnings(game);
  Party& party = game.party;
  if (party.partyCount == 0) {
    for (int i = 0; i < 2; ++i) {
      CharacterSheet& sheet = party.partySheets[static_cast<std::size_t>(i)];
      sheet.name = i == 0 ? "leader" : "second";
      sheet.attributes = {10, 10, 10, 20, 10, 10, 10, 20, 10};
      sheet.skills = {0, 15};
    }
    party.partyCount = 2;
  }
  std::string name = BattleFileName(3);
  bool fought = LoadBattleFromBytes(game, 3, fuzz::Bytes(data, size), name);
  if (fought) {
    FUZZ_REQUIRE(party.enemyCount >= 1 && party.enemyCount <= kMaxSideSize);
    FUZZ_REQUIRE(party.battleNumber == 3);
    for (int cell = 0; cell < kBoardCells; ++cell)
      FUZZ_REQUIRE(game.board.heights[cell] >= 0 && game.board.heights[cell] <= 3);
    // Enemy j must stand at column j of row 0, so three enemies take columns 0, 1 and 2.
    for (int j = 0; j < party.enemyCount; ++j) {
      const Combatant& enemy = party.enemyCombatants[static_cast<std::size_t>(j)];
      FUZZ_REQUIRE(enemy.column == j && enemy.row == 0);
      for (std::int32_t skill : enemy.skills)
        FUZZ_REQUIRE(skill >= 0 && skill < 16);
    }
    ReleaseEnemyImages(game);
  }
  for (const Diagnostic& d : game.warnings.All())
    FUZZ_REQUIRE(d.file == name && d.line >= 0);
  return 0;
}
