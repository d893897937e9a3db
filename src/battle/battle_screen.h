// The battle frame: board, effects, range and cursor, status panel, messages and banners.
#pragma once

#include <cstdint>
#include <string>

namespace tsumiki {

struct Game;

void DrawBattle(const Game& game);
// The file of effect sheet N: a strip of 120 x 120 frames.
std::string EffectSheetName(std::int32_t number);

}  // namespace tsumiki
