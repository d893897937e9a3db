// The roster and the character sheet files of the party.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "common/file_names.h"

namespace tsumiki {

struct Game;
struct CharacterSheet;
class Diagnostics;
struct PartyPlaces;
struct SheetPlaces;

constexpr const char* kRosterFile = "data\\charactersheet\\first.txt";

// Reads the roster and every sheet it names into partySheets and partyCount. A member counts once
// its key has been read; a sheet that is missing or ends early keeps start values where it stops.
// With places, also where each sheet's values stand.
void LoadPartySheets(Game& game, PartyPlaces* places = nullptr);
// The sheet keys of a roster in roster order, at most five.
std::vector<std::string> ParseRoster(Diagnostics& warnings, std::string_view bytes,
                                     std::string_view fileName);
// One sheet file into sheet, loading its three pictures; what could not be read keeps its value.
void ParseCharacterSheet(Game& game, CharacterSheet& sheet, std::string_view bytes, std::string_view fileName,
                         SheetPlaces* places = nullptr);
std::string SheetFileName(std::string_view key);

}  // namespace tsumiki
