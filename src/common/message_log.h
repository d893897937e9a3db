// The one-line reports of a battle, shown two at a time at the player's pace.
#pragma once

#include <cstdint>
#include <string>

#include "records/message_log.h"

namespace tsumiki {

struct Game;

void AddMessage(Game& game, std::string line);
void ShowNextMessage(Game& game);
void DiscardMessage(Game& game);
std::uint32_t PendingMessageCount(const Game& game);
// DrawMessageLog, the two visible lines on the battle screen: common/message_log_view.h.

}  // namespace tsumiki
