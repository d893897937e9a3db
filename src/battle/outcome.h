// The end of a battle: the result message, the record of a win, the banner and the way back.
#pragma once

namespace tsumiki {

struct Game;
struct BattleEvent;

// A popped WinEvent or LoseEvent with no message pending: announces the result, counts the banner's
// frames and puts the entry back, leaving `event` with its new values; true when the frame ends at once.
bool HandleBattleResult(Game& game, BattleEvent& event);
// Discards the pending messages, empties the stack and returns to the field or the all-clear screen.
void EndBattle(Game& game);

}  // namespace tsumiki
