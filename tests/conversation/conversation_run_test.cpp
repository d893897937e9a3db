// A whole conversation through tsumiki-run: the hero talks to a guide, picks from a menu, walks a
// scene beside a figure the scene brings, and the last line, reached past a skipped node, asks
// for a battle. Checked on the trace and on the screenshots.
#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>

#include "kit/kit.h"
#include "run/json_value.h"
#include "run/trace_file.h"
#include "support/test_game.h"

namespace tsumiki::testing {
namespace {

namespace fs = std::filesystem;

constexpr std::uint32_t kGrass = 0xFF4C9A3Cu;
constexpr std::uint32_t kWall = 0xFF707078u;
constexpr std::uint32_t kWindowFill = 0xFFF4ECD8u;
constexpr std::uint32_t kCatBody = 0xFFE08A20u;

struct Picture {
  int width;
  int height;
  std::vector<std::uint32_t> pixels;
  Picture(int w, int h, std::uint32_t fill)
      : width(w), height(h), pixels(static_cast<std::size_t>(w * h), fill) {}
  void Fill(int left, int top, int right, int bottom, std::uint32_t argb) {
    for (int y = top; y < bottom; ++y)
      for (int x = left; x < right; ++x)
        if (x >= 0 && y >= 0 && x < width && y < height)
          pixels[static_cast<std::size_t>(y * width + x)] = argb;
  }
  void Frame(int thickness, std::uint32_t argb) {
    Fill(0, 0, width, thickness, argb);
    Fill(0, height - thickness, width, height, argb);
    Fill(0, 0, thickness, height, argb);
    Fill(width - thickness, 0, width, height, argb);
  }
};

void Save(const TempGameFolder& folder, std::string_view gameName, const Picture& picture) {
  fs::path file = folder.FilePath(gameName);
  fs::create_directories(file.parent_path());
  std::string name(gameName);
  bool ok = name.ends_with(".jpg") ? WriteJpeg(file, picture.width, picture.height, picture.pixels, 95)
                                   : WritePng(file, picture.width, picture.height, picture.pixels);
  ASSERT_TRUE(ok) << file;
}

// A sprite sheet whose frames show their facing (a dark face toward it) and their walking
// column (a white mark that moves across the top), so the screenshots tell them apart.
Picture SpriteSheet(std::uint32_t body) {
  Picture sheet(120, 160, 0x00000000u);
  for (int row = 0; row < 4; ++row)
    for (int column = 0; column < 3; ++column) {
      int x = 40 * column;
      int y = 40 * row;
      sheet.Fill(x + 10, y + 6, x + 30, y + 38, body);
      const int face[4][2] = {{16, 28}, {10, 16}, {22, 16}, {16, 6}};
      sheet.Fill(x + face[row][0], y + face[row][1], x + face[row][0] + 8, y + face[row][1] + 8, 0xFF202020u);
      sheet.Fill(x + 11 + 7 * column, y + 1, x + 16 + 7 * column, y + 5, 0xFFFFFFFFu);
    }
  return sheet;
}

void WriteFixtureGame(const TempGameFolder& folder) {
  // The party, its skills and battle 1 come from the party suite's fixture game, so that the
  // battle the conversation asks for can begin.
  fs::copy(fs::path(TSUMIKI_TEST_DATA) / "party" / "game" / "data", folder.Path() / "data",
           fs::copy_options::recursive);
  // 40 x 20 cells of grass (tile 0) with a wall (tile 3) along the top row and at (34, 12).
  std::string city = "40 20\n";
  for (int y = 0; y < 20; ++y) {
    for (int x = 0; x < 40; ++x)
      city += (y == 0 || (x == 34 && y == 12)) ? "3 " : "0 ";
    city += "\n";
  }
  city += "1\n0 guide 1 31 13 guide\n";
  folder.WriteText("data\\city1.txt", city);

  // 0 greets; 1 asks, offering 2 and 3; 2 jumps to 4, 3 runs on into 4; 5 walks the scene;
  // 6 holds only while flag 3 is 1, which it never is; 7 asks for battle 1.
  folder.WriteText("data\\sguide.txt",
                   "8\n"
                   "0 0 0 0 ようこそ、旅の人。\n"
                   "1 0 0 2 2 3 どこを見たい？\n"
                   "2 0 0 1 4 北の森\n"
                   "3 0 0 0 町の広場\n"
                   "4 0 0 0 では案内しよう。\n"
                   "5 0 0 0 猫も来たね。\n"
                   "6 1 3 1 0 0 この行は出ない。\n"
                   "7 0 1 -1 1 0 魔物だ！\n"
                   "0 guide 案内人\n"
                   "2\n"
                   "0 5 -1 2 29 10 31 10 cat\n"
                   "1 5 0 3 33 12 34 12 33 10\n");

  Picture grass(40, 40, kGrass);
  grass.Frame(1, 0xFF3E8430u);
  Save(folder, "pict\\000.jpg", grass);
  Save(folder, "pict\\003.jpg", Picture(40, 40, kWall));
  Save(folder, "pict\\manpic\\zizs.png", SpriteSheet(0xFF2050D0u));
  Save(folder, "pict\\manpic\\guides.png", SpriteSheet(0xFF8040A0u));
  Save(folder, "pict\\manpic\\cats.png", SpriteSheet(kCatBody));

  Picture portrait(80, 80, 0xFFE8C0A0u);
  portrait.Fill(0, 0, 80, 18, 0xFF603018u);
  portrait.Fill(20, 32, 30, 42, 0xFF202020u);
  portrait.Fill(50, 32, 60, 42, 0xFF202020u);
  portrait.Fill(28, 58, 52, 63, 0xFFA04040u);
  Save(folder, "pict\\manpic\\guidei.jpg", portrait);

  Picture window(640, 100, kWindowFill);
  window.Frame(4, 0xFF5A3C1Eu);
  Save(folder, "pict\\SWIN.png", window);
  const std::pair<const char*, std::uint32_t> options[] = {{"pict\\choiceup.png", 0xFF2E8B57u},
                                                           {"pict\\choicecenter.png", 0xFF3060B0u},
                                                           {"pict\\choicedown.png", 0xFFB03030u}};
  for (const auto& [name, edge] : options) {
    Picture frame(240, 30, 0xFFFFF8E8u);
    frame.Frame(2, edge);
    Save(folder, name, frame);
  }
  Picture cursor(20, 20, 0xFFFFD000u);
  cursor.Frame(2, 0xFF806000u);
  Save(folder, "pict\\choicecursor.png", cursor);
}

std::string ReadText(const fs::path& file) {
  std::ifstream in(file, std::ios::binary);
  return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

struct RunTrace {
  int exitCode = -1;
  std::vector<JsonValue> frames;
  const JsonValue& operator[](std::size_t frame) const { return frames.at(frame - 1); }
};

RunTrace RunGame(const fs::path& folder, const std::string& script, const std::vector<std::string>& shots) {
  std::ofstream(folder / "input.txt") << script;
  std::string command = std::string("'") + TSUMIKI_RUN_BINARY + "' --game '" + folder.string() +
                        "' --input '" + (folder / "input.txt").string() + "' --trace '" +
                        (folder / "trace.jsonl").string() + "'";
  for (const std::string& shot : shots)
    command += " --shot " + shot;
  command += " 2>'" + (folder / "stderr.txt").string() + "'";
  RunTrace run;
  int status = std::system(command.c_str());
  run.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  run.frames = ReadTraceFile(folder / "trace.jsonl");
  return run;
}

double Hero(const JsonValue& frame, const char* field, int axis) {
  return frame["hero"][field][axis].number;
}

// Reads a screenshot back through a kit of its own, to look at its pixels.
class Screenshot {
 public:
  explicit Screenshot(const fs::path& file) : kit_(Options(file.parent_path())) {
    kit_.PlatformInit();
    image_ = kit_.LoadImageFile(file.filename().string(), 0);
  }
  bool Loaded() const { return image_ > 0; }
  std::uint32_t At(int x, int y) const { return kit_.PixelAt(image_, x, y) | 0xFF000000u; }

 private:
  static KitOptions Options(const fs::path& folder) {
    KitOptions options;
    options.backend = KitBackend::Headless;
    options.gameFolder = folder;
    return options;
  }
  Kit kit_;
  int image_ = -1;
};

bool Near(std::uint32_t a, std::uint32_t b) {
  for (int shift = 0; shift < 24; shift += 8)
    if (std::abs(static_cast<int>((a >> shift) & 0xFF) - static_cast<int>((b >> shift) & 0xFF)) > 16)
      return false;
  return true;
}

TEST(ConversationRun, MenuSceneSkippedNodeAndBattleEntryThroughTheRunner) {
  TempGameFolder folder;
  WriteFixtureGame(folder);
  const fs::path dir = folder.Path();
  const std::string script =
      "2 -\n"      // 1-2: the guide below the hero is marked on the map
      "1 Enter\n"  // 3: the hero faces the guide: the conversation starts
      "1 -\n"      // 4: node 0
      "1 Enter\n"  // 5: node 1, the question
      "1 -\n"      // 6
      "1 Enter\n"  // 7: its menu opens
      "1 -\n"      // 8
      "1 Down\n"   // 9: the second option
      "1 -\n"      // 10
      "1 Enter\n"  // 11: picked: "town square" runs on into node 4
      "1 -\n"      // 12
      "1 Enter\n"  // 13: node 5 holds the scene
      "55 -\n"     // 14-68: the cat walks, then the hero, then node 5 is shown
      "1 Enter\n"  // 69: node 6 is skipped, node 7 asks for the battle
      "3 -\n";     // 70-72: the battle has begun
  auto shot = [&](int frame, const char* name) {
    return std::to_string(frame) + "='" + (dir / name).string() + "'";
  };
  RunTrace run = RunGame(dir, script,
                         {shot(4, "greeting.png"), shot(10, "menu.png"), shot(40, "scene.png"),
                          shot(68, "after_scene.png"), shot(69, "battle_waits.png")});
  ASSERT_EQ(run.exitCode, 0) << ReadText(dir / "stderr.txt");
  ASSERT_EQ(run.frames.size(), 72u);

  EXPECT_EQ(run[2]["state"].number, 0);
  const JsonValue& start = run[3];
  EXPECT_EQ(start["state"].number, 1);
  EXPECT_FALSE(start["drawn"].boolean) << "the frame that starts a conversation shows nothing new";
  EXPECT_EQ(start["talk"]["partner"].number, 0);
  EXPECT_EQ(start["talk"]["node"].number, 0);
  EXPECT_EQ(start["talk"]["nodes"].number, 8);
  EXPECT_TRUE(run[4]["drawn"].boolean);

  EXPECT_EQ(run[5]["talk"]["node"].number, 1);
  EXPECT_EQ(run[5]["talk"]["cursor"].number, -1);
  EXPECT_EQ(run[7]["talk"]["cursor"].number, 0);
  EXPECT_EQ(run[9]["talk"]["cursor"].number, 1);
  EXPECT_EQ(run[11]["talk"]["node"].number, 4);
  EXPECT_EQ(run[11]["talk"]["cursor"].number, -1);
  EXPECT_EQ(run[11]["queue"].size(), 0u);

  const JsonValue& sceneStart = run[13];
  EXPECT_EQ(sceneStart["state"].number, 2);
  EXPECT_FALSE(sceneStart["drawn"].boolean);
  EXPECT_EQ(sceneStart["talk"]["node"].number, 5);
  // The cat's step comes first: frames 14-31. The hero waits, then walks to (33, 12) in
  // frames 32-48, skips the wall at (34, 12) in 49, and goes up to (33, 10) in 50-66.
  EXPECT_EQ(Hero(run[31], "pos", 0), 31);
  EXPECT_EQ(run[40]["hero"]["facing"].number, 2);
  EXPECT_EQ(Hero(run[48], "pos", 0), 33);
  EXPECT_EQ(Hero(run[49], "pos", 0), 33);
  EXPECT_EQ(Hero(run[49], "cell", 0), 33) << "the wall point is skipped";
  EXPECT_EQ(run[55]["hero"]["facing"].number, 3);
  EXPECT_EQ(run[56]["hero"]["anim"].number, run[55]["hero"]["anim"].number + 1);
  for (int frame = 14; frame <= 66; ++frame) {
    SCOPED_TRACE("frame " + std::to_string(frame));
    EXPECT_EQ(run[static_cast<std::size_t>(frame)]["state"].number, 2);
    EXPECT_TRUE(run[static_cast<std::size_t>(frame)]["drawn"].boolean);
  }
  const JsonValue& sceneEnd = run[67];
  EXPECT_EQ(sceneEnd["state"].number, 1);
  EXPECT_FALSE(sceneEnd["drawn"].boolean);
  EXPECT_EQ(sceneEnd["talk"]["node"].number, 5);
  EXPECT_EQ(Hero(sceneEnd, "pos", 0), 33);
  EXPECT_EQ(Hero(sceneEnd, "pos", 1), 10);

  const JsonValue& asks = run[69];
  EXPECT_EQ(asks["talk"]["node"].number, 7) << "node 6 is skipped";
  ASSERT_EQ(asks["queue"].size(), 1u);
  EXPECT_EQ(asks["queue"][0][0].number, -1);
  EXPECT_EQ(asks["queue"][0][1].number, 1);
  EXPECT_TRUE(asks["drawn"].boolean);
  EXPECT_EQ(run[70]["state"].number, 3) << "the battle starts at the start of the next frame";
  EXPECT_EQ(run[70]["queue"].size(), 0u);

  // The pictures: the window with the guide's portrait, the menu, the cat beside the walking
  // hero, and the field alone while the battle entry waits.
  Screenshot greeting(dir / "greeting.png");
  ASSERT_TRUE(greeting.Loaded());
  EXPECT_TRUE(Near(greeting.At(320, 440), kWindowFill));
  EXPECT_TRUE(Near(greeting.At(50, 420), 0xFFE8C0A0u)) << "the portrait";
  Screenshot menu(dir / "menu.png");
  EXPECT_TRUE(Near(menu.At(312, 395), 0xFFFFD000u)) << "the cursor on the second, bottom option";
  EXPECT_TRUE(Near(menu.At(420, 362), 0xFFFFF8E8u)) << "the top option frame";
  Screenshot scene(dir / "scene.png");
  // Hero drawn at x 32.08 in frame 40: the cat on (31, 10) stands at screen (276, 160).
  EXPECT_TRUE(Near(scene.At(296, 190), kCatBody));
  EXPECT_TRUE(Near(scene.At(320, 445), kGrass)) << "no window in a scene";
  Screenshot after(dir / "after_scene.png");
  EXPECT_TRUE(Near(after.At(320, 440), kWindowFill)) << "the scene's node is shown once the scene is over";
  EXPECT_TRUE(Near(after.At(296, 190), kGrass) || Near(after.At(296, 190), 0xFF3E8430u))
      << "the cat leaves with the end of the scene";
  Screenshot waits(dir / "battle_waits.png");
  EXPECT_TRUE(Near(waits.At(325, 445), kGrass)) << "the window is hidden while the battle entry waits";

  // Kept for a person to look at.
  fs::path keep = fs::current_path() / "conversation_run";
  fs::create_directories(keep);
  for (const char* name : {"greeting.png", "menu.png", "scene.png", "after_scene.png", "battle_waits.png"})
    fs::copy_file(dir / name, keep / name, fs::copy_options::overwrite_existing);
}

}  // namespace
}  // namespace tsumiki::testing
