// The roster and the character sheet files of the party.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace tsumiki {

struct Game;
struct CharacterSheet;
class Diagnostics;

constexpr const char* kRosterFile = "data\\charactersheet\\first.txt";

// Reads the roster and every sheet it names into partySheets and partyCount. A member counts once
// its key has been read; a sheet that is missing or ends early keeps start values where it stops.
void LoadPartySheets(Game& game);
// The sheet keys of a roster in roster order, at most five.
std::vector<std::string> ParseRoster(Diagnostics& warnings, std::string_view bytes,
                                     std::string_view fileName);
// One sheet file into sheet, loading its three pictures; what could not be read keeps its value.
void ParseCharacterSheet(Game& game, CharacterSheet& sheet, std::string_view bytes,
                         std::string_view fileName);
std::string SheetFileName(std::string_view key);
std::string SpritePictureName(std::string_view baseName);
std::string FacePictureName(std::string_view baseName);
std::string CutInPictureName(std::string_view baseName);

}  // namespace tsumiki
