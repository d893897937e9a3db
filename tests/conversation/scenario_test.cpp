// The scenario loader: node blocks, the group section, the step section, limits and bad files.
#include <chrono>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <type_traits>

#include "common/diagnostics.h"
#include "conversation_fixture.h"

namespace tsumiki::testing {
namespace {

// The tests feed a conversation text to the loader and check what it leaves in game.talk, its
// nodes and their steps, and in game.warnings. Load takes the text directly, while LoadScenario
// finds a file through game.conversationPartner and game.city.people. The format is a plain run of
// words with counts in front of lists, so one misread count shifts all that follows; that is why
// many tests also check a field further on. The loads within one test share one game, so loops
// that expect warnings clear the old ones before counting.
struct Speaker {
  std::string portraitPath;
  std::string speakerLabel;
};

// What a node keeps when no complete group covers it: empty strings, not a default portrait.
const Speaker kNone{"", ""};
const Speaker kHana{"pict\\manpic\\hanai.jpg", "(花子)"};
const Speaker kTaro{"pict\\manpic\\taroi.jpg", "(太郎)"};

class ScenarioTest : public ConversationTest {
 protected:
  ScenarioTest() : ConversationTest(WriteFigureSheet) {}
};

// The number G after the node blocks picks the layout. With 0, one portrait word and one speaker
// word follow for the whole conversation. Above 0, each group is a member count, that many node
// indices and its two words: "2 0 2 hana 花子" covers nodes 0 and 2. Below 0, nothing follows.
// Groups apply in file order, so a later one overwrites an earlier one.
TEST_F(ScenarioTest, GroupSectionGivesPortraitsAndSpeakers) {
  struct Case {
    const char* what;  // the fault it would catch
    const char* text;
    std::vector<Speaker> expected;
    std::size_t stepsOnNode1;  // a misread group section throws the step section off
  };
  const Case cases[] = {
      {"G = 0 must give every node the same portrait and speaker",
       "3  0 0 0 0 一  1 0 0 0 二  2 0 0 0 三\n"
       "0 hana 花子\n"
       "1  0 1 0 1 4 4\n",
       {kHana, kHana, kHana},
       1},
      {"G > 0 must leave a node of no group without portrait and speaker",
       "3  0 0 0 0 一  1 0 0 0 二  2 0 0 0 三\n"
       "1  2 0 2 hana 花子\n"
       "1  0 1 0 1 4 4\n",
       {kHana, kNone, kHana},
       1},
      {"a node covered twice must take the last group's words",
       "3  0 0 0 0 一  1 0 0 0 二  2 0 0 0 三\n"
       "2  2 0 1 hana 花子  1 1 taro 太郎\n"
       "1  0 1 0 1 4 4\n",
       {kHana, kTaro, kNone},
       1},
      {"G < 0 must read no words and go straight to the step count",
       "3  0 0 0 0 一  1 0 0 0 二  2 0 0 0 三\n"
       "-1\n"
       "1  0 1 0 1 4 4\n",
       {kNone, kNone, kNone},
       1},
      {"a group with a count of 0 or less covers nothing but still carries its two words",
       "3  0 0 0 0 一  1 0 0 0 二  2 0 0 0 三\n"
       "2  0 hana 花子  -4 taro 太郎\n"
       "1  0 1 0 1 4 4\n",
       {kNone, kNone, kNone},
       1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Load(c.text);
    // Must stop the test on a mismatch, because the loop below indexes the nodes by the expected
    // size.
    ASSERT_EQ(game.talk.nodes.size(), c.expected.size());
    for (std::size_t i = 0; i < c.expected.size(); ++i) {
      SCOPED_TRACE("node " + std::to_string(i));
      EXPECT_EQ(game.talk.nodes[i].portraitPath, c.expected[i].portraitPath);
      EXPECT_EQ(game.talk.nodes[i].speakerLabel, c.expected[i].speakerLabel);
    }
    // The last line, "1  0 1 0 1 4 4", is one step: number 0, node 1, target 0, one point (4, 4).
    // If the group section took a word too many or too few, these numbers would move and the step
    // would not land on node 1.
    EXPECT_EQ(game.talk.nodes[1].steps.size(), c.stepsOnNode1);
    EXPECT_TRUE(game.warnings.All().empty()) << FormatDiagnostic(game.warnings.All().front());
  }
}

// A block is the node number, then conditions, events and links, each list with its count first,
// then the text. Node 7 reads as two conditions (0, 1) and (3, 0), one event (-1, 5), two links 2
// and 1, and the text. The numbers 7, 9 and 4 are out of sequence on purpose: nodes are stored by
// their place in the file.
TEST_F(ScenarioTest, NodeBlockFieldsInFileOrder) {
  // Catches fields read in the wrong order or a node number taken for an index.
  Load(
      "3\n"
      "7  2 0 1 3 0  1 -1 5  2 2 1  最初の行\n"
      "9  0 0 0 全角　空白入り\n"
      "4  -2 -1 -5 負の数\n"
      "-1 0\n");
  ASSERT_EQ(game.talk.nodes.size(), 3u);
  const SceneNode& first = game.talk.nodes[0];
  ASSERT_EQ(first.conditions.size(), 2u);
  EXPECT_EQ(first.conditions[0].flag, 0);
  EXPECT_EQ(first.conditions[0].value, 1);
  EXPECT_EQ(first.conditions[1].flag, 3);
  EXPECT_EQ(first.conditions[1].value, 0);
  ASSERT_EQ(first.events.size(), 1u);
  EXPECT_EQ(first.events[0].kind, -1);
  EXPECT_EQ(first.events[0].value, 5);
  // Links keep the file's order and are not sorted.
  EXPECT_EQ(first.links, (std::vector<std::int32_t>{2, 1}));
  EXPECT_EQ(first.text, "最初の行");
  // A full-width space is part of the word, not a separator.
  EXPECT_EQ(game.talk.nodes[1].text, "全角　空白入り");
  // Its counts -2, -1 and -5 act as zero: no values are taken for them, so the word after -5 is
  // already the text.
  const SceneNode& negative = game.talk.nodes[2];
  EXPECT_TRUE(negative.conditions.empty());
  EXPECT_TRUE(negative.events.empty());
  EXPECT_TRUE(negative.links.empty());
  EXPECT_EQ(negative.text, "負の数");
  EXPECT_TRUE(game.warnings.All().empty());
}

// A step is its own number, the node index, the target, the point count, that many x y pairs and,
// for a negative target, a figure word. "12 2 -1 1 3 3 neko" is thus step 12 of node 2, target -1,
// with the single point (3, 3). The leading numbers 10 to 13 do not choose the node; the second
// number does.
TEST_F(ScenarioTest, StepsGoToTheNodeTheyNameInFileOrder) {
  Load(
      "3  0 0 0 0 一  1 0 0 0 二  2 0 0 0 三\n"
      "-1\n"
      "4\n"
      "10 2 0 2 1 1 2 2\n"
      "11 0 0 1 5 -5\n"
      "12 2 -1 1 3 3 neko\n"
      "13 2 0 0\n");
  const auto& nodes = game.talk.nodes;
  ASSERT_EQ(nodes.size(), 3u);
  // Only step 11 names node 0, though it stands between two steps of node 2, so steps need not be
  // grouped by node in the file.
  ASSERT_EQ(nodes[0].steps.size(), 1u);
  EXPECT_TRUE(nodes[1].steps.empty());
  ASSERT_EQ(nodes[2].steps.size(), 3u);

  ASSERT_EQ(nodes[0].steps[0].route.size(), 1u);
  EXPECT_FLOAT_EQ(nodes[0].steps[0].route[0].x, 5.0f);
  EXPECT_FLOAT_EQ(nodes[0].steps[0].route[0].y, -5.0f);

  const SceneStep& walk = nodes[2].steps[0];
  EXPECT_EQ(walk.target, 0);
  ASSERT_EQ(walk.route.size(), 2u);
  EXPECT_FLOAT_EQ(walk.route[1].x, 2.0f);
  EXPECT_FLOAT_EQ(walk.route[1].y, 2.0f);
  // figureImage has three outcomes across these tests: 0 for a hero step, a positive handle for a
  // loaded sheet and -1 for a sheet that could not be loaded.
  EXPECT_EQ(walk.figureImage, 0) << "a hero step holds no image";

  const SceneStep& figure = nodes[2].steps[1];
  EXPECT_EQ(figure.target, -1);
  EXPECT_GT(figure.figureImage, 0) << "the figure's sheet is loaded with the scenario";
  int width = 0;
  int height = 0;
  EXPECT_TRUE(game.kit.ImageSize(figure.figureImage, width, height));
  EXPECT_EQ(width, 120);

  // Step 13 has a point count of 0. It is kept with an empty route, not dropped.
  EXPECT_TRUE(nodes[2].steps[2].route.empty());
  EXPECT_TRUE(game.warnings.All().empty());
}

// The figure word comes last in the step, so the route is already read when the sheet turns out to
// be absent. The step keeps both points, (1, 1) and (2, 2), and only the image is marked as
// missing.
TEST_F(ScenarioTest, AMissingFigureSheetGivesNoImageButKeepsTheStep) {
  Load("1 0 0 0 0 一 -1  1  0 0 -3 2 1 1 2 2 nobody\n");
  ASSERT_EQ(game.talk.nodes[0].steps.size(), 1u);
  EXPECT_EQ(game.talk.nodes[0].steps[0].figureImage, -1);
  EXPECT_EQ(game.talk.nodes[0].steps[0].route.size(), 2u);
}

// Compares what a reload has to bring back. Conditions and events are compared by count, and steps
// by target, route length and currentPoint. The figureImage handle is left out, since a reload
// loads the sheet again and may get another handle. Portrait and speaker are compared as text
// through str(), so two loads with separate string objects still match.
bool SameNodes(const std::vector<SceneNode>& a, const std::vector<SceneNode>& b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i) {
    const SceneNode& x = a[i];
    const SceneNode& y = b[i];
    if (x.text != y.text || x.links != y.links || x.portraitPath.str() != y.portraitPath.str() ||
        x.speakerLabel.str() != y.speakerLabel.str() || x.conditions.size() != y.conditions.size() ||
        x.events.size() != y.events.size() || x.steps.size() != y.steps.size())
      return false;
    for (std::size_t s = 0; s < x.steps.size(); ++s)
      if (x.steps[s].target != y.steps[s].target || x.steps[s].route.size() != y.steps[s].route.size() ||
          x.steps[s].currentPoint != y.steps[s].currentPoint)
        return false;
  }
  return true;
}

TEST_F(ScenarioTest, ReloadLeavesNothingOfThePreviousConversation) {
  const char* withScene =
      "3  0 0 0 0 一  1 0 0 0 二  2 0 0 0 三\n"
      "0 hana 花子\n"
      "2  0 1 0 2 3 3 4 4  1 1 -1 1 6 6 neko\n";
  Load(withScene);
  // Has to be a copy taken before the lines below consume a step; a reference would change along
  // with the game's list.
  std::vector<SceneNode> fresh = game.talk.nodes;
  // Saved now because the next load replaces the nodes, and the handle is needed afterwards to
  // show that the sheet is gone.
  int firstSheet = game.talk.nodes[1].steps[1].figureImage;

  // Half a scene played: a step taken out, a figure on the field, a menu cursor left over.
  game.talk.activeStep = game.talk.nodes[1].steps.front();
  game.talk.nodes[1].steps.erase(game.talk.nodes[1].steps.begin());
  game.talk.activeStep.currentPoint = 1;
  game.talk.stepPending = false;
  game.talk.figures.push_back(SceneFigure{firstSheet, {6, 6}, Facing::Down, 8, {6, 6}});
  game.talk.choiceCursor = 1;
  game.talk.currentNode = 2;

  // This text has one node, no group words and no steps, so a portrait, step or figure found
  // afterwards can only come from the conversation before.
  Load("1  0 0 0 0 別の話 -1 0\n");
  ASSERT_EQ(game.talk.nodes.size(), 1u);
  EXPECT_EQ(game.talk.nodes[0].text, "別の話");
  EXPECT_EQ(game.talk.nodes[0].portraitPath, "");
  EXPECT_TRUE(game.talk.nodes[0].steps.empty());
  EXPECT_TRUE(game.talk.stepPending) << "a half-walked step must not carry into the next conversation";
  EXPECT_TRUE(game.talk.activeStep.route.empty());
  EXPECT_TRUE(game.talk.figures.empty());
  EXPECT_EQ(game.talk.choiceCursor, -1);
  int width = 0;
  int height = 0;
  EXPECT_FALSE(game.kit.ImageSize(firstSheet, width, height)) << "the old figure sheet is released";

  // The step was erased from the loaded nodes only, not from the text, so node 1 must have two
  // steps again, both with currentPoint back at its starting value.
  Load(withScene);
  EXPECT_TRUE(SameNodes(game.talk.nodes, fresh)) << "the spent step comes back with the reload";
}

// Both nodes bring a figure with the same word, neko, and each handle is checked on its own, so
// the test holds whether or not the two steps share a sheet.
TEST_F(ScenarioTest, ClearScenarioReleasesEveryFigureSheetOnce) {
  Load("2  0 0 0 0 一  1 0 0 0 二 -1  2  0 0 -1 1 1 1 neko  1 1 -2 1 2 2 neko\n");
  int a = game.talk.nodes[0].steps[0].figureImage;
  int b = game.talk.nodes[1].steps[0].figureImage;
  // One sheet already handed to a figure on the field, the other still in its node.
  game.talk.activeStep = game.talk.nodes[0].steps.front();
  game.talk.nodes[0].steps.erase(game.talk.nodes[0].steps.begin());
  game.talk.figures.push_back(SceneFigure{a, {1, 1}, Facing::Down, 8, {1, 1}});
  ClearScenario(game);
  int width = 0;
  int height = 0;
  EXPECT_FALSE(game.kit.ImageSize(a, width, height));
  EXPECT_FALSE(game.kit.ImageSize(b, width, height));
  EXPECT_TRUE(game.talk.nodes.empty());
  EXPECT_TRUE(game.talk.figureImages.empty());
}

// Reading stops at the first fault. Nodes, groups and steps finished before it stay, the one being
// read is dropped, and a single warning gives the place. Two steps are announced in the "second
// step's route" case, for example, but the file ends after 3 3 4, so only the first step is kept.
TEST_F(ScenarioTest, MalformedFilesKeepWhatWasCompleteAndSayWhere) {
  struct Case {
    const char* what;
    const char* text;
    std::size_t nodes;
    std::size_t stepsOnNode0;
    const char* speakerOfNode0;
    // Line and column count from 1. For a bad word they point at its first character: in "1 1 0 x
    // 二" the x is in column 7. For an early end they point just past the last character: "1 0 0"
    // gives column 6, and after a final line break it is column 1 of the next line.
    int line;
    int column;
  };
  const Case cases[] = {
      {"a word where the node count is due", "二つ\n", 0, 0, "", 1, 1},
      {"a word where a condition value is due, in the second node", "2\n0 0 0 0 一\n1 1 0 x 二\n", 1, 0, "",
       3, 7},
      {"the file ends inside the second node block", "2\n0 0 0 0 一\n1 0 0", 1, 0, "", 3, 6},
      {"a count of 2147483647 and then the end of the file", "1\n0 2147483647", 0, 0, "", 2, 13},
      {"a node count far beyond the nodes written", "2147483647\n0 0 0 0 一\n", 1, 0, "", 3, 1},
      {"the file ends where the group section is due", "1\n0 0 0 0 一\n", 1, 0, "", 3, 1},
      {"the file ends inside a group: the group is not applied", "1\n0 0 0 0 一\n1 1 0 hana", 1, 0, "", 3,
       11},
      {"the step count is missing after the groups", "1\n0 0 0 0 一\n0 hana 花子\n", 1, 0, "(花子)", 4, 1},
      {"the file ends inside the second step's route", "1\n0 0 0 0 一\n-1\n2\n0 0 0 1 1 1\n1 0 0 2 3 3 4", 1,
       1, "", 6, 14},
      {"a step count far beyond the steps written", "1\n0 0 0 0 一\n-1\n2147483647\n0 0 0 1 1 1\n", 1, 1, "",
       6, 1},
      {"a figure step without its figure word is not kept", "1\n0 0 0 0 一\n-1\n1\n0 0 -1 1 1 1\n", 1, 0, "",
       6, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // The check below demands exactly one warning, so those of the previous case must go first.
    game.warnings.Clear();
    auto start = std::chrono::steady_clock::now();
    Load(c.text);
    // Only a loop over an unread count could take this long on a few bytes.
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(2));
    ASSERT_EQ(game.talk.nodes.size(), c.nodes);
    // Cases that expect no nodes must not index the list.
    if (c.nodes > 0) {
      EXPECT_EQ(game.talk.nodes[0].steps.size(), c.stepsOnNode0);
      EXPECT_EQ(game.talk.nodes[0].speakerLabel, c.speakerOfNode0);
    }
    // An ASSERT because front() on an empty list is undefined behaviour.
    ASSERT_EQ(game.warnings.All().size(), 1u);
    const Diagnostic& warning = game.warnings.All().front();
    EXPECT_EQ(warning.file, "data\\stest.txt");
    EXPECT_EQ(warning.line, c.line) << FormatDiagnostic(warning);
    EXPECT_EQ(warning.column, c.column) << FormatDiagnostic(warning);
  }
}

// The width limits count bytes as they stand in the Shift-JIS file, while loaded text is UTF-8. A
// kana takes two bytes there and three here, so size() on the loaded string would give the wrong
// measure.
std::size_t SjisBytes(const std::string& utf8) {
  return Sjis(utf8).size();
}

// A text holds at most 255 bytes. Plain ASCII fills that exactly; two-byte characters stop at 127,
// which is 254 bytes, because the 128th would need byte 256. Portrait and speaker words get less
// room, since the text put around them counts too.
TEST_F(ScenarioTest, WordsOverTheRecordWidthsAreCutAtACharacterBoundary) {
  std::string longAscii(300, 'a');
  std::string longKana;  // 128 two-byte characters: 256 bytes, one over the limit
  // A loop is needed because the string constructor repeats a single char, and one kana is several
  // chars in UTF-8.
  for (int i = 0; i < 128; ++i)
    longKana += "あ";
  std::string longPortrait(90, 'p');
  std::string longSpeaker;  // 50 two-byte characters: 100 bytes; 97 would split the 49th
  for (int i = 0; i < 50; ++i)
    longSpeaker += "名";

  Load("2\n0 0 0 0 " + longAscii + "\n1 0 0 0 " + longKana + "\n0 " + longPortrait + " " + longSpeaker +
       "\n-1\n");
  ASSERT_EQ(game.talk.nodes.size(), 2u);
  EXPECT_EQ(game.talk.nodes[0].text, std::string(255, 'a'));
  EXPECT_EQ(SjisBytes(game.talk.nodes[1].text), 254u) << "a two-byte character is never split";
  EXPECT_EQ(game.talk.nodes[1].text.substr(0, 3), "あ");
  const std::string& portrait = game.talk.nodes[0].portraitPath;
  // The prefix takes 12 bytes and i.jpg takes 5, so 82 of the 90 letters fit into 99. The word is
  // cut, not the finished path, which would lose its extension.
  EXPECT_EQ(portrait, "pict\\manpic\\" + std::string(82, 'p') + "i.jpg");
  EXPECT_LE(portrait.size(), 99u) << "the path fits its 100-byte record with its terminator";
  const std::string& label = game.talk.nodes[0].speakerLabel;
  // The two parentheses leave 97 of the 99 bytes for the word; 48 characters fill 96 of them.
  EXPECT_EQ(SjisBytes(label), 2u + 96u);
  // One for each cut word: two texts, one portrait and one speaker. The last two are counted once
  // although both nodes use them.
  EXPECT_EQ(game.warnings.All().size(), 4u);
  EXPECT_EQ(game.talk.nodes[1].portraitPath, portrait) << "reading went on after the cuts";
}

// With two nodes, only indices 0 and 1 are valid. The group lists 5, 0, -1 and 2, where 2 is the
// first index past the end. A bad index drops that member or step alone, but all its words are
// still read, including neko of the second step, so that the third is found in place.
TEST_F(ScenarioTest, NodeIndicesOutsideTheListInGroupsAndStepsAreLeftOut) {
  Load(
      "2  0 0 0 0 一  1 0 0 0 二\n"
      "1  4 5 0 -1 2 hana 花子\n"
      "3\n"
      "0 2 0 1 1 1\n"
      "1 -1 -1 1 1 1 neko\n"
      "2 1 0 1 7 7\n");
  ASSERT_EQ(game.talk.nodes.size(), 2u);
  EXPECT_EQ(game.talk.nodes[0].speakerLabel, "(花子)") << "the valid member of the group is still covered";
  EXPECT_EQ(game.talk.nodes[1].speakerLabel, "");
  EXPECT_TRUE(game.talk.nodes[0].steps.empty());
  ASSERT_EQ(game.talk.nodes[1].steps.size(), 1u) << "the step after the bad ones is read in place";
  EXPECT_FLOAT_EQ(game.talk.nodes[1].steps[0].route[0].x, 7.0f);
  EXPECT_TRUE(game.talk.figureImages.empty()) << "a step that is left out loads no sheet";
  EXPECT_TRUE(Warned("node 5"));
  EXPECT_TRUE(Warned("node -1"));
  EXPECT_TRUE(Warned("node 2"));
  // Three from the group (5, -1 and 2) and two from the steps (2 and -1). The count matters
  // because "node 2" and "node -1" each turn up in both sections, and the text checks above cannot
  // tell them apart.
  EXPECT_EQ(game.warnings.All().size(), 5u);
}

// The four events are (-1, 4), (0, 9), (-2, 8) and (-1, 6). Only kind -1 is kept, in file order,
// which leaves the values 4 and 6.
TEST_F(ScenarioTest, EventKindsOtherThanStartBattleAreDropped) {
  Load("1  0 0 4 -1 4 0 9 -2 8 -1 6 0 一 -1 0\n");
  ASSERT_EQ(game.talk.nodes.size(), 1u);
  const auto& events = game.talk.nodes[0].events;
  ASSERT_EQ(events.size(), 2u);
  EXPECT_EQ(events[0].value, 4);
  EXPECT_EQ(events[1].value, 6);
  EXPECT_EQ(events[1].kind, kStartBattle);
  EXPECT_TRUE(Warned("kind 0"));
  EXPECT_TRUE(Warned("kind -2"));
  EXPECT_EQ(game.talk.nodes[0].text, "一") << "the block is read on after a dropped event";
}

// The node has the conditions (10, 1) and (-1, 0), and the step has target 3. All of these are
// reported but kept. A positive target is followed by no figure word, so the step is complete
// after its point (2, 2).
TEST_F(ScenarioTest, FlagNumbersOutsideTheFlagsAndPositiveTargetsAreWarnedAbout) {
  Load("1  0 2 10 1 -1 0 0 0 一 -1  1  0 0 3 1 2 2\n");
  ASSERT_EQ(game.talk.nodes.size(), 1u);
  EXPECT_EQ(game.talk.nodes[0].conditions.size(), 2u) << "kept, so that the node is skipped";
  EXPECT_TRUE(Warned("flag number 10"));
  EXPECT_TRUE(Warned("flag number -1"));
  ASSERT_EQ(game.talk.nodes[0].steps.size(), 1u);
  EXPECT_TRUE(Warned("target 3"));
}

TEST_F(ScenarioTest, LoadScenarioReadsThePartnersFile) {
  Walker guide;
  guide.scenarioPath = "data\\sguide.txt";
  Walker stranger;
  stranger.scenarioPath = "data\\snobody.txt";
  game.city.people = {guide, stranger};
  folder.WriteText("data\\sguide.txt", "2  0 0 0 0 やあ  1 0 0 0 またね  0 guide 案内人  0\n");
  // Writing a file below it makes data\sfolder.txt a folder, so the path exists but cannot be read
  // as a scenario.
  folder.WriteText("data\\sfolder.txt\\inside.txt", "1");

  struct Case {
    const char* what;
    std::int32_t partner;
    // An empty path leaves the person's own path as it is.
    std::string path;  // of the partner, when set
    std::size_t nodes;
    const char* warningFile;
  };
  const Case cases[] = {
      {"the partner's own file is read", 0, "", 2, nullptr},
      {"a missing file gives an empty conversation", 1, "", 0, "data\\snobody.txt"},
      {"a folder where the file should be gives an empty conversation", 1, "data\\sfolder.txt", 0,
       "data\\sfolder.txt"},
      {"a partner beyond the people gives an empty conversation", 2, "", 0, "data\\city1.txt"},
      {"a negative partner gives an empty conversation", -1, "", 0, "data\\city1.txt"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    game.warnings.Clear();
    // Each case starts from a loaded conversation, which must not survive a failed load.
    game.conversationPartner = 0;
    LoadScenario(game);
    ASSERT_EQ(game.talk.nodes.size(), 2u);
    // The new path stays for the cases after this one, so the missing-file case has to come
    // earlier. The later cases use partners 2 and -1 and never reach this person.
    if (!c.path.empty()) game.city.people[1].scenarioPath = c.path;
    game.conversationPartner = c.partner;
    LoadScenario(game);
    EXPECT_EQ(game.talk.nodes.size(), c.nodes);
    if (c.warningFile == nullptr) {
      EXPECT_TRUE(game.warnings.All().empty());
      EXPECT_EQ(game.talk.nodes[1].speakerLabel, "(案内人)");
    } else {
      ASSERT_EQ(game.warnings.All().size(), 1u);
      // Without a valid partner there is no scenario path to report, so the warning names the city
      // file.
      EXPECT_EQ(game.warnings.All()[0].file, c.warningFile);
    }
  }
}

}  // namespace
}  // namespace tsumiki::testing

namespace tsumiki::testing {
namespace {

// Binary mode keeps CR LF and the Shift-JIS bytes as they are on disk. If the file cannot be
// opened, the result is an empty string and the tests fail at their node count.
std::string ReadDataFile(const char* name) {
  std::ifstream in(std::filesystem::path(TSUMIKI_TEST_DATA) / "conversation" / name, std::ios::binary);
  return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

class ScenarioFileTest : public ConversationTest {
 protected:
  // Copies the bytes unchanged into the test folder and loads them through LoadScenario as the
  // only person's scenario, so the path lookup and the decoding of a real file are both covered.
  void LoadFile(const char* dataFile) {
    folder.WriteBytes("data\\sfile.txt", ReadDataFile(dataFile));
    Walker person;
    person.scenarioPath = "data\\sfile.txt";
    game.city.people = {person};
    game.conversationPartner = 0;
    LoadScenario(game);
  }
};

TEST_F(ScenarioFileTest, AShiftJisFileWithWindowsLineEnds) {
  // Its texts hold characters whose second byte is the backslash byte, and full-width spaces.
  LoadFile("shop.txt");
  ASSERT_EQ(game.talk.nodes.size(), 3u);
  // ソ and 表 here, and 予 in the next text, end in the byte 5C in Shift-JIS. Reading byte by byte
  // and treating 5C as a backslash would damage them.
  EXPECT_EQ(game.talk.nodes[0].text, "ソフトな表現です。");
  EXPECT_EQ(game.talk.nodes[1].text, "予定表　を　見る");
  EXPECT_EQ(game.talk.nodes[1].links, (std::vector<std::int32_t>{0}));
  ASSERT_EQ(game.talk.nodes[1].events.size(), 1u);
  EXPECT_EQ(game.talk.nodes[1].events[0].value, 2);
  EXPECT_EQ(game.talk.nodes[0].speakerLabel, "(兵士)");
  EXPECT_EQ(game.talk.nodes[1].portraitPath, "pict\\manpic\\soldieri.jpg");
  EXPECT_EQ(game.talk.nodes[2].speakerLabel, "(魔法使い)");
  ASSERT_EQ(game.talk.nodes[1].steps.size(), 1u);
  EXPECT_FLOAT_EQ(game.talk.nodes[1].steps[0].route[1].y, 6.0f);
  EXPECT_TRUE(game.warnings.All().empty());
}

// Both nodes were complete before the fault in the step section, so they stay, as does the one
// step that was read in full.
TEST_F(ScenarioFileTest, AFileBrokenInsideAStepKeepsTheStepsBefore) {
  LoadFile("broken_step.txt");
  ASSERT_EQ(game.talk.nodes.size(), 2u);
  EXPECT_TRUE(game.talk.nodes[0].steps.empty());
  ASSERT_EQ(game.talk.nodes[1].steps.size(), 1u);
  EXPECT_FLOAT_EQ(game.talk.nodes[1].steps[0].route[0].x, 5.0f);
  ASSERT_EQ(game.warnings.All().size(), 1u);
  const Diagnostic& warning = game.warnings.All()[0];
  EXPECT_EQ(warning.file, "data\\sfile.txt");
  EXPECT_EQ(warning.line, 7) << "a CR LF is one line end";
  EXPECT_EQ(warning.column, 13);
  // The warning quotes the offending word. ７ is a full-width digit, which is not accepted as a
  // number.
  EXPECT_NE(warning.what.find("７"), std::string::npos) << FormatDiagnostic(warning);
}

// A scenario file may hold over a million nodes: a node that grew back to the size of a deque's
// first block (about 800 bytes) would make 16 MB of nodes take over a gigabyte.
TEST_F(ScenarioTest, NodesAreSmallAndShareTheirSpeaker) {
  EXPECT_LE(sizeof(SceneNode), 168u);
  // std::vector falls back to copying when the move constructor may throw, so a member without a
  // noexcept move would make each growth of the list copy every node.
  static_assert(std::is_nothrow_move_constructible_v<SceneNode>, "a growing node list must move, not copy");
  Load("3\n0 0 0 0 a\n1 0 0 0 b\n2 0 0 0 c\n0 hana 花子\n0\n");
  ASSERT_EQ(game.talk.nodes.size(), 3u);
  // Compares addresses, not contents: equal texts would also pass if each node had a string of its
  // own.
  EXPECT_EQ(&game.talk.nodes[0].portraitPath.str(), &game.talk.nodes[2].portraitPath.str())
      << "one portrait text for the whole conversation";
  EXPECT_EQ(game.talk.nodes[1].speakerLabel, "(花子)");
}

}  // namespace
}  // namespace tsumiki::testing
