// The battle frame: board, effects, range and cursor, status panel, messages and banners.
#pragma once

namespace tsumiki {

struct Game;

void DrawBattle(const Game& game);

// Decodes, once the start-up pictures are loaded, what the first frame of every battle draws of
// them: the versus screen's first frame of sparks and the party leader's cut-in. The frame a
// battle starts in then decodes only the enemies' pictures, and no later draw of these waits.
void DecodeVersusOpening(const Game& game);

// Spreads the decode of the win banner's sheet over the next `frames` frames, in which no banner
// can show: its frames lie side by side, so that its first frame needs every row of the sheet,
// more than a frame's time to decode at once. Made as a battle begins; a sheet decoded before is
// kept and costs nothing.
void DecodeWinSheetAhead(const Game& game, int frames);

}  // namespace tsumiki
