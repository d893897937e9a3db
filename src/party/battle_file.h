// Battle files: the board's heights, the enemies, and the party lined up against them.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace tsumiki {

struct Game;

// Loads battle N; false (with a warning) when it cannot be fought: no file, a grid that ends
// early, no enemy, or an empty party.
bool LoadBattle(Game& game, std::int32_t battleNumber);
bool LoadBattleFromBytes(Game& game, std::int32_t battleNumber, std::string_view bytes,
                         std::string_view fileName);
void ReleaseEnemyImages(Game& game);
std::string BattleFileName(std::int32_t battleNumber);

}  // namespace tsumiki
