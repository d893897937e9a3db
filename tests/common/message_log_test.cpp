/*
 * Checks the message log, in which lines wait as pending, are shown one at a time in the top row
 * and move from there to the lower row. Most cases are short scripts that Apply turns into calls
 * on the log, after which both rows and the pending count are compared. The last test draws the
 * log into the back buffer and judges place and colour by counting pixels.
 */
#include "common/message_log.h"
#include "common/message_log_view.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "records/game.h"
#include "support/test_game.h"

namespace tsumiki {
namespace {

using testing::HeadlessGame;
using testing::TempGameFolder;

// One operation on the log: "+text" adds a line, ">" shows the next, "-" discards the oldest.
void Apply(Game& game, const std::string& op) {
  if (op[0] == '+') {
    // A bare "+" adds an empty line, because substr(1) of a one-character string is the empty
    // string.
    AddMessage(game, op.substr(1));
  } else if (op == ">") {
    ShowNextMessage(game);
  } else if (op == "-") {
    DiscardMessage(game);
  } else {
    // FAIL returns from Apply alone, so the caller carries on with the next operation.
    FAIL() << "unknown operation " << op;
  }
}

TEST(MessageLogTest, LinesMoveFromPendingToTheTopRowToTheLowerRow) {
  struct Case {
    const char* what;
    std::vector<std::string> ops;
    const char* current;
    const char* previous;
    std::uint32_t pending;
  };
  // In the case with the empty top row, A moves down when the empty line is shown. Showing B then
  // finds an empty top row, which is not pushed down, so A stays below instead of being replaced
  // by nothing.
  const Case cases[] = {
      {"nothing happened yet", {}, "", "", 0},
      {"adding shows nothing yet", {"+A", "+B"}, "", "", 2},
      {"the first line shown leaves the lower row empty", {"+A", ">"}, "A", "", 0},
      {"the second line moves the first down", {"+A", "+B", ">", ">"}, "B", "A", 0},
      {"showing with nothing pending changes nothing", {"+A", ">", ">", ">"}, "A", "", 0},
      {"three lines: the first is gone", {"+A", "+B", "+C", ">", ">", ">"}, "C", "B", 0},
      {"lines are shown oldest first", {"+A", "+B", "+C", ">"}, "A", "", 2},
      {"discarding with nothing pending does nothing", {"+A", ">", "-"}, "A", "", 0},
      {"discarding drops only the oldest pending line", {"+A", "+B", "+C", "-", ">"}, "B", "", 1},
      {"discarding leaves both rows alone", {"+A", "+B", ">", ">", "+C", "-"}, "B", "A", 0},
      {"an empty top row is not pushed down", {"+A", ">", "+", ">", "+B", ">"}, "B", "A", 0},
      {"an empty line shown over a line pushes it down", {"+A", ">", "+", ">"}, "", "A", 0},
      {"the end of a battle: pending lines are never seen, the rows survive",
       {"+A", "+B", ">", ">", "+C", "+D", "-", "-", "+E"},
       "B",
       "A",
       1},
  };
  TempGameFolder folder;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // The folder is shared, but each script starts on a new game and so with an empty log.
    HeadlessGame h(folder.Path());
    for (const std::string& op : c.ops)
      Apply(*h.game, op);
    EXPECT_EQ(h.game->log.currentLine, c.current);
    EXPECT_EQ(h.game->log.previousLine, c.previous);
    EXPECT_EQ(PendingMessageCount(*h.game), c.pending);
  }
}

TEST(MessageLogTest, AnAddedLineIsACopy) {
  TempGameFolder folder;
  HeadlessGame h(folder.Path());
  std::string line = "勇者の体力が3減った!";
  AddMessage(*h.game, line);
  // Changed while the line is still pending: a log that kept a reference to the string would show
  // the new text.
  line = "changed";
  ShowNextMessage(*h.game);
  EXPECT_EQ(h.game->log.currentLine, "勇者の体力が3減った!");
}

// Counts pixels of one colour in a band of rows of the back buffer.
int CountPixels(const Kit& kit, int top, int bottom, std::uint32_t argb) {
  int count = 0;
  for (int y = top; y < bottom; ++y)
    for (int x = 0; x < kScreenWidth; ++x)
      if (kit.PixelAt(kBackBuffer, x, y) == argb) ++count;
  return count;
}

TEST(MessageLogTest, TheNewestLineIsDrawnWhiteOnTopTheOlderGreyBelow) {
  TempGameFolder folder;
  HeadlessGame h(folder.Path());
  Game& game = *h.game;
  game.resources.colorWhite = h.kit->MakeColor(255, 255, 255);
  // 150 is 0x96, which gives the kGrey compared below.
  game.resources.colorGrey = h.kit->MakeColor(150, 150, 150);
  AddMessage(game, "MMMM older");
  AddMessage(game, "WWWW newer");
  // The first call puts the older line on top, the second moves it down and shows the newer one.
  ShowNextMessage(game);
  ShowNextMessage(game);
  h.kit->SetDrawTarget(kBackBuffer);
  // Leaves the buffer opaque black, the background that the search for the leftmost pixel relies
  // on.
  h.kit->ClearDrawTarget();
  DrawMessageLog(game);
  constexpr std::uint32_t kWhite = 0xFFFFFFFF;
  constexpr std::uint32_t kGrey = 0xFF969696;
  // The top row starts at y 440, the lower at y 460; the default font is about 16 pixels high.
  EXPECT_GT(CountPixels(*h.kit, 440, 458, kWhite), 20);
  EXPECT_EQ(CountPixels(*h.kit, 440, 458, kGrey), 0);
  EXPECT_GT(CountPixels(*h.kit, 460, 480, kGrey), 20);
  EXPECT_EQ(CountPixels(*h.kit, 460, 480, kWhite), 0);
  EXPECT_EQ(CountPixels(*h.kit, 0, 438, kWhite) + CountPixels(*h.kit, 0, 438, kGrey), 0)
      << "nothing is drawn above the two rows";
  // Both lines start at x 10.
  int leftmost = kScreenWidth;
  for (int y = 440; y < 480; ++y)
    for (int x = 0; x < kScreenWidth; ++x)
      if (h.kit->PixelAt(kBackBuffer, x, y) != 0xFF000000 && x < leftmost) leftmost = x;
  EXPECT_GE(leftmost, 10);
  // A few pixels of leeway, as a letter may begin slightly to the right of its drawing position.
  EXPECT_LE(leftmost, 13);
}

}  // namespace
}  // namespace tsumiki
