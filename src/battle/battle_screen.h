// The battle frame: board, effects, range and cursor, status panel, messages and banners.
#pragma once

namespace tsumiki {

struct Game;

void DrawBattle(const Game& game);

// Decodes, once the start-up pictures are loaded, what the first frame of every battle draws of
// them: the versus screen's first frame of sparks and the party leader's cut-in. The frame a
// battle starts in then decodes only the enemies' pictures, and no later draw of these waits.
void DecodeVersusOpening(const Game& game);

}  // namespace tsumiki
