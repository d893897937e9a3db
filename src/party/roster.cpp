/*
 * Turns the roster file into the party: the roster lists sheet keys, a key names one sheet file,
 * and the text of that sheet fills the party slot at the key's position. LoadPartySheets reads the
 * files and hands their bytes to ParseRoster and then ParseCharacterSheet, which take values in
 * file order through a Tokenizer. A sheet file that cannot be read becomes a warning, and loading
 * goes on with the next key.
 */
#include "party/roster.h"

#include <cstdint>
#include <limits>

#include "common/tokenizer.h"
#include "kit/files.h"
#include "party/character.h"
#include "party/skill_list.h"
#include "records/game.h"
#include "records/source_places.h"

namespace tsumiki {

std::string SheetFileName(std::string_view key) {
  return "data\\charactersheet\\" + std::string(key) + "-save.txt";
}

std::vector<std::string> ParseRoster(Diagnostics& warnings, std::string_view bytes,
                                     std::string_view fileName) {
  Tokenizer in(bytes, std::string(fileName), warnings);
  std::vector<std::string> keys;
  std::int32_t count = 0;
  if (!in.ReadInt(count, "the number of party members")) return keys;
  if (count < 0) {
    in.Warn("a negative number of party members gives an empty party", "0 to 5");
    return keys;
  }
  // LoadPartySheets indexes partySheets by key position without a check of its own, so this cap is
  // what bounds its loop.
  if (count > kMaxSideSize) {
    in.Warn(std::to_string(count) + " party members are more than the party holds; the first 5 are kept",
            "0 to 5");
    count = kMaxSideSize;
  }
  for (std::int32_t i = 0; i < count; ++i) {
    std::string key;
    // A roster that ends early keeps the keys already read: a count of 4 before only two words
    // gives a party of two.
    if (!in.ReadWord(key, kNameBytes, "a sheet key")) break;
    keys.push_back(std::move(key));
  }
  return keys;
}

void ParseCharacterSheet(Game& game, CharacterSheet& sheet, std::string_view bytes, std::string_view fileName,
                         SheetPlaces* places) {
  Tokenizer in(bytes, std::string(fileName), game.warnings);
  std::string baseName;
  if (!in.ReadWord(baseName, kNameBytes, "the image base name")) return;
  if (places != nullptr) RecordBaseName(in, baseName, *places);
  // The pictures are loaded before the display name is read, so a sheet that ends after its first
  // word still has them.
  sheet.spriteImage = game.kit.LoadImageFile(SpritePictureName(baseName), 0);
  sheet.faceImage = game.kit.LoadImageFile(FacePictureName(baseName), 0);
  sheet.cutInImage = game.kit.LoadImageFile(CutInPictureName(baseName), 0);
  if (!in.ReadWord(sheet.name, kNameBytes, "the display name")) return;
  if (places != nullptr) places->name = {sheet.name, in.At()};
  sheet.nameFile = std::string(fileName);
  for (int i = 0; i < kAttributeCount; ++i) {
    if (!in.ReadInt(sheet.attributes[static_cast<std::size_t>(i)], "an attribute")) return;
    if (places != nullptr) RecordAttribute(in, i, sheet.attributes[static_cast<std::size_t>(i)], *places);
  }
  std::int32_t reversedModifier = 0;
  if (!in.ReadInt(reversedModifier, "the vitality modifier")) return;
  if (reversedModifier == std::numeric_limits<std::int32_t>::min()) {
    // Its negation does not fit 32 bits.
    in.Warn("the vitality modifier -2147483648 cannot be negated and counts as -2147483647");
    reversedModifier = -std::numeric_limits<std::int32_t>::max();
  }
  // The file holds the modifier with the opposite sign: 3 in the file is stored as -3. The largest
  // result is 2147483647, from -2147483647.
  sheet.vitalityModifier = -reversedModifier;
  if (!in.ReadInt(sheet.spareValue, "the spare value")) return;
  ReadSkillList(in, sheet.skills, places);
  if (!in.Failed() && !in.AtEnd()) in.Warn("text after the skill list is ignored");
}

void LoadPartySheets(Game& game, PartyPlaces* places) {
  const GameRoot& folder = game.kit.Root();
  FileRead roster = ReadGameFile(folder, kRosterFile);
  // Without a readable roster the party is left alone: partySheets and partyCount keep what they
  // held.
  if (roster.status != FileStatus::Ok) {
    game.warnings.Warn(kRosterFile, 0, 0, std::string("the roster cannot be read: ") + FileProblem(roster),
                       "the list of party members");
    return;
  }
  std::vector<std::string> keys = ParseRoster(game.warnings, roster.bytes, kRosterFile);
  for (std::size_t i = 0; i < keys.size(); ++i) {
    CharacterSheet& sheet = game.party.partySheets[i];
    // The slot is cleared first because ParseCharacterSheet leaves unread fields untouched and
    // ReadSkillList appends; without this, loading again would keep old values and list the skills
    // twice.
    sheet = CharacterSheet{};
    std::string sheetName = SheetFileName(keys[i]);
    FileRead file = ReadGameFile(folder, sheetName);
    PartyPlaces::Member* member = nullptr;
    if (places != nullptr) {
      // An entry is added for an unreadable sheet too, so the entries stay in step with the keys.
      member = &places->members.emplace_back();
      member->sheetFile = sheetName;
      member->sheetRead = file.status == FileStatus::Ok;
    }
    if (file.status != FileStatus::Ok) {
      game.warnings.Warn(sheetName, 0, 0,
                         std::string("the character sheet cannot be read: ") + FileProblem(file),
                         "the sheet of party member '" + keys[i] + "'");
    } else {
      ParseCharacterSheet(game, sheet, file.bytes, sheetName, member != nullptr ? &member->sheet : nullptr);
    }
  }
  game.party.partyCount = static_cast<std::int32_t>(keys.size());
}

}  // namespace tsumiki
