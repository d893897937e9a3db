// A text drawn fitted to its place (app/text_fit.h).
#pragma once

#include <string_view>

#include "common/text_places.h"
#include "kit/kit.h"

namespace tsumiki {

struct Game;

// Draws text at (x, y) in the default font, fitted to place. With no translation loaded every text
// is the original and is drawn on one line, exactly as the screens always draw it.
void DrawPlacedText(const Game& game, const TextPlace& place, int x, int y, std::string_view text,
                    Color color);

}  // namespace tsumiki
