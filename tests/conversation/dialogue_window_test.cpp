// The dialogue window on the headless kit: what is drawn where, read back from the back buffer.
#include <cstdlib>

#include "common/diagnostics.h"
#include "common/translation.h"
#include "conversation/dialogue_window.h"
#include "conversation_fixture.h"

namespace tsumiki::testing {
namespace {

// One distinct colour per picture, so that a pixel read back tells which picture covers it. Apart
// from black, each has a channel of at least 64, which keeps it above the limit of 60 in
// DarkPixels; the portrait has red 0 but green and blue 192.
constexpr std::uint32_t kBlack = 0xFF000000;
constexpr std::uint32_t kWindow = 0xFFE0D0B0;
constexpr std::uint32_t kUp = 0xFF40A040;
constexpr std::uint32_t kCenter = 0xFF4040C0;
constexpr std::uint32_t kDown = 0xFFC04040;
constexpr std::uint32_t kCursor = 0xFFFFFF00;
constexpr std::uint32_t kPortrait = 0xFF00C0C0;

// Each channel is compared on its own, alpha included, and differences are not summed. The
// tolerance leaves room for the portrait, since JPEG colours may not come back exact.
bool Near(std::uint32_t a, std::uint32_t b, int tolerance = 12) {
  for (int shift = 0; shift < 32; shift += 8) {
    int x = static_cast<int>((a >> shift) & 0xFF);
    int y = static_cast<int>((b >> shift) & 0xFF);
    if (std::abs(x - y) > tolerance) return false;
  }
  return true;
}

std::string Hex(std::uint32_t argb) {
  char text[16];
  std::snprintf(text, sizeof text, "%08X", argb);
  return text;
}

class DialogueWindowTest : public ConversationTest {
 protected:
  static void WriteWindowPictures(const TempGameFolder& folder) {
    folder.WritePicture("pict\\SWIN.png", 640, 100, kWindow);
    folder.WritePicture("pict\\choiceup.png", 240, 30, kUp);
    folder.WritePicture("pict\\choicecenter.png", 240, 30, kCenter);
    folder.WritePicture("pict\\choicedown.png", 240, 30, kDown);
    folder.WritePicture("pict\\choicecursor.png", 20, 20, kCursor);
    folder.WritePicture("pict\\manpic\\hanai.jpg", 80, 80, kPortrait);
  }

  // The base constructor runs WriteWindowPictures before the kit starts, so the pictures exist
  // when they are loaded here. Their handles go into game.resources, which the window is drawn
  // from. The portrait is not among them: it is found through the scenario, where the name hana
  // leads to hanai.jpg.
  DialogueWindowTest() : ConversationTest(WriteWindowPictures) {
    Kit& kit = game.kit;
    StartupResources& pictures = game.resources;
    pictures.colorBlack = kit.MakeColor(0, 0, 0);
    pictures.dialogueWindow = kit.LoadImageFile("pict\\SWIN.png", 0);
    pictures.choiceUp = kit.LoadImageFile("pict\\choiceup.png", 0);
    pictures.choiceCenter = kit.LoadImageFile("pict\\choicecenter.png", 0);
    pictures.choiceDown = kit.LoadImageFile("pict\\choicedown.png", 0);
    pictures.choiceCursor = kit.LoadImageFile("pict\\choicecursor.png", 0);
  }

  // The drawing steps of a frame that concern the window: a cleared back buffer, then the window.
  void Draw() {
    game.kit.SetDrawTarget(kBackBuffer);
    // Without the clear, pixels of an earlier Draw in the same test would remain, and black would
    // no longer prove that nothing was drawn.
    game.kit.ClearDrawTarget();
    DrawDialogueWindow(game);
  }

  std::uint32_t Pixel(int x, int y) const { return game.kit.PixelAt(kBackBuffer, x, y); }

  // Pixels of text drawn in black: nothing else on this screen is that dark.
  int DarkPixels(int left, int top, int right, int bottom) const {
    // The right and bottom edges are excluded. The cleared back buffer is black and counts as dark
    // too, so the rectangles have to lie on the window or on an option frame.
    int count = 0;
    for (int y = top; y < bottom; ++y)
      for (int x = left; x < right; ++x) {
        std::uint32_t p = Pixel(x, y);
        if (((p >> 16) & 0xFF) < 60 && ((p >> 8) & 0xFF) < 60 && (p & 0xFF) < 60) ++count;
      }
    return count;
  }

