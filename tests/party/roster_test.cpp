// The roster and the character sheets: parsing, the files they name, and what a broken file leaves.
#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "common/diagnostics.h"
#include "kit/sjis.h"
#include "party/character.h"
#include "party/roster.h"
#include "records/game.h"
#include "support/sjis_text.h"
#include "support/test_game.h"

namespace tsumiki {
namespace {

using testing::Sjis;

// A match needs the whole recorded file name to equal the one given, and one match is enough; the
// wording and the number of the warnings play no part.
bool WarnedAbout(const Game& game, std::string_view file) {
  const std::vector<Diagnostic>& all = game.warnings.All();
  return std::any_of(all.begin(), all.end(), [&](const Diagnostic& d) { return d.file == file; });
}

// The first token is the count and the rest are keys. Reading stops at whichever comes first: the
// count, five keys or the end of the text. So "7 a b c d e f g" gives a to e and "3 a b" gives a
// and b, each with a warning. An unreadable or negative count gives no keys, even when keys follow
// it.
TEST(Roster, ParsesKeysInOrderAndRefusesWhatDoesNotFit) {
  struct Case {
    const char* what;
    const char* text;
    std::vector<std::string> keys;
    bool warns;
  };
  // Forty one-byte characters, nine more than the 31 that are kept.
  const std::string longKey(40, 'k');
  const Case cases[] = {
      {"two members", "2\nalice bob\n", {"alice", "bob"}, false},
      {"count 0 gives an empty party", "0\n", {}, false},
      {"keys on one line or many are the same", "3 a\n\tb\r\n c", {"a", "b", "c"}, false},
      {"a count above 5 keeps the first five", "7 a b c d e f g", {"a", "b", "c", "d", "e"}, true},
      {"a file that ends inside the list keeps the keys read", "3 a b", {"a", "b"}, true},
      {"an empty file reads no count", "", {}, true},
      {"a count that is not a number", "two a b", {}, true},
      {"a negative count", "-1 a", {}, true},
      {"a huge count over a short file stops at its end", "2147483647 a", {"a"}, true},
      {"Japanese keys are decoded", "1 勇者", {"勇者"}, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // A new collector for each case keeps one case's warning from counting for the next.
    Diagnostics warnings;
    warnings.quiet = true;
    // The literals are UTF-8 and the parser takes Shift-JIS bytes, so the text is encoded first;
    // the keys come back as UTF-8 and compare directly.
    std::vector<std::string> keys = ParseRoster(warnings, Sjis(c.text), kRosterFile);
    EXPECT_EQ(keys, c.keys);
    // Checked both ways: a good roster must stay silent and a damaged one must warn.
    EXPECT_EQ(!warnings.All().empty(), c.warns);
    for (const Diagnostic& d : warnings.All())
      EXPECT_EQ(d.file, kRosterFile);
  }
  // A key over 31 bytes is cut, never kept whole (it goes into a 32-byte buffer).
  Diagnostics warnings;
  warnings.quiet = true;
  // The long key is plain ASCII, which has the same bytes in Shift-JIS, so it needs no encoding.
  std::vector<std::string> keys = ParseRoster(warnings, "1 " + longKey, kRosterFile);
  ASSERT_EQ(keys.size(), 1u);
  EXPECT_EQ(keys[0], std::string(31, 'k'));
  EXPECT_FALSE(warnings.All().empty());
}

// The case rows fill these fields by position. An attribute list shorter than the array is padded
// with zeros, so {10, 11, 12} also demands zero in the six attributes the file did not reach.
struct SheetExpectation {
  std::string name;
  std::array<std::int32_t, kAttributeCount> attributes;
  std::int32_t vitalityModifier;
  std::int32_t spareValue;
  std::vector<std::int32_t> skills;
  bool warns;
};

// The tokens are the picture base name, display name, nine attributes, modifier, spare value,
// skill count and skill ids. In the first case "7 99 3 0 5 15" is thus modifier 7 stored as -7,
// spare value 99 and the three ids 0, 5 and 15. The count covers ids in the file, not ids kept: "4
// 16 3 -1 15" reads four and keeps 3 and 15.
TEST(CharacterSheet, ParsesEveryFieldInFileOrder) {
  struct Case {
    const char* what;
    const char* text;
    SheetExpectation expected;
  };
  // The nine values all differ, so swapped or shifted fields cannot pass. Index 3 is vitality and
  // index 7 is agility.
  const std::array<std::int32_t, kAttributeCount> attributes = {10, 11, 12, 30, 14, 15, 16, 45, 18};
  const Case cases[] = {
      {"a full sheet; the modifier is stored with reversed sign",
       "hero アレン 10 11 12 30 14 15 16 45 18 7 99 3 0 5 15",
       {"アレン", attributes, -7, 99, {0, 5, 15}, false}},
      {"a negative file modifier gives a positive one",
       "hero アレン 10 11 12 30 14 15 16 45 18 -7 0 1 2",
       {"アレン", attributes, 7, 0, {2}, false}},
      {"skill count 0 gives an empty list",
       "hero アレン 10 11 12 30 14 15 16 45 18 0 0 0",
       {"アレン", attributes, 0, 0, {}, false}},
      {"tokens may sit on any lines",
       "hero\r\nアレン\r\n10 11 12\r\n30 14 15\r\n16 45 18\r\n0\r\n0\r\n1\r\n4\r\n",
       {"アレン", attributes, 0, 0, {4}, false}},
      {"skill ids outside 0 to 15 are left out",
       "hero アレン 10 11 12 30 14 15 16 45 18 0 0 4 16 3 -1 15",
       {"アレン", attributes, 0, 0, {3, 15}, true}},
      {"a file that ends after the attributes keeps them and the start values after",
       "hero アレン 10 11 12 30 14 15 16 45 18",
       {"アレン", attributes, 0, 0, {}, true}},
      {"a file that ends inside the attributes",
       "hero アレン 10 11 12",
       {"アレン", {10, 11, 12}, 0, 0, {}, true}},
      {"a skill list cut short keeps the ids read",
       "hero アレン 10 11 12 30 14 15 16 45 18 0 0 3 1 2",
       {"アレン", attributes, 0, 0, {1, 2}, true}},
      {"a huge skill count over a short file",
       "hero アレン 10 11 12 30 14 15 16 45 18 0 0 2147483647 6",
       {"アレン", attributes, 0, 0, {6}, true}},
      {"a word where a number is due stops the file",
       "hero アレン 10 11 x 30 14 15 16 45 18 0 0 0",
       {"アレン", {10, 11}, 0, 0, {}, true}},
      {"an empty file", "", {"", {}, 0, 0, {}, true}},
      {"text after the skill list is warned about",
       "hero アレン 10 11 12 30 14 15 16 45 18 0 0 0 extra",
       {"アレン", attributes, 0, 0, {}, true}},
  };
  testing::TempGameFolder folder;
  testing::HeadlessGame headless(folder.Path());
  Game& game = *headless.game;
  game.warnings.quiet = true;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // The cases share one game, so its warnings are emptied before each parse. The sheet is new
    // each time, because a short file must leave start values, not those of the case before.
    game.warnings.Clear();
    CharacterSheet sheet;
    ParseCharacterSheet(game, sheet, Sjis(c.text), "data\\charactersheet\\hero-save.txt");
    EXPECT_EQ(sheet.name, c.expected.name);
    EXPECT_EQ(sheet.attributes, c.expected.attributes);
    EXPECT_EQ(sheet.vitalityModifier, c.expected.vitalityModifier);
    EXPECT_EQ(sheet.spareValue, c.expected.spareValue);
    EXPECT_EQ(sheet.skills, c.expected.skills);
    EXPECT_EQ(!game.warnings.All().empty(), c.expected.warns);
    if (c.expected.warns) {
      // The parser is handed the text itself; the name passed with it must come back in the
      // warning.
      EXPECT_TRUE(WarnedAbout(game, "data\\charactersheet\\hero-save.txt"));
    }
  }
}

// Catches a name buffer overrun or a cut through the middle of a two-byte character.
TEST(CharacterSheet, LongNamesAreCutAtACharacterBoundary) {
  // The limit of 31 bytes counts in Shift-JIS, where あ takes two bytes. Fifteen of them make 30
  // and a sixteenth would end at byte 32, so one byte stays unused. With a leading "a", the
  // fifteen fill exactly 31.
  struct Case {
    const char* what;
    std::string name;  // UTF-8
    std::string kept;  // UTF-8
  };
  std::string sixteenWide;
  for (int i = 0; i < 16; ++i)
    sixteenWide += "あ";
  std::string fifteenWide;
  for (int i = 0; i < 15; ++i)
    fifteenWide += "あ";
  const Case cases[] = {
      {"31 bytes fit", std::string(31, 'n'), std::string(31, 'n')},
      {"32 one-byte characters lose the last", std::string(32, 'n'), std::string(31, 'n')},
      {"sixteen two-byte characters keep fifteen (30 bytes)", sixteenWide, fifteenWide},
      {"a cut that would split a character keeps it out", "a" + sixteenWide, "a" + fifteenWide},
  };
  testing::TempGameFolder folder;
  testing::HeadlessGame headless(folder.Path());
  Game& game = *headless.game;
  game.warnings.quiet = true;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    game.warnings.Clear();
    CharacterSheet sheet;
    ParseCharacterSheet(game, sheet, Sjis("hero " + c.name + " 1 2 3 4 5 6 7 8 9 0 0 0"), "sheet.txt");
    EXPECT_EQ(sheet.name, c.kept);
    // Measured after encoding again, since fifteen of these characters are 45 bytes in UTF-8 and
    // that size says nothing about the limit.
    EXPECT_LE(Sjis(sheet.name).size(), kNameBytes);
    // A warning is due exactly when the name was shortened.
    EXPECT_EQ(game.warnings.All().empty(), c.name == c.kept);
    // Index 8 is the last attribute, so it is right only if the cut-off rest of the name was
    // consumed and not read as the next token.
    EXPECT_EQ(sheet.attributes[8], 9) << "the cut must not shift the tokens after the name";
  }
}

// A small party on disk: keys, picture base names and display names all differ.
class PartyFolder : public ::testing::Test {
 protected:
  // The roster's middle key is Japanese, and key1 and key3 both name the base picture pic1. Tests
  // that remove or rewrite a file do so before they call the loader.
  void SetUp() override {
    folder.WriteText(kRosterFile, "3\r\nkey1\r\n勇者\r\nkey3\r\n");
    // After the name come nine attributes with vitality 40 and agility 61, then 4 (stored as -4),
    // spare value 8 and two skills, 0 and 15.
    folder.WriteText("data\\charactersheet\\key1-save.txt", "pic1 アレン 1 2 3 40 5 6 7 61 9 4 8 2 0 15\n");
    folder.WriteText("data\\charactersheet\\勇者-save.txt", "pic2 ベル 9 8 7 30 5 4 3 20 1 0 5 1 11\n");
    folder.WriteText("data\\charactersheet\\key3-save.txt", "pic1 カイ 1 1 1 10 1 1 1 1 1 0 0 0\n");
    // Sizes tell the three pictures apart.
    folder.WritePicture("pict\\manpic\\pic1s.png", 120, 160, 0xFF2040FFu);
    folder.WritePicture("pict\\manpic\\pic1i.jpg", 96, 96, 0xFF808080u);
    folder.WritePicture("pict\\manpic\\pic1cutin.jpg", 200, 300, 0xFF808080u);
    // Only the sprite sheet exists for pic2, so its face and cut-in pictures fail to load.
    folder.WritePicture("pict\\manpic\\pic2s.png", 120, 160, 0xFFFF4020u);
  }
  testing::TempGameFolder folder;
};

// Follows the whole chain: the roster gives keys, a key gives a sheet file, and the first token of
// that sheet gives the picture names.
TEST_F(PartyFolder, LoadsEverySheetTheRosterNames) {
  testing::HeadlessGame headless(folder.Path());
  Game& game = *headless.game;
  game.warnings.quiet = true;
  LoadPartySheets(game);
  ASSERT_EQ(game.party.partyCount, 3);
  const CharacterSheet& first = game.party.partySheets[0];
  EXPECT_EQ(first.name, "アレン");
  EXPECT_EQ(first.attributes[Attribute::Vitality], 40);
  EXPECT_EQ(first.attributes[Attribute::Agility], 61);
  EXPECT_EQ(first.vitalityModifier, -4);
  EXPECT_EQ(first.spareValue, 8);
  EXPECT_EQ(first.skills, (std::vector<std::int32_t>{0, 15}));
  // The pictures come from the base name "pic1", not from the key "key1", each into its own field.
  int width = 0;
  int height = 0;
  // The two size variables are reused, so each call must succeed before its sizes are compared;
  // otherwise the values of an earlier picture could be checked.
  ASSERT_TRUE(game.kit.ImageSize(first.spriteImage, width, height));
  EXPECT_EQ(width, 120);
  EXPECT_EQ(height, 160);
  ASSERT_TRUE(game.kit.ImageSize(first.faceImage, width, height));
  EXPECT_EQ(width, 96);
  ASSERT_TRUE(game.kit.ImageSize(first.cutInImage, width, height));
  EXPECT_EQ(width, 200);
  EXPECT_EQ(height, 300);
  // A Japanese key names its sheet file; its missing portrait leaves the kit's failure handle.
  const CharacterSheet& second = game.party.partySheets[1];
  EXPECT_EQ(second.name, "ベル");
  EXPECT_EQ(second.skills, (std::vector<std::int32_t>{11}));
  EXPECT_TRUE(game.kit.ImageSize(second.spriteImage, width, height));
  // Here -1 means a load was tried and failed, unlike the 0 of a sheet that was not read.
  EXPECT_EQ(second.faceImage, -1);
  EXPECT_EQ(second.cutInImage, -1);
  // Two sheets may share one base name.
  EXPECT_EQ(game.party.partySheets[2].name, "カイ");
  EXPECT_TRUE(game.kit.ImageSize(game.party.partySheets[2].spriteImage, width, height));
  EXPECT_TRUE(game.party.partySheets[2].skills.empty());
  // The absent pictures of pic2 raise no warning. The streamed text is evaluated only on failure,
  // so element 0 is read only when the list has one.
  EXPECT_TRUE(game.warnings.All().empty()) << FormatDiagnostic(game.warnings.All()[0]);
}

// The missing member still counts and keeps slot 1, so the third member stays in slot 2 and does
// not move up.
TEST_F(PartyFolder, AMissingSheetKeepsStartValuesAndIsNamed) {
  std::filesystem::remove(folder.FilePath("data\\charactersheet\\勇者-save.txt"));
  testing::HeadlessGame headless(folder.Path());
  Game& game = *headless.game;
  game.warnings.quiet = true;
  LoadPartySheets(game);
  EXPECT_EQ(game.party.partyCount, 3);
  EXPECT_EQ(game.party.partySheets[0].name, "アレン");
  const CharacterSheet& missing = game.party.partySheets[1];
  EXPECT_EQ(missing.name, "");
  EXPECT_EQ(missing.attributes, (std::array<std::int32_t, kAttributeCount>{}));
  EXPECT_EQ(missing.spriteImage, 0) << "no picture is loaded for a sheet that was never read";
  EXPECT_TRUE(missing.skills.empty());
  EXPECT_EQ(game.party.partySheets[2].name, "カイ");
  EXPECT_TRUE(WarnedAbout(game, "data\\charactersheet\\勇者-save.txt"));
}

// Without a roster no sheet is read, although the sheet files are still in the folder.
TEST_F(PartyFolder, AMissingRosterGivesAnEmptyParty) {
  std::filesystem::remove(folder.FilePath(kRosterFile));
  testing::HeadlessGame headless(folder.Path());
  Game& game = *headless.game;
  game.warnings.quiet = true;
  LoadPartySheets(game);
  EXPECT_EQ(game.party.partyCount, 0);
  EXPECT_EQ(game.party.partySheets[0].name, "");
  EXPECT_TRUE(WarnedAbout(game, kRosterFile));
}

// A roster that ends inside its key list: the members whose keys were read are the party.
TEST_F(PartyFolder, ARosterThatEndsEarlyKeepsTheMembersRead) {
  // The count promises four but two keys follow, so the party count must come from the keys read.
  // Slots follow the roster order: key3 lands in slot 1.
  folder.WriteText(kRosterFile, "4 key1 key3");
  testing::HeadlessGame headless(folder.Path());
  Game& game = *headless.game;
  game.warnings.quiet = true;
  LoadPartySheets(game);
  ASSERT_EQ(game.party.partyCount, 2);
  EXPECT_EQ(game.party.partySheets[0].name, "アレン");
  EXPECT_EQ(game.party.partySheets[1].name, "カイ");
  EXPECT_TRUE(WarnedAbout(game, kRosterFile));
}

// One base name yields three files told apart by suffix and extension. The fixture above writes
// its files under these same patterns, so a change to a pattern must be made in both places.
TEST(SheetFileNames, AreBuiltFromKeyAndBaseName) {
  EXPECT_EQ(SheetFileName("勇者"), "data\\charactersheet\\勇者-save.txt");
  EXPECT_EQ(SpritePictureName("pic1"), "pict\\manpic\\pic1s.png");
  EXPECT_EQ(FacePictureName("pic1"), "pict\\manpic\\pic1i.jpg");
  EXPECT_EQ(CutInPictureName("pic1"), "pict\\manpic\\pic1cutin.jpg");
}

}  // namespace
}  // namespace tsumiki
