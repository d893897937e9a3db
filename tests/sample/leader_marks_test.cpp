// The enemies' leader of every sample battle is told apart at a glance: its figure on the board,
// its face and its cut-in carry a mark (a crown, a banner or an aura) in the one gold that no
// follower and no party member wears. The board of each battle is photographed by tsumiki-run at
// its first turn; the photographs are kept in the build's tests/leader_screenshots/ to be looked at.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "battle/battle_file.h"
#include "party/character.h"
#include "party/roster.h"
#include "run/run_process.h"
#include "sample/sample_game.h"
#include "support/test_game.h"

namespace fs = std::filesystem;

namespace tsumiki::testing {
namespace {

// The marks' gold (picture_gen's kMarkGold, 0xFFCC00, with its light and shaded tones), allowing
// for JPEG's drift; the figures' own golden accents are darker or paler than this.
bool MarkGold(std::uint32_t argb) {
  int alpha = static_cast<int>(argb >> 24), red = (argb >> 16) & 0xFF, green = (argb >> 8) & 0xFF,
      blue = argb & 0xFF;
  return alpha > 128 && red >= 225 && green >= 150 && green <= 240 && blue <= 90 && red - blue >= 150;
}

int GoldIn(const Kit& kit, int image, int x0, int y0, int width, int height) {
  int count = 0;
  for (int y = y0; y < y0 + height; ++y)
    for (int x = x0; x < x0 + width; ++x)
      if (MarkGold(kit.PixelAt(image, x, y))) ++count;
  return count;
}

// The versus screen lasts 121 frames; in the next the first turn waits for its message, with every
// combatant on the cell the battle put it on and no range drawn.
constexpr int kFirstTurnFrame = 124;
constexpr int kGoldOnTheLeader = 15;  // a crown on the board is some 60 pixels of it
constexpr int kGoldOnOthers = 3;      // a pixel or two where an edge mixes colours
// Drawn large, a follower's or a party member's golden accents (a sword's hilt, a staff's orb)
// come near the mark's gold in places: a face holds a few such pixels, a cut-in some hundreds,
// the leader's at least twice as many.
constexpr int kGoldOnTheFace = 50;  // of 6400
constexpr int kGoldOnOtherFaces = 10;
constexpr int kGoldOnTheCutIn = 1200;  // of 153600
constexpr int kGoldOnOtherCutIns = 600;

class SampleLeaders : public ::testing::TestWithParam<int> {};

// Faults caught: a leader drawn without its mark (or with its followers' pictures), a mark too
// small to see on the board, a follower or a party member wearing the mark's gold, and a face or
// cut-in of the leader without the mark.
TEST_P(SampleLeaders, TheLeaderAloneCarriesTheMarkOnTheBoardItsFaceAndItsCutIn) {
  const int number = GetParam();
  TempGameFolder folder;
  CopySampleGame(folder.Path());
  fs::path shot = folder.Path() / "board.png";
  ProcessResult result = RunProgram(
      TSUMIKI_RUN_BINARY,
      {"--game", folder.Path().string(), "--battle", std::to_string(number), "--frames",
       std::to_string(kFirstTurnFrame), "--shot", std::to_string(kFirstTurnFrame) + "=" + shot.string()},
      folder.Path() / "errors.txt");
  ASSERT_EQ(result.exitCode, 0) << result.errors;
  fs::path kept = fs::path(TSUMIKI_RUN_BINARY).parent_path() / "tests" / "leader_screenshots";
  fs::create_directories(kept);
  fs::copy_file(shot, kept / ("battle" + std::to_string(number) + ".png"),
                fs::copy_options::overwrite_existing);

  HeadlessGame headless{folder.Path()};
  Game& game = *headless.game;
  Kit& kit = *headless.kit;
  LoadPartySheets(game);
  ASSERT_TRUE(LoadBattle(game, number));
  int screen = kit.LoadImageFile("board.png", 0);
  ASSERT_GE(screen, 0) << "no screenshot at " << shot;

  // Each combatant's cell as the board draws it: enemies on row 0, the party on row 9.
  auto goldOnCell = [&](int column, int row) {
    int height = game.board.heights[CellIndex(column, row)];
    return GoldIn(kit, screen, 40 * column, CellPictureY(row, height), 40, 40);
  };
  EXPECT_GE(goldOnCell(0, 0), kGoldOnTheLeader) << "the leader on the board";
  for (int j = 1; j < game.party.enemyCount; ++j)
    EXPECT_LE(goldOnCell(j, 0), kGoldOnOthers) << "follower " << j << " on the board";
  for (int i = 0; i < game.party.partyCount; ++i)
    EXPECT_LE(goldOnCell(i, 9), kGoldOnOthers) << "party member " << i << " on the board";

  const Combatant& leader = game.party.enemyCombatants[0];
  int leaderFace = GoldIn(kit, leader.faceImage, 0, 0, 80, 80);
  int leaderCutIn = GoldIn(kit, leader.cutInImage, 0, 0, 640, 240);
  EXPECT_GE(leaderFace, kGoldOnTheFace) << "the leader's face";
  EXPECT_GE(leaderCutIn, kGoldOnTheCutIn) << "the leader's cut-in";
  std::vector<const Combatant*> others;
  for (int j = 1; j < game.party.enemyCount; ++j)
    others.push_back(&game.party.enemyCombatants[static_cast<std::size_t>(j)]);
  for (int i = 0; i < game.party.partyCount; ++i)
    others.push_back(&game.party.partyCombatants[static_cast<std::size_t>(i)]);
  for (const Combatant* other : others) {
    SCOPED_TRACE(other->name);
    int cutIn = GoldIn(kit, other->cutInImage, 0, 0, 640, 240);
    EXPECT_LE(GoldIn(kit, other->faceImage, 0, 0, 80, 80), kGoldOnOtherFaces) << "the face";
    EXPECT_LE(cutIn, kGoldOnOtherCutIns) << "the cut-in";
    EXPECT_GE(leaderCutIn, 2 * cutIn) << "the cut-in next to the leader's";
  }
  ReleaseEnemyImages(game);
}

INSTANTIATE_TEST_SUITE_P(AllEighteen, SampleLeaders, ::testing::Range(1, 19),
                         [](const ::testing::TestParamInfo<int>& param) {
                           return "Battle" + std::to_string(param.param);
                         });

}  // namespace
}  // namespace tsumiki::testing
