// The roster and the character sheet files of the party.
#pragma once

#include <string>
#include <string_view>

namespace tsumiki {

struct Game;

constexpr const char* kRosterFile = "data\\charactersheet\\first.txt";

void LoadPartySheets(Game& game);
std::string SheetFileName(std::string_view key);

}  // namespace tsumiki
