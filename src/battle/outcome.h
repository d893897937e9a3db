// The end of a battle: the result message, the record of a win, the banner and the way back.
#pragma once

namespace tsumiki {

struct Game;
struct BattleEvent;

// A popped WinEvent or LoseEvent with no message pending; true when the frame ends at once.
bool HandleBattleResult(Game& game, BattleEvent event);
void EndBattle(Game& game);

}  // namespace tsumiki
