// Skill files: 1-based attribute numbers, effect lines, and what a broken file leaves.
#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <vector>

#include "common/diagnostics.h"
#include "kit/sjis.h"
#include "party/skills.h"
#include "records/game.h"
#include "support/test_game.h"

namespace tsumiki {
namespace {

// The four-iterator form also compares the lengths, so a shorter list is unequal and is not read
// past its end. Order counts, as effects are expected in file order.
bool SameEffects(const std::vector<SkillEffect>& a, const std::vector<SkillEffect>& b) {
  return std::equal(a.begin(), a.end(), b.begin(), b.end(), [](const SkillEffect& x, const SkillEffect& y) {
    return x.range == y.range && x.targetAttribute == y.targetAttribute && x.factor == y.factor;
  });
}

// Turns the list into text for failure messages, such as "(-3,3,-2)" for range, target and factor.
// The target is the stored 0-based number, one less than in the file.
std::string Describe(const std::vector<SkillEffect>& effects) {
  std::string out;
  for (const SkillEffect& e : effects) {
    out += "(" + std::to_string(e.range) + "," + std::to_string(e.targetAttribute) + "," +
           std::to_string(e.factor) + ")";
  }
  return out;
}

// The tokens are the line count, the driving attribute, three numbers per line (range, target,
// factor) and the picture number. "1 5 -3 4 -2 7" is one line driven by 5, stored as 4, with range
// -3, target 4 stored as 3, factor -2 and picture 7. A line refused for its attribute is still
// read to its end, so the picture number after it is found.
TEST(SkillFile, ParsesLinesWithOneBasedAttributes) {
  struct Case {
    const char* what;
    const char* text;
    // Stored 0-based. 0 is both physique (file number 1) and the result of a refused number, so
    // the empty effect list and the warning tell the two apart.
    std::int32_t attribute;
    std::vector<SkillEffect> effects;
    std::int32_t effectImage;
    bool warns;
  };
  const Case cases[] = {
      {"driving 5 is strength, target 4 is vitality", "1 5 -3 4 -2 7", 4, {{-3, 3, -2}}, 7, false},
      {"two lines in file order", "2\n9\n-1 4 -2\n1 8 3\n12\n", 8, {{-1, 3, -2}, {1, 7, 3}}, 12, false},
      {"count 0 gives no line, the picture is still read", "0 3 5", 2, {}, 5, false},
      {"attribute 1 is physique, 9 knowledge", "1 1 0 9 1 0", 0, {{0, 8, 1}}, 0, false},
      {"a file that ends inside a line keeps the whole lines before it",
       "3 5 -1 4 -2 -1 4",
       4,
       {{-1, 3, -2}},
       0,
       true},
      {"a file that ends before the picture number", "1 5 -1 4 -2", 4, {{-1, 3, -2}}, 0, true},
      {"a target attribute of 10 drops its line only", "2 5 -1 10 -2 -1 4 -3 6", 4, {{-1, 3, -3}}, 6, true},
      {"a target attribute of 0 drops its line only", "2 5 -1 0 -2 -2 6 -1 6", 4, {{-2, 5, -1}}, 6, true},
      {"a driving attribute of 0 leaves no line to apply", "1 0 -1 4 -2 9", 0, {}, 9, true},
      {"a driving attribute of 10 leaves no line to apply", "1 10 -1 4 -2 9", 0, {}, 9, true},
      {"a huge count over a short file stops at its end", "2147483647 5 -1 4 -2", 4, {{-1, 3, -2}}, 0, true},
      {"a negative count reads no line", "-2 5 8", 4, {}, 8, true},
      {"an empty file keeps every start value", "", 0, {}, 0, true},
      {"text after the picture number is warned about", "0 5 3 3", 4, {}, 3, true},
  };
  testing::TempGameFolder folder;
  testing::HeadlessGame headless(folder.Path());
  Game& game = *headless.game;
  game.warnings.quiet = true;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // The definition is returned new for each case, but the warnings belong to the shared game and
    // would carry over.
    game.warnings.Clear();
    SkillDefinition skill = ParseSkillDefinition(game, c.text, "skill.txt");
    EXPECT_EQ(skill.attribute, c.attribute);
    EXPECT_TRUE(SameEffects(skill.effects, c.effects)) << Describe(skill.effects);
    EXPECT_EQ(skill.effectImage, c.effectImage);
    EXPECT_EQ(!game.warnings.All().empty(), c.warns);
    for (const Diagnostic& d : game.warnings.All())
      EXPECT_EQ(d.file, "skill.txt");
  }
}

// The fixture holds all sixteen files; skill k plays effect picture 100 + k.
class SkillFolder : public ::testing::Test {
 protected:
  // Works on a copy, so tests can remove or add skill files without changing the fixture data.
  void SetUp() override {
    std::filesystem::copy(std::filesystem::path(TSUMIKI_TEST_DATA) / "party" / "game", folder.Path(),
                          std::filesystem::copy_options::recursive);
  }
  testing::TempGameFolder folder;
};

// The position in the list is the skill id. The picture number differs for each file, so a
// definition in the wrong slot shows at once.
TEST_F(SkillFolder, LoadsSixteenDefinitionsInTableOrder) {
  testing::HeadlessGame headless(folder.Path());
  Game& game = *headless.game;
  game.warnings.quiet = true;
  LoadSkillDefinitions(game);
  ASSERT_EQ(game.skillDefinitions.size(), 16u);
  for (int id = 0; id < kSkillCount; ++id) {
    SCOPED_TRACE(SkillTable[id]);
    EXPECT_EQ(game.skillDefinitions[id].effectImage, 100 + id);
  }
  const SkillDefinition& heal = game.skillDefinitions[15];
  // The file numbers are one higher: driving attribute 3 and target 4, which is vitality.
  EXPECT_EQ(heal.attribute, 2);
  EXPECT_TRUE(SameEffects(heal.effects, {{2, 3, 1}})) << Describe(heal.effects);
  // A skill without effect lines is valid: slot 13 is empty and the load still gives no warning.
  EXPECT_TRUE(game.skillDefinitions[13].effects.empty());
  EXPECT_EQ(game.skillDefinitions[10].effects.size(), 2u);
  EXPECT_TRUE(game.warnings.All().empty()) << FormatDiagnostic(game.warnings.All()[0]);
}

// A missing file still fills its slot, so that definition k stays the definition of skill id k.
TEST_F(SkillFolder, AMissingFileKeepsItsSlotAndIsNamed) {
  // This is the file of slot 10, which holds two effects when present, so an empty list there
  // shows that nothing was read.
  std::filesystem::remove(folder.FilePath("data\\charactersheet\\skill\\バインド.txt"));
  testing::HeadlessGame headless(folder.Path());
  Game& game = *headless.game;
  game.warnings.quiet = true;
  LoadSkillDefinitions(game);
  ASSERT_EQ(game.skillDefinitions.size(), 16u);
  EXPECT_TRUE(game.skillDefinitions[10].effects.empty());
  EXPECT_EQ(game.skillDefinitions[10].effectImage, 0);
  // The next skill keeps its own slot; had the gap been closed, 112 would stand here.
  EXPECT_EQ(game.skillDefinitions[11].effectImage, 111);
  // Exactly one warning: the other fifteen files load silently.
  ASSERT_EQ(game.warnings.All().size(), 1u);
  EXPECT_EQ(game.warnings.All()[0].file, "data\\charactersheet\\skill\\バインド.txt");
}

// A game folder copied from Windows without converting names holds the raw Shift-JIS bytes.
TEST_F(SkillFolder, FindsAFileNamedInRawShiftJis) {
  std::filesystem::path skillFolder = folder.FilePath("data\\charactersheet\\skill");
  // The UTF-8 name has to go, so that the raw name is the only one under which the file can be
  // found.
  std::filesystem::remove(skillFolder / "ヒール.txt");
  std::optional<std::string> raw = EncodeSjis("ヒール.txt");
  ASSERT_TRUE(raw.has_value());
  // Picture 77 differs from the fixture's 115, which proves that this file was read. The temporary
  // stream closes at the end of the statement, before the loader runs.
  std::ofstream(skillFolder / *raw, std::ios::binary) << "1 3 3 4 2 77";
  testing::HeadlessGame headless(folder.Path());
  Game& game = *headless.game;
  game.warnings.quiet = true;
  LoadSkillDefinitions(game);
  ASSERT_EQ(game.skillDefinitions.size(), 16u);
  EXPECT_EQ(game.skillDefinitions[15].effectImage, 77);
  EXPECT_TRUE(SameEffects(game.skillDefinitions[15].effects, {{3, 3, 2}}));
}

// Loading twice (a second start-up in one process) does not append a second set.
TEST_F(SkillFolder, ReloadingReplacesTheDefinitions) {
  testing::HeadlessGame headless(folder.Path());
  Game& game = *headless.game;
  LoadSkillDefinitions(game);
  LoadSkillDefinitions(game);
  // Appending would give 32 entries while ids 0 to 15 still found the first set, so the size is
  // what reveals it.
  EXPECT_EQ(game.skillDefinitions.size(), 16u);
}

}  // namespace
}  // namespace tsumiki
