// The dialogue window over the field: portrait, speaker, text and the choice menu.
#pragma once

namespace tsumiki {

struct Game;

void DrawDialogueWindow(const Game& game);

}  // namespace tsumiki
