// Battle files: the height grid, the enemy groups, the line-up, and the battles that are refused.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <vector>

#include "app/main_loop.h"
#include "battle/battle_file.h"
#include "kit/sjis.h"
#include "party/character.h"
#include "records/game.h"
#include "support/sjis_text.h"
#include "support/test_game.h"

namespace tsumiki {
namespace {

using Grid = std::array<const char*, kBoardSize>;

// Serves both as file text and as the expected heights, so its digits must stay between 0 and 3: a
// larger one would load as 3 and no longer match. The ten rows all differ, so a swapped or shifted
// row shows up in the comparison.
constexpr Grid kStepped = {
    "0123012301", "1111111111", "2222222222", "3333333333", "0000000000",
    "0102030102", "3210321032", "0000011111", "2222200000", "0000000003",
};

// The line end also follows the last row, so whatever a test appends starts on a line of its own.
// Passing "\r" gives a text without a single line feed.
std::string GridLines(const Grid& grid, const char* lineEnd) {
  std::string text;
  for (const char* row : grid)
    text += std::string(row) + lineEnd;
  return text;
}

std::string RepeatedRow(const char* row, int times) {
  std::string text;
  for (int i = 0; i < times; ++i)
    text += std::string(row) + "\n";
  return text;
}

// Turns loaded heights back into the notation of the file, so a mismatch prints as two rows of
// digits. One character stands for one cell only while the heights are 0 to 9. CellIndex takes the
// column first, then the row.
std::string HeightRow(const Game& game, int row) {
  std::string out;
  for (int column = 0; column < kBoardSize; ++column)
    out += std::to_string(game.board.heights[CellIndex(column, row)]);
  return out;
}

using testing::Sjis;

// One group in file order: picture base name, name, nine attributes with the vitality at index 3,
// then the skill list. That list starts with its own count: "3 5 6 7" means the three skills 5, 6
// and 7, "1 0" means one skill with id 0, and "0" means none.
std::string EnemyGroup(const char* name, int vitality, const char* skills) {
  return std::string("orc ") + name + " 1 2 3 " + std::to_string(vitality) + " 5 6 7 40 9 " + skills + "\n";
}

// Compares the file name exactly and ignores the message, so rewording a warning does not break
// the tests.
bool WarnedAbout(const Game& game, std::string_view file) {
  const std::vector<Diagnostic>& all = game.warnings.All();
  return std::any_of(all.begin(), all.end(), [&](const Diagnostic& d) { return d.file == file; });
}

// A game with two sheets in its party, as start-up leaves it.
struct BattleGame {
  // Pictures are written before the kit starts: it decodes the picture folder ahead.
  explicit BattleGame(const std::function<void(const testing::TempGameFolder&)>& prepare = {})
      : headless(Prepared(folder, prepare)), game(*headless.game) {
    // Quiet warnings are still collected; the tests depend on finding them in All().
    game.warnings.quiet = true;
    game.party.partyCount = 2;
    for (int i = 0; i < 2; ++i) {
      CharacterSheet& sheet = game.party.partySheets[i];
      sheet.name = i == 0 ? "アレン" : "ミラ";
      // Vitality is 30 for the first member and 31 for the second, so a line-up that copied the
      // same sheet twice would be noticed.
      sheet.attributes = {1, 2, 3, 30 + i, 5, 6, 7, 41, 9};
      sheet.vitalityModifier = -5;
      sheet.skills = {i, 15};
      // Made-up handles that no picture stands behind. They differ by field and by member (1000,
      // 2001 and so on), which is enough for tests that only compare them; a test that asks the
      // kit about a picture must load a real one first.
      sheet.spriteImage = 1000 + i;
      sheet.faceImage = 2000 + i;
      sheet.cutInImage = 3000 + i;
    }
  }
  // Runs while the headless game is being initialised, which puts the preparation before the kit's
  // start. It is static because the object is not complete at that point. The default prepare is
  // an empty function, and calling that would throw, hence the check.
  static const std::filesystem::path& Prepared(
      const testing::TempGameFolder& folder,
      const std::function<void(const testing::TempGameFolder&)>& prepare) {
    if (prepare) prepare(folder);
    return folder.Path();
  }
  // The order of these three members matters: they are initialised as declared, so the folder
  // exists before the headless game opens it, and the headless game before the reference into it.
  // Destruction runs backwards, so the game is gone before its folder.
  testing::TempGameFolder folder;
  testing::HeadlessGame headless;
  Game& game;
};

TEST(BattleFile, ReadsTheGridCellForCell) {
  struct Case {
    const char* what;
    std::string text;
    bool fought;
    Grid heights;  // as loaded, when fought
    std::int32_t enemyCount;
    bool warns;
  };
  // Starts with the enemy count, so it can be joined directly to a grid that ends in a line end.
  const std::string twoEnemies = "2\n" + EnemyGroup("A", 10, "1 0") + EnemyGroup("B", 10, "1 1");
  // Exactly 100 digits without a line end; cutting it to 99 below removes just the last cell.
  std::string oneLine;
  for (const char* row : kStepped)
    oneLine += row;
  // Line feeds, alone or after a CR, are skipped, and any other byte fills one cell. With lone CRs
  // a row therefore takes 11 cells: nine rows make 99, and the 100th cell is the first digit of
  // the tenth row. The leftover "000000003" then stands where the enemy count belongs, with no
  // group after it.
  const Case cases[] = {
      {"ten lines with Unix line ends", GridLines(kStepped, "\n") + twoEnemies, true, kStepped, 2, false},
      {"ten lines with Windows line ends", GridLines(kStepped, "\r\n") + twoEnemies, true, kStepped, 2,
       false},
      {"one line of 100 digits", oneLine + "\n" + twoEnemies, true, kStepped, 2, false},
      {"the count may follow the grid on its line", oneLine + " " + twoEnemies, true, kStepped, 2, false},
      {"a space is a cell of height 0 and shifts the rest",
       "1 11111111\n" + RepeatedRow("1111111111", 9) + twoEnemies,
       true,
       {"1011111111", "1111111111", "1111111111", "1111111111", "1111111111", "1111111111", "1111111111",
        "1111111111", "1111111111", "1111111111"},
       2,
       true},
      {"a letter is a cell of height 0",
       GridLines({"22x2222222", "2222222222", "2222222222", "2222222222", "2222222222", "2222222222",
                  "2222222222", "2222222222", "2222222222", "2222222222"},
                 "\n") +
           twoEnemies,
       true,
       {"2202222222", "2222222222", "2222222222", "2222222222", "2222222222", "2222222222", "2222222222",
        "2222222222", "2222222222", "2222222222"},
       2,
       true},
      {"a height above 3 counts as 3",
       GridLines({"0000000009", "0000000000", "0000000000", "0000000000", "0000000000", "0000000000",
                  "0000000000", "0000000000", "0000000000", "7000000000"},
                 "\n") +
           twoEnemies,
       true,
       {"0000000003", "0000000000", "0000000000", "0000000000", "0000000000", "0000000000", "0000000000",
        "0000000000", "0000000000", "3000000000"},
       2,
       true},
      {"an enemy count above 5 keeps the first five",
       GridLines(kStepped, "\n") + "7\n" + EnemyGroup("A", 1, "0") + EnemyGroup("B", 1, "0") +
           EnemyGroup("C", 1, "0") + EnemyGroup("D", 1, "0") + EnemyGroup("E", 1, "0") +
           EnemyGroup("F", 1, "0") + EnemyGroup("G", 1, "0"),
       true, kStepped, 5, true},
      {"a group cut inside its attributes is no enemy",
       GridLines(kStepped, "\n") + "3\n" + EnemyGroup("A", 10, "1 0") + "orc B 1 2", true, kStepped, 1, true},
      {"a group cut inside its skill list keeps the ids read",
       GridLines(kStepped, "\n") + "3\n" + EnemyGroup("A", 10, "1 0") + "orc B 1 2 3 4 5 6 7 8 9 3 1", true,
       kStepped, 2, true},
      {"a leader cut inside its attributes leaves nobody to fight",
       GridLines(kStepped, "\n") + "1\norc A 1 2 3",
       false,
       {},
       0,
       true},
      {"a lone CR is a cell of height 0",
       RepeatedRow("1111111111", 9) + "111111111\r" + twoEnemies,
       true,
       {"1111111111", "1111111111", "1111111111", "1111111111", "1111111111", "1111111111", "1111111111",
        "1111111111", "1111111111", "1111111110"},
       2,
       true},
      {"ten lines with old Mac line ends: every CR is a cell, so the grid ends early",
       GridLines(kStepped, "\r"),
       false,
       {},
       0,
       true},
      {"a byte-order mark is three cells of height 0",
       "\xEF\xBB\xBF"
       "1111111\n" +
           RepeatedRow("1111111111", 9) + twoEnemies,
       true,
       {"0001111111", "1111111111", "1111111111", "1111111111", "1111111111", "1111111111", "1111111111",
        "1111111111", "1111111111", "1111111111"},
       2,
       true},
      {"a grid that ends early", "0123012301\n1111111111\n2222", false, {}, 0, true},
      {"a grid that ends in its last cell", oneLine.substr(0, 99), false, {}, 0, true},
      {"no enemy count after the grid", GridLines(kStepped, "\r\n"), false, {}, 0, true},
      {"an enemy count of 0", GridLines(kStepped, "\n") + "0\n", false, {}, 0, true},
      {"a negative enemy count",
       GridLines(kStepped, "\n") + "-3\n" + EnemyGroup("A", 10, "0"),
       false,
       {},
       0,
       true},
      {"an enemy count with no group after it", GridLines(kStepped, "\n") + "2\n", false, {}, 0, true},
      {"an empty file", "", false, {}, 0, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // A new game for each case, so warnings, heights and enemies of one text cannot satisfy the
    // checks of the next.
    BattleGame battle;
    Game& game = battle.game;
    // The bytes are handed over directly and no such file is opened; the name only has to come
    // back in the warnings.
    bool fought = LoadBattleFromBytes(game, 4, c.text, "data\\battledata\\戦闘4.txt");
    EXPECT_EQ(fought, c.fought);
    // Checked in both directions: a well-formed file must not produce any warning either.
    EXPECT_EQ(!game.warnings.All().empty(), c.warns);
    if (c.warns) {
      EXPECT_TRUE(WarnedAbout(game, "data\\battledata\\戦闘4.txt"));
    }
    // Refused cases have null pointers for their expected rows, and comparing a string with a null
    // pointer is undefined, so the loop must not reach the grid checks for them.
    if (!c.fought) continue;
    for (int row = 0; row < kBoardSize; ++row)
      EXPECT_EQ(HeightRow(game, row), c.heights[row]) << "row " << row;
    EXPECT_EQ(game.party.enemyCount, c.enemyCount);
    EXPECT_EQ(game.party.battleNumber, 4);
  }
}

// With three enemies and two members: enemies on row 0 from the left, the party on row 9.
TEST(BattleFile, LinesBothSidesUpFacingEachOther) {
  BattleGame battle;
  Game& game = battle.game;
  std::string text = GridLines(kStepped, "\n") + "3\n" + EnemyGroup("隊長", 35, "3 5 6 7") +
                     EnemyGroup("兵士", 20, "1 5") + EnemyGroup("狼", 18, "0");
  // The names are converted by Sjis here, and the leader's name must come back equal to the
  // unconverted literal below. Stopping on failure keeps the later checks from reading enemies
  // that were not loaded.
  ASSERT_TRUE(LoadBattleFromBytes(game, 7, Sjis(text), "battle.txt"));
  ASSERT_EQ(game.party.enemyCount, 3);
  for (int j = 0; j < 3; ++j) {
    SCOPED_TRACE(j);
    const Combatant& enemy = game.party.enemyCombatants[j];
    EXPECT_EQ(enemy.column, j);
    EXPECT_EQ(enemy.row, 0);
    // An empty initialiser gives nine zeros, so this checks every modifier at once.
    EXPECT_EQ(enemy.modifiers, (std::array<std::int32_t, kAttributeCount>{}));
  }
  const Combatant& leader = game.party.enemyCombatants[0];
  EXPECT_EQ(leader.name, "隊長");
  EXPECT_EQ(leader.attributes, (std::array<std::int32_t, kAttributeCount>{1, 2, 3, 35, 5, 6, 7, 40, 9}));
  EXPECT_EQ(leader.skills, (std::vector<std::int32_t>{5, 6, 7}));
  EXPECT_TRUE(game.party.enemyCombatants[2].skills.empty());
  // The pictures named by "orc" do not exist: each field holds the kit's failure handle.
  EXPECT_EQ(leader.spriteImage, -1);
  EXPECT_EQ(leader.cutInImage, -1);
  for (int i = 0; i < 2; ++i) {
    SCOPED_TRACE(i);
    const Combatant& member = game.party.partyCombatants[i];
    const CharacterSheet& sheet = game.party.partySheets[i];
    EXPECT_EQ(member.column, i);
    EXPECT_EQ(member.row, 9);
    EXPECT_EQ(member.name, sheet.name);
    EXPECT_EQ(member.attributes, sheet.attributes);
    EXPECT_EQ(member.skills, sheet.skills);
    EXPECT_EQ(member.spriteImage, sheet.spriteImage);
    EXPECT_EQ(member.faceImage, sheet.faceImage);
    EXPECT_EQ(member.cutInImage, sheet.cutInImage);
    // The sheet's vitality modifier of -5 does not reach the battle.
    EXPECT_EQ(member.modifiers, (std::array<std::int32_t, kAttributeCount>{}));
  }
  EXPECT_EQ(game.party.battleNumber, 7);
  // The board was painted and the distance field computed from the new heights.
  EXPECT_NE(game.board.boardImage, 0);
  // Cell (3, 0) has height 3 itself, so its distance is 0. Cell (0, 4) has height 0 with a cell of
  // height 3 right beside it at (0, 3), yet must give 7 and not 1: the climb counts as well as the
  // step.
  EXPECT_EQ(game.board.highGroundDistance[CellIndex(3, 0)], 0);
  EXPECT_EQ(game.board.highGroundDistance[CellIndex(0, 4)], 1 + 6);
  EXPECT_FALSE(game.board.rangeReady);
}

// The second battle starts clean: no damage, no moved positions, no skills of the earlier enemies.
TEST(BattleFile, ASecondBattleResetsWhatTheFirstChanged) {
  BattleGame battle;
  Game& game = battle.game;
  // The first battle has more enemies and longer skill lists than the second, so anything left
  // over would be visible.
  ASSERT_TRUE(LoadBattleFromBytes(
      game, 1,
      GridLines(kStepped, "\n") + "2\n" + EnemyGroup("A", 10, "3 1 2 3") + EnemyGroup("B", 10, "2 4 4"),
      "one.txt"));
  game.party.partyCombatants[0].modifiers[Attribute::Vitality] = -25;
  game.party.partyCombatants[1].column = 6;
  game.party.partyCombatants[1].row = 3;
  game.party.enemyCombatants[0].modifiers[Attribute::Strength] = 4;
  ASSERT_TRUE(LoadBattleFromBytes(game, 2, GridLines(kStepped, "\n") + "1\n" + EnemyGroup("C", 10, "1 9"),
                                  "two.txt"));
  EXPECT_EQ(game.party.partyCombatants[0].modifiers[Attribute::Vitality], 0);
  EXPECT_EQ(game.party.partyCombatants[1].column, 1);
  EXPECT_EQ(game.party.partyCombatants[1].row, 9);
  // Loading must replace the list: appending to the earlier one would give 1, 2, 3, 9.
  EXPECT_EQ(game.party.enemyCombatants[0].skills, (std::vector<std::int32_t>{9}));
  EXPECT_EQ(game.party.enemyCombatants[0].modifiers[Attribute::Strength], 0);
  EXPECT_EQ(game.party.enemyCount, 1);
  EXPECT_EQ(game.party.battleNumber, 2);
}

// A refused battle leaves the game as it was, so the caller can stay where it is.
TEST(BattleFile, ARefusedBattleChangesNothing) {
  BattleGame battle;
  Game& game = battle.game;
  ASSERT_TRUE(
      LoadBattleFromBytes(game, 3, GridLines(kStepped, "\n") + "1\n" + EnemyGroup("A", 10, "1 2"), "a"));
  int boardImage = game.board.boardImage;
  struct Case {
    const char* what;
    // Wrapped in a function so that building the table loads nothing; each load runs inside the
    // loop, after the warnings are cleared.
    std::function<bool()> load;
    const char* file;
  };
  const Case cases[] = {
      {"a missing file", [&] { return LoadBattle(game, 9); }, "data\\battledata\\戦闘9.txt"},
      {"a grid that ends early", [&] { return LoadBattleFromBytes(game, 8, "33333", "short.txt"); },
       "short.txt"},
      {"no enemy", [&] { return LoadBattleFromBytes(game, 8, GridLines(kStepped, "\n") + "0", "none.txt"); },
       "none.txt"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Without this, a warning from an earlier case could stand in for one this case failed to
    // give.
    game.warnings.Clear();
    EXPECT_FALSE(c.load());
    EXPECT_TRUE(WarnedAbout(game, c.file));
    EXPECT_EQ(game.party.battleNumber, 3);
    EXPECT_EQ(game.party.enemyCount, 1);
    EXPECT_EQ(game.party.enemyCombatants[0].skills, (std::vector<std::int32_t>{2}));
    // The short grid begins with 3s while this row begins with 0, so heights written before the
    // whole grid was read would show here.
    EXPECT_EQ(HeightRow(game, 0), kStepped[0]);
    EXPECT_EQ(game.board.boardImage, boardImage);
  }
}

TEST(BattleFile, AnEmptyPartyCannotFight) {
  BattleGame battle;
  Game& game = battle.game;
  // The sheets stay filled and the file is a good one, so the count of 0 is the sole reason for
  // the refusal.
  game.party.partyCount = 0;
  EXPECT_FALSE(
      LoadBattleFromBytes(game, 1, GridLines(kStepped, "\n") + "1\n" + EnemyGroup("A", 10, "0"), "a.txt"));
  EXPECT_TRUE(WarnedAbout(game, "a.txt"));
  EXPECT_EQ(game.party.enemyCount, 0);
  EXPECT_EQ(game.board.boardImage, 0) << "nothing is painted for a battle that is not fought";
}

// The enemies' pictures live for one battle; the party's belong to the sheets.
TEST(BattleFile, ReleaseEnemyImagesFreesOnlyTheEnemies) {
  // The loader completes the base name "orc" from EnemyGroup to these three files. All of them
  // must exist, since the test demands a valid handle for every picture field of both enemies.
  BattleGame battle([](const testing::TempGameFolder& folder) {
    folder.WritePicture("pict\\manpic\\orcs.png", 120, 160, 0xFF00FF00u);
    folder.WritePicture("pict\\manpic\\orci.jpg", 96, 96, 0xFF00FF00u);
    folder.WritePicture("pict\\manpic\\orccutin.jpg", 64, 64, 0xFF00FF00u);
    folder.WritePicture("pict\\manpic\\heros.png", 120, 160, 0xFF0000FFu);
  });
  Game& game = battle.game;
  // Has to happen before the battle is loaded, because the combatant takes over the handle its
  // sheet holds at that moment.
  game.party.partySheets[0].spriteImage = game.kit.LoadImageFile("pict\\manpic\\heros.png", 0);
  ASSERT_TRUE(LoadBattleFromBytes(
      game, 1, GridLines(kStepped, "\n") + "2\n" + EnemyGroup("A", 10, "0") + EnemyGroup("B", 10, "0"),
      "a.txt"));
  // Copied out first, since releasing sets the combatants' own fields to 0 and the old handles
  // could not be asked about afterwards.
  std::vector<int> enemyImages;
  for (int j = 0; j < 2; ++j) {
    const Combatant& enemy = game.party.enemyCombatants[j];
    for (int image : {enemy.spriteImage, enemy.faceImage, enemy.cutInImage})
      enemyImages.push_back(image);
  }
  int width = 0;
  int height = 0;
  // Proves the handles valid before the release; otherwise their failure afterwards would say
  // nothing.
  for (int image : enemyImages)
    ASSERT_TRUE(game.kit.ImageSize(image, width, height)) << image;
  ReleaseEnemyImages(game);
  for (int image : enemyImages)
    EXPECT_FALSE(game.kit.ImageSize(image, width, height)) << image;
  EXPECT_TRUE(game.kit.ImageSize(game.party.partyCombatants[0].spriteImage, width, height));
  // Released handles are not kept, so a second release cannot free a picture that reused a number.
  EXPECT_EQ(game.party.enemyCombatants[0].spriteImage, 0);
  ReleaseEnemyImages(game);
  EXPECT_TRUE(game.kit.ImageSize(game.party.partyCombatants[0].spriteImage, width, height));
}

// Every cut of a good file is either refused or fought with a full grid and at least one enemy;
// none reads past its end or leaves a count-driven loop running.
TEST(BattleFile, EveryPrefixOfAFileIsRefusedOrFoughtWhole) {
  // The second skill count is the largest 32-bit signed value with a single id behind it, so
  // reading must stop where the text ends and not where the count says. Cuts can also fall between
  // the two bytes of a character in a name.
  std::string text = Sjis(GridLines(kStepped, "\r\n") + "2\r\n" + EnemyGroup("隊長", 35, "3 5 6 7") +
                          EnemyGroup("兵士", 20, "2147483647 5"));
  // Ten rows of ten digits plus CR and LF. The 100th digit is already in at 118 bytes, but without
  // an enemy count such a prefix must be refused too.
  std::size_t gridBytes = 10 * 12;
  BattleGame battle;
  Game& game = battle.game;
  for (std::size_t length = 0; length <= text.size(); ++length) {
    SCOPED_TRACE(length);
    // One game serves all the prefixes, so the state is reset before each load. Loading never
    // stores a 9, as heights above 3 become 3, so a 9 that remains shows that nothing was written.
    game.party.enemyCount = 0;
    std::fill(std::begin(game.board.heights), std::end(game.board.heights), 9);
    // The view's length is all that marks the cut: the rest of the text still follows in memory,
    // so reading too far would pick up plausible data and show as a wrong result.
    bool fought = LoadBattleFromBytes(game, 5, std::string_view(text).substr(0, length), "cut.txt");
    if (length < gridBytes) {
      EXPECT_FALSE(fought);
    }
    if (!fought) {
      EXPECT_EQ(game.party.enemyCount, 0);
      EXPECT_EQ(game.board.heights[0], 9) << "a refused file writes no height";
      continue;
    }
    EXPECT_GE(game.party.enemyCount, 1);
    EXPECT_LE(game.party.enemyCount, 2);
    for (int row = 0; row < kBoardSize; ++row)
      EXPECT_EQ(HeightRow(game, row), kStepped[row]);
    // A cut inside "3 5 6 7" may leave fewer ids than the count promises, but never more.
    EXPECT_LE(game.party.enemyCombatants[0].skills.size(), 3u);
  }
}

// The number is written without leading zeros, and the path uses backslashes, just as the warning
// for a missing file reports it.
TEST(BattleFile, NamesFilesByBattleNumber) {
  EXPECT_EQ(BattleFileName(3), "data\\battledata\\戦闘3.txt");
  EXPECT_EQ(BattleFileName(18), "data\\battledata\\戦闘18.txt");
}

}  // namespace
}  // namespace tsumiki
