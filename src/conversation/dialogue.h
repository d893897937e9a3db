// The conversation runtime: advancing, menus, flag conditions, and the scenes that walk the hero.
#pragma once

#include "conversation/scenario.h"

namespace tsumiki {

struct Game;

// The frame logic of GameState::Dialogue and GameState::Scene; true when the frame ends at once.
bool UpdateDialogue(Game& game);
bool UpdateScene(Game& game);

}  // namespace tsumiki
