// The conversation runtime: advancing, menus, flag conditions, and the scenes that walk the hero.
#pragma once

#include "conversation/scenario.h"

namespace tsumiki {

struct Game;

// The frame logic of GameState 1 and 2; true when the frame ends at once.
bool UpdateDialogue(Game& game);
bool UpdateScene(Game& game);

}  // namespace tsumiki