  // True when every pixel of the rectangle has the colour.
  bool AllOf(std::uint32_t colour, int left, int top, int right, int bottom) const {
    for (int y = top; y < bottom; ++y)
      for (int x = left; x < right; ++x)
        if (!Near(Pixel(x, y), colour)) return false;
    return true;
  }
};

TEST_F(DialogueWindowTest, ShowsWindowPortraitSpeakerAndText) {
  Load("2  0 0 0 0 こんにちは  1 0 0 0 次  1  1 0 hana 花子  -1");
  Draw();
  // The 640 x 100 window fills rows 380 to 479. The 80 x 80 portrait at (10, 395) ends at (89,
  // 474), so the points one pixel outside it must show the window again.
  EXPECT_TRUE(Near(Pixel(0, 380), kWindow)) << "window's top-left corner at (0, 380): " << Hex(Pixel(0, 380));
  EXPECT_TRUE(Near(Pixel(639, 479), kWindow));
  EXPECT_TRUE(AllOf(kBlack, 0, 0, 640, 380)) << "nothing above the window";
  EXPECT_TRUE(Near(Pixel(10, 395), kPortrait))
      << "portrait's top-left corner at (10, 395): " << Hex(Pixel(10, 395));
  EXPECT_TRUE(Near(Pixel(89, 474), kPortrait));
  EXPECT_TRUE(Near(Pixel(9, 395), kWindow));
  EXPECT_TRUE(Near(Pixel(10, 394), kWindow));
  EXPECT_TRUE(Near(Pixel(90, 474), kWindow));

  // The counts are loose lower bounds because the number of dark pixels depends on the glyph
  // shapes; areas without text are held to exactly 0.
  EXPECT_GT(DarkPixels(100, 405, 300, 430), 20) << "the speaker label at (100, 405)";
  EXPECT_GT(DarkPixels(100, 435, 300, 460), 20) << "the text at (100, 435)";
  EXPECT_EQ(DarkPixels(90, 381, 640, 405), 0) << "no text starts above its row";
  EXPECT_EQ(DarkPixels(90, 381, 100, 480), 0) << "no text starts left of x 100";
  EXPECT_EQ(DarkPixels(300, 381, 640, 480), 0) << "no menu while none is open";
}

TEST_F(DialogueWindowTest, AnEmptySpeakerLabelShowsOnlyTheText) {
  Load("1  0 0 0 0 ひとりごと  -1 -1");
  Draw();
  EXPECT_EQ(DarkPixels(100, 381, 640, 435), 0) << "nothing on the speaker's row";
  EXPECT_GT(DarkPixels(100, 435, 300, 460), 20);
  EXPECT_TRUE(AllOf(kWindow, 10, 395, 90, 475)) << "no portrait path: the portrait area stays empty";
}

TEST_F(DialogueWindowTest, AMissingPortraitLeavesItsAreaEmptyAndTheRestDrawn) {
  Load("1  0 0 0 0 こんにちは  0 nobody 誰か  -1");
  Draw();
  EXPECT_TRUE(AllOf(kWindow, 10, 395, 90, 475));
  EXPECT_GT(DarkPixels(100, 405, 300, 430), 20);
  EXPECT_GT(DarkPixels(100, 435, 300, 460), 20);
}

TEST_F(DialogueWindowTest, OptionFramesAndCursorStandInAColumnEndingAtY390) {
  const char* labels[] = {"北へ", "南へ", "東へ", "西へ"};
  for (int n = 2; n <= 4; ++n) {
    SCOPED_TRACE(std::to_string(n) + " options");
    std::string text = std::to_string(n + 1) + "  0 0 0 " + std::to_string(n);
    for (int i = 1; i <= n; ++i)
      text += " " + std::to_string(i);
    text += " どこへ？";
    for (int i = 1; i <= n; ++i)
      text += "  " + std::to_string(i) + " 0 0 0 " + labels[i - 1];
    Load(text + "  0 hana 花子  -1");
    Enter();
    ASSERT_EQ(game.talk.choiceCursor, 0);

    // Frames are 30 high and the last one starts at y 390 for every n, so the column grows
    // upwards: three options give 420 - 30 * 3 = 330 and frames at 330, 360 and 390. From y 380
    // down they lie over the window.
    const int top = 420 - 30 * n;
    // One pass more than there are options, so that the wrap is drawn as well: with n = 2 the
    // cursor stands at 0, 1 and 0.
    for (int cursor = 0; cursor <= n; ++cursor) {
      int expectedCursor = cursor % n;  // the last Down wraps to the top option
      SCOPED_TRACE("cursor " + std::to_string(expectedCursor));
      Draw();
      for (int i = 0; i < n; ++i) {
        SCOPED_TRACE("option " + std::to_string(i));
        int y = 30 * (14 - n + i);
        std::uint32_t frame = i == 0 ? kUp : i == n - 1 ? kDown : kCenter;
        EXPECT_TRUE(Near(Pixel(300, y), frame)) << Hex(Pixel(300, y));
        EXPECT_TRUE(Near(Pixel(539, y + 29), frame)) << Hex(Pixel(539, y + 29));
        EXPECT_GT(DarkPixels(340, y + 5, 539, y + 29), 10) << "the linked node's text as the label";
        EXPECT_EQ(DarkPixels(300, y, 340, y + 30), 0) << "labels start at x 340";
        // The cursor picture is 20 x 20 with its corner at (307, y), so a point 5 pixels inside
        // tells it from the bare frame. It ends at x 326, left of the labels.
        std::uint32_t atCursor = Pixel(307 + 5, y + 5);
        if (i == expectedCursor) {
          EXPECT_TRUE(Near(atCursor, kCursor)) << Hex(atCursor);
          EXPECT_TRUE(Near(Pixel(307, y), kCursor)) << "the cursor's corner at (307, y)";
          EXPECT_TRUE(Near(Pixel(306, y), frame));
        } else {
          EXPECT_TRUE(Near(atCursor, frame)) << Hex(atCursor);
        }
      }
      EXPECT_TRUE(Near(Pixel(300, top - 1), kBlack)) << "nothing above the top option";
      EXPECT_TRUE(Near(Pixel(540, 400), kWindow)) << "frames are 240 wide";
      EXPECT_GT(DarkPixels(100, 435, 300, 460), 20) << "the question's own text stays shown";
      EXPECT_TRUE(Near(Pixel(10, 395), kPortrait)) << "and its portrait";
      Press({kKeyDown});
    }
  }
}

TEST_F(DialogueWindowTest, AnOptionThatIsNoNodeHasAnEmptyLabel) {
  // Link 20 names no node in a list of two, yet the menu still counts it as an option: the frames
  // stand at y 360 and 390, and the second one stays blank.
  Load("2  0 0 0 2 1 20 どちら？  1 0 0 0 こちら  -1 -1");
  Enter();
  Draw();
  EXPECT_GT(DarkPixels(340, 365, 539, 389), 10);
  EXPECT_TRUE(Near(Pixel(300, 390), kDown)) << "the frame is drawn";
  EXPECT_EQ(DarkPixels(340, 395, 539, 419), 0) << "but no label";
}

TEST_F(DialogueWindowTest, HiddenWhileABattleEntryWaitsAtTheFront) {
  struct Case {
    const char* what;
    std::vector<QueuedEvent> queue;
    bool shown;
  };
  const Case cases[] = {
      {"an empty queue", {}, true},
      {"a battle entry at the front", {{kStartBattle, 3}}, false},
      {"two battle entries", {{kStartBattle, 3}, {kStartBattle, 4}}, false},
      {"an entry of kind 0 at the front, a battle behind it", {{0, 1}, {kStartBattle, 3}}, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Load("2  0 0 0 0 こんにちは  1 0 0 0 次  0 hana 花子  -1");
    // Set after the load, and assign replaces the whole queue, so no entry of the case before can
    // stand at the front.
    game.events.assign(c.queue.begin(), c.queue.end());
    Draw();
    EXPECT_EQ(Near(Pixel(0, 380), kWindow), c.shown);
    if (c.shown) {
      EXPECT_GT(DarkPixels(100, 405, 300, 460), 20);
    } else {
      EXPECT_TRUE(AllOf(kBlack, 0, 380, 640, 480)) << "not even the portrait or the texts";
    }
  }
}

// The event -1 5 asks for a battle. Enter moves to node 1 and queues the event in the same frame,
// so at Draw it is already at the front and node 1's text stays hidden.
TEST_F(DialogueWindowTest, TheNodeThatQueuesABattleIsNotShownInItsFrame) {
  Load("2  0 0 0 0 こんにちは  1 0 1 -1 5 0 戦え！  0 hana 花子  -1");
  Enter();
  ASSERT_EQ(game.talk.currentNode, 1u);
  Draw();
  EXPECT_TRUE(AllOf(kBlack, 0, 380, 640, 480));
}

TEST_F(DialogueWindowTest, NothingIsDrawnOutsideAConversationPosition) {
  struct Case {
    const char* what;
    GameState state;
    std::uint32_t node;
    bool emptyList;
  };
  // Two nodes make 2 the first index past the end, and in an empty list 0 already is one. Both
  // positions must draw nothing rather than read a node.
  const Case cases[] = {
      {"the scene state walks on the plain field", GameState::Scene, 0, false},
      {"the field state", GameState::Field, 0, false},
      {"a node past the end", GameState::Dialogue, 2, false},
      {"an empty node list", GameState::Dialogue, 0, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Load(c.emptyList ? "" : "2  0 0 0 0 こんにちは  1 0 0 0 次  0 hana 花子  -1");
    // State and node are set after the load because Load itself sets Dialogue and node 0.
    game.gameState = c.state;
    game.talk.currentNode = c.node;
    Draw();
    EXPECT_TRUE(AllOf(kBlack, 0, 380, 640, 480));
  }
}

// Faults caught: a speaker, text or option label shown untranslated in a translation, a text
// translated in the context of another file, the speaker's brackets lost; a translation too wide
// for the dialogue text not wrapped onto its second line.
TEST_F(DialogueWindowTest, ATranslatedWindowShowsWhatTheSameWindowInEnglishWouldShow) {
  const char* question = "3  0 0 0 2 1 2 どうする？  1 0 0 0 はい  2 0 0 0 いいえ  0 hana 花子  -1";
  // Opens the menu and returns rows 300 to 479, which are 115,200 pixels covering both option
  // frames and the whole window. The file name is set here because a translation can be bound to
  // one file: the path with a backslash has to match the context data/stest.txt.
  auto menuOf = [&](const char* scenario) {
    Load(scenario);
    game.talk.scenarioFile = "data\\stest.txt";
    Enter();
    EXPECT_EQ(game.talk.choiceCursor, 0);
    Draw();
    std::vector<std::uint32_t> pixels;
    for (int y = 300; y < 480; ++y)
      for (int x = 0; x < 640; ++x)
        pixels.push_back(Pixel(x, y));
    return pixels;
  };
  // The same window made from data written in English (its words cannot hold a space).
  auto english = menuOf("3  0 0 0 2 1 2 What_now?  1 0 0 0 Yes  2 0 0 0 No  0 hana Hanako  -1");
  // Added only after the English window was captured. はい has an entry bound to this file; いいえ has
  // one bound to another file, Nope, and one without context, No. Only No gives the pixels of the
  // English menu.
  AddTranslationFile(game,
                     "msgid \"\"\nmsgstr \"Content-Type: text/plain; charset=UTF-8\\n\"\n\n"
                     "msgid \"花子\"\nmsgstr \"Hanako\"\n\n"
                     "msgid \"どうする？\"\nmsgstr \"What_now?\"\n\n"
                     "msgctxt \"data/stest.txt\"\nmsgid \"はい\"\nmsgstr \"Yes\"\n\n"
                     "msgctxt \"data/sother.txt\"\nmsgid \"いいえ\"\nmsgstr \"Nope\"\n\n"
                     "msgid \"いいえ\"\nmsgstr \"No\"\n",
                     "lang\\en\\a.po");
  // The fixture keeps warnings quiet, so they are turned into failures here; a problem in the
  // translation text is then named and not seen only as differing pixels.
  for (const Diagnostic& d : game.warnings.All())
    ADD_FAILURE() << FormatDiagnostic(d);
  EXPECT_TRUE(menuOf(question) == english);

  // A line too long for one row is wrapped at a space onto the row below, y 455.
  AddTranslationFile(game,
                     "msgid \"\"\nmsgstr \"Content-Type: text/plain; charset=UTF-8\\n\"\n\n"
                     "msgid \"長い話\"\nmsgstr \"A story so long that one line of the dialogue window cannot "
                     "hold all of its many words\"\n",
                     "lang\\en\\b.po");
  // Whitespace ends a text in the scenario, so the source is one short word and only its
  // translation brings the spaces to wrap at.
  Load("1  0 0 0 0 長い話  -1 -1");
  Draw();
  EXPECT_GT(DarkPixels(100, 435, 640, 453), 20) << "the first line";
  EXPECT_GT(DarkPixels(100, 455, 640, 475), 20) << "the second line";
  // Text starts at x 100, so both lines have to end before x 612.
  EXPECT_EQ(DarkPixels(612, 381, 640, 480), 0) << "nothing past the window's frame";
}

}  // namespace
}  // namespace tsumiki::testing
