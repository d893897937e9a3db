// The fixture game folder: start-up loads its party and its sixteen skills, and its first battle
// loads with the board painted. The board picture is saved for a person to look at.
#include <gtest/gtest.h>

#include <vector>

#include "app/main_loop.h"
#include "battle/battle_file.h"
#include "common/diagnostics.h"
#include "party/character.h"
#include "party/roster.h"
#include "records/game.h"
#include "support/test_game.h"

namespace tsumiki {
namespace {

namespace fs = std::filesystem;

constexpr std::uint32_t kClear = 0x00000000u;

std::uint32_t Argb(int r, int g, int b) {
  return 0xFF000000u | static_cast<std::uint32_t>(r) << 16 | static_cast<std::uint32_t>(g) << 8 |
         static_cast<std::uint32_t>(b);
}

// A step block of height h: a 40 x 40 top face over a front face 10 x h pixels tall.
void WriteStep(const fs::path& file, int h) {
  int width = 40;
  int height = 40 + 10 * h;
  std::vector<std::uint32_t> pixels(static_cast<std::size_t>(width * height));
  for (int y = 0; y < height; ++y) {
    for (int x = 0; x < width; ++x) {
      bool edge = x == 0 || x == width - 1 || y == 0 || y == 39 || y == height - 1;
      int shade = y < 40 ? 150 + 25 * h : 70 + 15 * h;
      pixels[static_cast<std::size_t>(y * width + x)] =
          edge ? Argb(40, 30, 20) : Argb(shade, shade - 30, shade - 70);
    }
  }
  ASSERT_TRUE(WriteJpeg(file, width, height, pixels, 95));
}

// A sprite sheet of 3 x 4 cells with a simple figure in each: head, body, transparent around it.
void WriteSprite(const fs::path& file, std::uint32_t body) {
  int width = 120;
  int height = 160;
  std::vector<std::uint32_t> pixels(static_cast<std::size_t>(width * height), kClear);
  for (int y = 0; y < height; ++y) {
    for (int x = 0; x < width; ++x) {
      int cx = x % 40;
      int cy = y % 40;
      bool head = (cx - 20) * (cx - 20) + (cy - 10) * (cy - 10) <= 36;
      bool trunk = cx >= 12 && cx < 28 && cy >= 17 && cy < 38;
      if (head) pixels[static_cast<std::size_t>(y * width + x)] = Argb(240, 210, 170);
      if (trunk) pixels[static_cast<std::size_t>(y * width + x)] = body;
    }
  }
  ASSERT_TRUE(WritePng(file, width, height, pixels));
}

class FixtureGame : public ::testing::Test {
 protected:
  void SetUp() override {
    fs::copy(fs::path(TSUMIKI_TEST_DATA) / "party" / "game", folder.Path(), fs::copy_options::recursive);
    fs::create_directories(folder.FilePath("pict\\manpic"));
    for (int h = 1; h <= 3; ++h)
      WriteStep(folder.FilePath("pict\\step" + std::to_string(h) + ".jpg"), h);
    WriteSprite(folder.FilePath("pict\\manpic\\allens.png"), Argb(40, 80, 230));
    WriteSprite(folder.FilePath("pict\\manpic\\mages.png"), Argb(150, 40, 200));
    WriteSprite(folder.FilePath("pict\\manpic\\knights.png"), Argb(120, 130, 140));
    WriteSprite(folder.FilePath("pict\\manpic\\goblins.png"), Argb(60, 170, 60));
    WriteSprite(folder.FilePath("pict\\manpic\\wolfs.png"), Argb(200, 60, 40));
  }
  testing::TempGameFolder folder;
};

TEST_F(FixtureGame, StartUpLoadsThePartyAndTheSixteenSkills) {
  KitOptions options;
  options.backend = KitBackend::Headless;
  options.gameFolder = folder.Path();
  Kit kit(std::move(options));
  Game game(kit);
  game.warnings.quiet = true;
  ASSERT_EQ(StartUp(game), StartUpResult::Ok);
  ASSERT_EQ(game.party.partyCount, 3);
  EXPECT_EQ(game.party.partySheets[0].name, "アレン");
  EXPECT_EQ(game.party.partySheets[1].name, "ミラ");
  EXPECT_EQ(game.party.partySheets[2].name, "ガルド");
  EXPECT_EQ(game.party.partySheets[2].vitalityModifier, 5);
  EXPECT_EQ(game.party.partySheets[1].skills, (std::vector<std::int32_t>{1, 12}));
  ASSERT_EQ(game.skillDefinitions.size(), 16u);
  for (int id = 0; id < 16; ++id)
    EXPECT_EQ(game.skillDefinitions[id].effectImage, 100 + id) << id;
  int width = 0;
  int height = 0;
  EXPECT_TRUE(kit.ImageSize(game.party.partySheets[1].spriteImage, width, height));
  for (const Diagnostic& d : game.warnings.All()) {
    EXPECT_EQ(d.file.find("charactersheet"), std::string::npos) << FormatDiagnostic(d);
  }
  kit.PlatformEnd();
}

TEST_F(FixtureGame, TheFirstBattleLoadsWithItsBoardPainted) {
  testing::HeadlessGame headless(folder.Path());
  Game& game = *headless.game;
  game.warnings.quiet = true;
  LoadPartySheets(game);
  ASSERT_TRUE(LoadBattle(game, 1));
  for (const Diagnostic& d : game.warnings.All())
    ADD_FAILURE() << FormatDiagnostic(d);
  EXPECT_EQ(game.party.enemyCount, 3);
  EXPECT_EQ(game.party.enemyCombatants[0].name, "ゴブリン隊長");
  EXPECT_EQ(game.party.enemyCombatants[0].skills, (std::vector<std::int32_t>{5, 6}));
  EXPECT_EQ(game.party.enemyCombatants[2].skills, (std::vector<std::int32_t>{9}));
  // The grid has Windows line ends; it reads as written.
  const char* rows[] = {"3322100000", "3221000000", "2110000122", "1000001233", "0000001233",
                        "0000000122", "0110000011", "1221000000", "0110000000", "0000000000"};
  for (int row = 0; row < 10; ++row) {
    for (int column = 0; column < 10; ++column) {
      EXPECT_EQ(game.board.heights[CellIndex(column, row)], rows[row][column] - '0') << column << "," << row;
    }
  }
  Kit& kit = game.kit;
  // Enemy 0 stands on (0, 0) of height 3: its figure's body at y 40 - 30 + 17 onwards, on top of its block.
  EXPECT_EQ(kit.PixelAt(game.board.boardImage, 20, 10 + 25), Argb(60, 170, 60));
  // The party's leader on (0, 9) at height 0 faces up from row 3 of its sheet.
  EXPECT_EQ(kit.PixelAt(game.board.boardImage, 20, 400 + 25), Argb(40, 80, 230));
  // Cell (9, 9) has height 0 and nobody on it: transparent.
  EXPECT_EQ(kit.PixelAt(game.board.boardImage, 380, 420) >> 24, 0u);

  kit.SetDrawTarget(kBackBuffer);
  kit.ClearDrawTarget();
  kit.DrawImage(0, 0, game.board.boardImage, 1);
  kit.PresentFrame();
  fs::path shot = fs::current_path() / "party_fixture_board.png";
  EXPECT_TRUE(kit.SaveScreenshot(shot)) << shot;
}

}  // namespace
}  // namespace tsumiki
