/*
 * Runs the whole shell, from start-up through single frames to the exit, on a headless kit, and
 * checks game state, decoded image rows, screen pixels and the progress file. A test first writes
 * extra files and plans keys by frame number, then starts the game and steps it, so frame numbers
 * are what ties a key to its effect. Frame 1 marks the person below the hero, which is why Enter
 * can start a conversation from frame 2 on. Some states are set by hand between frames, where the
 * way into them is not what is being tested.
 */
#include "app/main_loop.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <csignal>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <string>

#include "app_fixture.h"
#include "common/event_queue.h"
#include "common/file_names.h"
#include "records/game.h"

namespace fs = std::filesystem;

namespace tsumiki {
namespace {

using testing::kAllClearRed;
using testing::LoopRig;
using testing::TempGameFolder;
using testing::WriteSmallGame;

// Gives nullopt for a file that cannot be opened, so a missing progress file differs from an empty
// one. Binary mode keeps the line ends as they were written, which the exact comparisons with "\n"
// rely on.
std::optional<std::string> ReadWhole(const fs::path& file) {
  std::ifstream in(file, std::ios::binary);
  if (!in) return std::nullopt;
  return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

bool IsRed(std::uint32_t argb) {
  return ((argb >> 16) & 0xFF) > 200 && ((argb >> 8) & 0xFF) < 60 && (argb & 0xFF) < 60;
}

// A game with the small folder, started; its first frame marks the person below the hero.
struct SmallGame {
  // Writes the files before the rig opens the folder, through the comma expression and the order
  // of the two members. Starting is left to the test, which can then add files and plan the keys
  // of frame 1, loaded during start-up, beforehand.
  explicit SmallGame(const std::string& scenario = {})
      : rig((WriteSmallGame(folder, scenario), folder.Path())) {}
  TempGameFolder folder;
  LoopRig rig;
  Game& game() { return *rig.game; }
  std::optional<std::string> ProgressFile() const {
    return ReadWhole(folder.FilePath("data\\clearstage.txt"));
  }
};

TEST(MainLoopTest, StartUpMakesTheResourcesAndPlacesTheHero) {
  SmallGame s;
  // The first number is the length of the list and the rest are its entries, so "2 4 6" is
  // expected to load as {4, 6}.
  s.folder.WriteBytes("data\\clearstage.txt", "2 4 6");
  ASSERT_EQ(s.rig.Start(), StartUpResult::Ok);
  Game& game = s.game();
  EXPECT_EQ(game.gameState, GameState::Field);
  EXPECT_EQ(game.city.cityNumber, 1);
  EXPECT_EQ(game.hero.cell.x, 31.0f);
  // One cell above the person, whom the city file puts on (31, 13); facing down, the hero looks
  // straight at them.
  EXPECT_EQ(game.hero.cell.y, 12.0f);
  EXPECT_EQ(game.hero.drawnPosition.x, 31.0f);
  EXPECT_EQ(game.hero.drawnPosition.y, 12.0f);
  EXPECT_EQ(game.hero.facing, Facing::Down);
  EXPECT_EQ(game.hero.animationCounter, 0);
  EXPECT_EQ(game.clearList, (ClearList{4, 6}));
  EXPECT_EQ(game.party.partyCount, 1);
  EXPECT_EQ(game.city.width, 40);
  EXPECT_EQ(game.city.people.size(), 1u);
  EXPECT_EQ(game.resources.colorBlack, s.rig.kit->MakeColor(0, 0, 0));
  EXPECT_EQ(game.resources.colorWhite, s.rig.kit->MakeColor(255, 255, 255));
  EXPECT_EQ(game.resources.colorGrey, s.rig.kit->MakeColor(150, 150, 150));
  EXPECT_EQ(game.resources.colorRed, s.rig.kit->MakeColor(255, 0, 0));
  EXPECT_EQ(game.resources.colorBlue, s.rig.kit->MakeColor(0, 0, 255));
  int width = 0, height = 0;
  ASSERT_TRUE(s.rig.kit->ImageSize(game.city.mapImage, width, height));
  EXPECT_EQ(width, 2040);
  EXPECT_EQ(height, 2040);
  ASSERT_TRUE(s.rig.kit->ImageSize(game.resources.allClearPicture, width, height));
  EXPECT_EQ(width, 640);
  EXPECT_EQ(game.resources.battleBackground, -1) << "a picture that is not there fails to load";
  EXPECT_GT(game.resources.bannerFont, 0);
}

// A battle may start in the first frame after start-up: start-up decodes what its versus screen
// draws at once of the start-up pictures, the top frame of the sparks sheet (no more of it) and
// the party leader's cut-in, so that the battle's first frame decodes neither.
TEST(MainLoopTest, StartUpDecodesWhatABattlesFirstFrameDrawsOfItsPictures) {
  SmallGame s;
  constexpr int kSparkFrames = 3;
  // The frames lie one below the other, three screens high in all, so decoding just the top frame
  // shows up as kScreenHeight rows out of three times as many.
  s.folder.WritePicture(kSparksPicture, 64, kScreenHeight * kSparkFrames, 0x80FFE080u);
  s.folder.WritePicture(CutInPictureName("zizi"), kScreenWidth, kScreenHeight / 2, 0xFF2040A0u);
  ASSERT_EQ(s.rig.Start(), StartUpResult::Ok);
  const Kit& kit = *s.rig.kit;
  int sparks = s.game().resources.sparksSheet;
  int cutIn = s.game().party.partySheets[0].cutInImage;
  ASSERT_GT(sparks, 0);
  ASSERT_GT(cutIn, 0);
  EXPECT_EQ(kit.DecodedImageRows(sparks), kScreenHeight) << "the versus screen's first frame of sparks";
  EXPECT_EQ(kit.DecodedImageRows(cutIn), kScreenHeight / 2) << "the party leader's cut-in";
  // The folder has no picture for this sheet, and the other two counts show what start-up decodes
  // when there is one.
  EXPECT_EQ(kit.DecodedImageRows(s.game().resources.rainSheet), 0) << "a sheet no battle opens with";
  PushEvent(s.game(), kStartBattle, 1);
  s.rig.Frame();
  ASSERT_EQ(s.game().gameState, GameState::Battle);
  EXPECT_EQ(kit.DecodedImageRows(sparks), kScreenHeight) << "the first battle frame needs no more rows";
  // The cut-in is 0xFF2040A0, whose blue 0xA0 lies above the limit of 0x80 and whose red 0x20 lies
  // below 0x40. Ranges are used because other things may be blended over it.
  std::uint32_t shown = kit.ScreenPixel(600, 400);
  EXPECT_TRUE((shown & 0xFF) > 0x80 && ((shown >> 16) & 0xFF) < 0x40) << std::hex << shown << ": no cut-in";
}

// The win banner's first frame draws every row of its sheet, whose frames lie side by side: a
// battle decodes those rows over its versus screen, before which no banner shows, an even share
// each frame after the first (which decodes the enemies' pictures) and none before the battle, so
// that no frame decodes the whole sheet at once.
TEST(MainLoopTest, ABattleDecodesTheWinSheetOverItsVersusScreen) {
  SmallGame s;
  constexpr int kWinFrames = 30, kWinFrameSize = 240, kVersusFrames = 121, kShares = 120;
  s.folder.WritePicture(kWinPicture, kWinFrameSize * kWinFrames, kWinFrameSize, 0x80FFE080u);
  ASSERT_EQ(s.rig.Start(), StartUpResult::Ok);
  const Kit& kit = *s.rig.kit;
  int win = s.game().resources.winSheet;
  ASSERT_GT(win, 0);
  // A frame on the field before the battle, so that decoding in ordinary frames would show; the
  // frames in the loop below are therefore counted from the battle's start, not from the rig's.
  s.rig.Frame();
  EXPECT_EQ(kit.DecodedImageRows(win), 0) << "decoded outside a battle";
  PushEvent(s.game(), kStartBattle, 1);
  for (int frame = 1; frame <= kVersusFrames; ++frame) {
    s.rig.Frame();
    ASSERT_EQ(s.game().gameState, GameState::Battle);
    // The versus event must still be on top of the stack in frame 121, the frame in which the last
    // rows are decoded; otherwise a banner could come up with its sheet unfinished.
    ASSERT_EQ(s.game().battle.stack.back().kind, BattleEventKind::VersusEvent);
    // Division rounded up, so that the rows are complete by the last share even if they do not
    // divide evenly. With 240 rows and 120 shares it gives 0 after frame 1, (240 + 119) / 120 = 2
    // after frame 2, and 240 after frame 121.
    int share = (kWinFrameSize * (frame - 1) + kShares - 1) / kShares;
    ASSERT_EQ(kit.DecodedImageRows(win), share) << "after battle frame " << frame;
  }
}

TEST(MainLoopTest, StartUpReadsTheFilesInItsOrder) {
  // An empty folder: every loader warns about its missing file, so the warnings give the order.
  TempGameFolder folder;
  // The progress file is present but holds no number, which gives its loader something to warn
  // about.
  folder.WriteBytes("data\\clearstage.txt", "x");
  LoopRig rig(folder.Path());
  ASSERT_EQ(rig.Start(), StartUpResult::Ok);
  std::vector<std::string> order;
  for (const Diagnostic& d : rig.game->warnings.All()) {
    // The skill files lie in the charactersheet folder too, so their longer pattern has to be
    // tried before the one for the party.
    std::string kind = d.file.find("clearstage") != std::string::npos              ? "progress"
                       : d.file.find("charactersheet\\skill") != std::string::npos ? "skills"
                       : d.file.find("charactersheet") != std::string::npos        ? "party"
                       : d.file.find("city") != std::string::npos                  ? "city"
                                                                                   : "";
    // Repeated warnings of one kind in a row count once, but a kind that comes back after another
    // is added again, so loaders that interleave would fail the comparison as well.
    if (!kind.empty() && (order.empty() || order.back() != kind)) order.push_back(kind);
  }
  EXPECT_EQ(order, (std::vector<std::string>{"progress", "party", "city", "skills"}));
}

// Each row brings the game into a state, quits in its last frame and runs the exit. The file
// starts as "2 8 3" on one line and must end with one number per line, which proves that it was
// written again and not just left alone.
TEST(MainLoopTest, EscapeOrAClosedWindowInAnyStateWritesTheProgressFile) {
  struct Case {
    const char* what;
    GameState state;
    bool close;  // else Escape
  };
  const Case cases[] = {
      {"Escape on the field", GameState::Field, false},
      {"Escape in a conversation", GameState::Dialogue, false},
      {"Escape in a scene", GameState::Scene, false},
      {"Escape in a battle", GameState::Battle, false},
      {"Escape on the all-clear screen", GameState::AllClear, false},
      {"closed on the field", GameState::Field, true},
      {"closed in a conversation", GameState::Dialogue, true},
      {"closed in a scene", GameState::Scene, true},
      {"closed in a battle", GameState::Battle, true},
      {"closed on the all-clear screen", GameState::AllClear, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    SmallGame s;
    s.folder.WriteBytes("data\\clearstage.txt", "2 8 3");
    LoopRig& rig = s.rig;
    // Each state is reached the way the game reaches it: frame 1 marks the person, frame 2
    // talks to it, frame 4 enters node 1 and its scene; a battle comes from the queue.
    if (c.state == GameState::Dialogue || c.state == GameState::Scene) rig.Hold(2, {kKeyEnter});
    if (c.state == GameState::Scene) rig.Hold(4, {kKeyEnter});
    // The scene is entered in frame 4 and so can be quit from in frame 5 at the earliest; the
    // other states are reached by frame 3.
    int last = c.state == GameState::Scene ? 5 : 3;
    if (c.close) {
      rig.Close(last);
    } else {
      rig.Hold(last, {kKeyEscape});
    }
    ASSERT_EQ(rig.Start(), StartUpResult::Ok);
    // Queued before the first frame, so frame 1 takes the entry and the battle is well under way
    // when frame 3 quits.
    if (c.state == GameState::Battle) PushEvent(s.game(), kStartBattle, 1);
    if (c.state == GameState::AllClear) s.game().gameState = GameState::AllClear;
    FrameResult result;
    while (rig.frame < last) {
      result = rig.Frame();
      if (rig.frame < last) {
        // Quitting too early would end the game in a different state from the one the row is
        // about.
        ASSERT_FALSE(result.Quits()) << "frame " << rig.frame;
      }
    }
    EXPECT_EQ(s.game().gameState, c.state);
    EXPECT_TRUE(result.Quits());
    EXPECT_EQ(result.windowClosed, c.close);
    // The two ways out are reported differently: Escape sets end to Quit, while a closed window
    // sets windowClosed and leaves end at another value. Quits() has to be true for both.
    EXPECT_EQ(result.end == FrameEnd::Quit, !c.close) << "Escape leaves at the top of the frame";
    EXPECT_EQ(ExitGame(s.game()), 0);
    EXPECT_EQ(s.ProgressFile(), "2\n8\n3\n");
  }
}

// RunGame does start-up, the frames and the exit by itself, so the test calls neither Start nor
// ExitGame. Without a progress file the clear list is empty and is written as the bare count 0.
TEST(MainLoopTest, RunGameEndsOnEscapeWithExitCodeZero) {
  SmallGame s;
  s.rig.Hold(4, {kKeyEscape});
  EXPECT_EQ(RunGame(s.game()), 0);
  EXPECT_EQ(s.ProgressFile(), "0\n");
  EXPECT_EQ(s.rig.kit->PumpMessages(), -1) << "the kit was shut down";
}

TEST(MainLoopTest, ACloseDuringStartUpSkipsTheLoopButStillRunsTheExit) {
  SmallGame s;
  // A SIGTERM is the kit's close request; raised once the kit has its handler, it reaches the
  // message pump at the end of start-up.
  ASSERT_EQ(s.rig.kit->PlatformInit(), 0);
  std::raise(SIGTERM);
  EXPECT_EQ(RunGame(s.game()), 0);
  EXPECT_EQ(s.rig.frame, 0);
  EXPECT_EQ(s.ProgressFile(), "0\n");
}

TEST(MainLoopTest, OnTheFirstFrameOnlyKeysHeldInItAreNewlyPressed) {
  SmallGame s;
  // Right is held in frame 1 alone and Enter in both frames, so frame 2 can show that a key still
  // down no longer counts as newly pressed.
  s.rig.Hold(1, {kKeyEnter, kKeyRight});
  s.rig.Hold(2, {kKeyEnter});
  ASSERT_EQ(s.rig.Start(), StartUpResult::Ok);
  s.rig.Frame();
  const Keyboard& keys = s.game().keys;
  EXPECT_TRUE(std::all_of(std::begin(keys.previous), std::end(keys.previous), [](std::uint8_t b) {
    return !b;
  })) << "nothing before the first frame counts as held";
  for (int code = 0; code < kKeyCount; ++code) {
    EXPECT_EQ(keys.NewlyPressed(code), code == kKeyEnter || code == kKeyRight) << "key " << code;
  }
  // Enter held on from the first frame does not talk to the person below in the second.
  s.rig.Frame();
  EXPECT_FALSE(s.game().keys.NewlyPressed(kKeyEnter));
  EXPECT_EQ(s.game().gameState, GameState::Field);
}

TEST(MainLoopTest, AKeyHeldThroughAStateChangeDoesNotActInTheNewState) {
  {
    SCOPED_TRACE("Enter that started a conversation does not advance it");
    SmallGame s;
    s.rig.Hold(2, {kKeyEnter});
    s.rig.Hold(3, {kKeyEnter});
    s.rig.Hold(4, {kKeyEnter});
    // Frame 5 has no keys planned, so Enter is up there and its press in frame 6 is a new one.
    // Frames 3 and 4 merely continue the press of frame 2 and must leave the talk at node 0.
    s.rig.Hold(6, {kKeyEnter});
    ASSERT_EQ(s.rig.Start(), StartUpResult::Ok);
    s.rig.RunFrames(2);
    ASSERT_EQ(s.game().gameState, GameState::Dialogue);
    s.rig.RunFrames(2);
    EXPECT_EQ(s.game().talk.currentNode, 0u);
    s.rig.RunFrames(2);
    EXPECT_EQ(s.game().gameState, GameState::Scene) << "released and pressed again, Enter advances";
  }
  {
    SCOPED_TRACE("Enter that left the all-clear screen does not talk on the field");
    SmallGame s;
    s.rig.Hold(2, {kKeyEnter});
    s.rig.Hold(3, {kKeyEnter});
    // The same pattern one state earlier: the press of frame 2 leaves the all-clear screen, frame
    // 3 continues it, frame 4 releases it, and frame 5 presses anew and starts the conversation.
    s.rig.Hold(5, {kKeyEnter});
    ASSERT_EQ(s.rig.Start(), StartUpResult::Ok);
    s.game().clearList.assign(18, 1);
    s.rig.Frame();  // marks the person below the hero
    s.game().gameState = GameState::AllClear;
    s.rig.Frame();
    ASSERT_EQ(s.game().gameState, GameState::Field);
    EXPECT_TRUE(s.game().clearList.empty());
    s.rig.Frame();
    EXPECT_EQ(s.game().gameState, GameState::Field);
    s.rig.RunFrames(2);
    EXPECT_EQ(s.game().gameState, GameState::Dialogue);
  }
}

// Follows the red all-clear picture across three frames. Frame 2 draws it while Space already
// moves the state to the field, frame 3 starts a conversation and ends early without presenting,
// so the red stays, and frame 4 draws over it.
TEST(MainLoopTest, AFrameEndedAtOnceLeavesThePreviousPictureOnScreen) {
  SmallGame s;
  // Space leaves the all-clear screen here so that Enter is a new press in frame 3; had Enter been
  // used for both, the second would count as held and start nothing.
  s.rig.Hold(2, {kKeySpace});
  s.rig.Hold(3, {kKeyEnter});
  ASSERT_EQ(s.rig.Start(), StartUpResult::Ok);
  FrameResult first = s.rig.Frame();
  EXPECT_TRUE(first.Drawn());
  EXPECT_FALSE(IsRed(s.rig.kit->ScreenPixel(5, 5)));
  s.game().gameState = GameState::AllClear;
  FrameResult leaving = s.rig.Frame();
  EXPECT_TRUE(leaving.Drawn()) << "the frame that reads Space still shows the all-clear picture";
  EXPECT_EQ(s.game().gameState, GameState::Field);
  EXPECT_TRUE(IsRed(s.rig.kit->ScreenPixel(5, 5)));
  FrameResult talking = s.rig.Frame();
  EXPECT_EQ(s.game().gameState, GameState::Dialogue);
  EXPECT_EQ(talking.end, FrameEnd::EndedEarly);
  EXPECT_FALSE(talking.Drawn());
  EXPECT_TRUE(IsRed(s.rig.kit->ScreenPixel(5, 5))) << "nothing was presented";
  // The opposite corner is checked as well, so a partly redrawn screen would be noticed.
  EXPECT_TRUE(IsRed(s.rig.kit->ScreenPixel(639, 479)));
  FrameResult next = s.rig.Frame();
  EXPECT_TRUE(next.Drawn());
  EXPECT_FALSE(IsRed(s.rig.kit->ScreenPixel(5, 5))) << "the conversation's first frame is drawn";
}

// Frame 1 runs on the field with the previous keys, frame 2 reads the row's keys on the all-clear
// screen, and frame 3 quits with Escape from whichever state came out. The exit then shows that
// the emptied or kept list is also what reaches the file.
TEST(MainLoopTest, TheAllClearKeys) {
  struct Case {
    const char* what;
    std::vector<int> previous;  // held in the frame before, on the field
    std::vector<int> keys;
    GameState state;
    std::size_t listSize;
  };
  const Case cases[] = {
      {"Enter empties the list", {}, {kKeyEnter}, GameState::Field, 0},
      {"Space keeps it", {}, {kKeySpace}, GameState::Field, 19},
      {"both at once empty it", {}, {kKeyEnter, kKeySpace}, GameState::Field, 0},
      {"no key stays", {}, {}, GameState::AllClear, 19},
      {"Enter held from before does nothing", {kKeyEnter}, {kKeyEnter}, GameState::AllClear, 19},
      {"other keys do nothing", {}, {kKeyUp, kKeyDigit2 + 1}, GameState::AllClear, 19},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    SmallGame s;
    s.rig.Hold(1, c.previous);
    s.rig.Hold(2, c.keys);
    s.rig.Hold(3, {kKeyEscape});
    ASSERT_EQ(s.rig.Start(), StartUpResult::Ok);
    // 19 equal entries make a kept list easy to tell from an emptied one, both by its size and by
    // the file: a count line of 19 followed by 19 lines of 5, against a lone 0.
    s.game().clearList.assign(19, 5);
    s.rig.Frame();  // on the field, where Enter alone starts nothing: the person is not marked yet
    ASSERT_EQ(s.game().gameState, GameState::Field);
    s.game().gameState = GameState::AllClear;
    FrameResult result = s.rig.Frame();
    EXPECT_EQ(s.game().gameState, c.state);
    EXPECT_EQ(s.game().clearList.size(), c.listSize);
    EXPECT_TRUE(result.Drawn());
    EXPECT_TRUE(IsRed(s.rig.kit->ScreenPixel(320, 240))) << "the key's own frame shows the picture";
    EXPECT_TRUE(s.rig.Frame().Quits());
    EXPECT_EQ(ExitGame(s.game()), 0);
    EXPECT_EQ(
        s.ProgressFile(), c.listSize == 0 ? std::string("0\n") : std::string("19\n") + [] {
          std::string lines;
          for (int i = 0; i < 19; ++i)
            lines += "5\n";
          return lines;
        }());
  }
}

TEST(MainLoopTest, AQueuedBattleStartsAtTheFrameStartAndItsLogicRunsInThatFrame) {
  // Node 1 queues battle 1: the frame that enters it shows the field without the dialogue
  // window; the next frame is already a battle frame whose versus count has run once.
  SmallGame s(
      "3\n"
      "0 0 0 0 こんにちは\n"
      "1 0 1 -1 1 0 戦え\n"
      "2 0 0 0 さようなら\n"
      "0 face 村人\n"
      "0\n");
  // Gives the dialogue window a pure green picture, a colour that no other picture in this folder
  // has, so that green on the screen means the window was drawn.
  s.folder.WritePicture("pict\\SWIN.png", 640, 480, 0xFF00FF00);
  s.rig.Hold(2, {kKeyEnter});
  s.rig.Hold(4, {kKeyEnter});
  ASSERT_EQ(s.rig.Start(), StartUpResult::Ok);
  // Looks at every fourth pixel in both directions, which is enough to meet a window-sized area.
  // The exact comparison works because PNG keeps colours unchanged, and only the presence or
  // absence of green matters, not the number.
  auto greenPixels = [&] {
    int count = 0;
    for (int y = 0; y < kScreenHeight; y += 4)
      for (int x = 0; x < kScreenWidth; x += 4)
        if (s.rig.kit->ScreenPixel(x, y) == 0xFF00FF00) ++count;
    return count;
  };
  // Frame 1 marks the person, frame 2 starts the talk and ends without drawing, and frame 3 is the
  // first to show the window.
  s.rig.RunFrames(3);
  ASSERT_EQ(s.game().gameState, GameState::Dialogue);
  EXPECT_GT(greenPixels(), 0) << "the dialogue window is shown";
  FrameResult entering = s.rig.Frame();
  EXPECT_TRUE(entering.Drawn());
  // Entering the node only queues the battle; the state stays at Dialogue until the next frame
  // takes the entry.
  EXPECT_EQ(s.game().gameState, GameState::Dialogue);
  ASSERT_EQ(s.game().events.size(), 1u);
  EXPECT_EQ(greenPixels(), 0) << "the window is left out while a battle waits at the front";
  s.rig.Frame();
  EXPECT_EQ(s.game().gameState, GameState::Battle);
  EXPECT_TRUE(s.game().events.empty());
  ASSERT_FALSE(s.game().battle.stack.empty());
  EXPECT_EQ(s.game().battle.stack.back().kind, BattleEventKind::VersusEvent);
  // A count of 1 shows that taking the entry and the first step of the battle happened in the same
  // frame; with the step left to the following frame it would not have moved yet.
  EXPECT_EQ(s.game().battle.stack.back().value, 1) << "the battle logic ran in the frame it started";
}

}  // namespace
}  // namespace tsumiki
