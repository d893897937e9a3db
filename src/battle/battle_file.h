// Battle files: the board's heights, the enemies, and the party lined up against them.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace tsumiki {

struct Game;
struct BattlePlaces;

// Why a battle cannot be fought, and where in its file the loader stopped (0 when the problem is
// not at a place of the file).
struct BattleRefusal {
  std::string reason;
  int line = 0;
  int column = 0;
};

// Loads battle N; false when it cannot be fought: no file, a grid that ends early, no enemy, or an
// empty party. The reason goes to refusal when given, else into a warning. A refused battle
// changes nothing of the game but its warnings. With places, also where the enemies' values stand,
// as far as the file was read, fought or refused.
bool LoadBattle(Game& game, std::int32_t battleNumber, BattleRefusal* refusal = nullptr,
                BattlePlaces* places = nullptr);
bool LoadBattleFromBytes(Game& game, std::int32_t battleNumber, std::string_view bytes,
                         std::string_view fileName, BattleRefusal* refusal = nullptr,
                         BattlePlaces* places = nullptr);
void ReleaseEnemyImages(Game& game);
std::string BattleFileName(std::int32_t battleNumber);

}  // namespace tsumiki
