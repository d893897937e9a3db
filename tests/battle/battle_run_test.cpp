// Whole battles through tsumiki-run, one won and one lost, on the fixture game of
// tests/data/battle, checked on the trace and on screenshots.
//
// Set TSUMIKI_SHOT_DIR to keep the screenshots of the runs in that folder.
#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "kit/kit.h"
#include "run/json_value.h"
#include "run/trace_file.h"
#include "support/test_game.h"

namespace tsumiki::testing {
namespace {

namespace fs = std::filesystem;

constexpr std::uint32_t kOpaque = 0xFF000000;
constexpr std::uint32_t kHeroColour = 0x3070F0;
constexpr std::uint32_t kMageColour = 0xE0E0E0;
constexpr std::uint32_t kGoblinColour = 0x40A040;
constexpr std::uint32_t kWolfColour = 0x907050;
constexpr std::uint32_t kDemonColour = 0xA02020;

struct Figure {
  const char* base;
  std::uint32_t colour;
};
constexpr Figure kFigures[] = {{"hero", kHeroColour},
                               {"mage", kMageColour},
                               {"goblin", kGoblinColour},
                               {"wolf", kWolfColour},
                               {"demon", kDemonColour}};

void Write(const TempGameFolder& folder, const std::string& name, int width, int height,
           const std::function<std::uint32_t(int x, int y)>& pixel) {
  std::vector<std::uint32_t> pixels(static_cast<std::size_t>(width) * static_cast<std::size_t>(height));
  for (int y = 0; y < height; ++y)
    for (int x = 0; x < width; ++x)
      pixels[static_cast<std::size_t>(y) * static_cast<std::size_t>(width) + static_cast<std::size_t>(x)] =
          pixel(x, y);
  fs::path file = folder.FilePath(name);
  fs::create_directories(file.parent_path());
  bool jpeg = name.size() > 4 && name.substr(name.size() - 4) == ".jpg";
  bool ok = jpeg ? WriteJpeg(file, width, height, pixels, 95) : WritePng(file, width, height, pixels);
  if (!ok) throw std::runtime_error("cannot write " + name);
}

// The pictures the battle shows, simple and distinct enough to be told apart on a screenshot.
void WritePictures(const TempGameFolder& folder) {
  // The field the game returns to: a meadow and the hero's sheet.
  folder.WritePicture("pict\\001.jpg", 40, 40, kOpaque | 0x58A048);
  Write(folder, "pict\\manpic\\zizs.png", 120, 160, [](int x, int y) {
    int fx = x % 40 - 20, fy = y % 40 - 20;
    return fx * fx + fy * fy <= 225 ? kOpaque | 0xF0C030 : 0u;
  });
  folder.WritePicture("pict\\clear!.jpg", 640, 480, kOpaque | 0xD0B040);
  folder.WritePicture("pict\\battlemap.jpg", 400, 440, kOpaque | 0x203828);
  folder.WritePicture("pict\\SstatusW.png", 240, 480, kOpaque | 0xF0E8D0);
  const std::uint32_t pointers[4] = {0x80FFFF40, 0x80FFC040, 0x80FF8040, 0x80FF4040};
  for (int h = 0; h < 4; ++h) {
    Write(folder, "pict\\pointer" + std::to_string(h) + ".png", 40, 40, [&](int x, int y) {
      bool frame = x < 3 || y < 3 || x > 36 || y > 36;
      return frame ? pointers[h] | 0xFF000000 : pointers[h];
    });
  }
  for (int h = 1; h <= 3; ++h) {
    int height = 40 + 10 * h;
    Write(folder, "pict\\step" + std::to_string(h) + ".jpg", 40, height, [&](int x, int y) {
      bool edge = x == 0 || x == 39 || y == 0 || y == 39;
      std::uint32_t top = 0x909090u + 0x101010u * static_cast<std::uint32_t>(h);
      return kOpaque | (edge ? 0x303030u : y < 40 ? top : 0x505050u);
    });
  }
  for (const Figure& f : kFigures) {
    std::string base = std::string("pict\\manpic\\") + f.base;
    // Each frame a figure with a transparent margin: head in the upper half, body below.
    Write(folder, base + "s.png", 120, 160, [&](int x, int y) {
      int fx = x % 40, fy = y % 40;
      bool head = (fx - 20) * (fx - 20) + (fy - 11) * (fy - 11) <= 49;
      bool body = fx >= 10 && fx < 30 && fy >= 18 && fy < 38;
      return head || body ? kOpaque | f.colour : 0u;
    });
    folder.WritePicture(base + "i.jpg", 100, 70, kOpaque | f.colour);
    Write(folder, base + "cutin.jpg", 640, 240, [&](int x, int y) {
      bool stripe = ((x + y) / 40) % 2 == 0;
      return kOpaque | (stripe ? f.colour : (f.colour >> 1) & 0x7F7F7F);
    });
  }
  // Effect sheets: seven frames of a growing ring.
  for (int n : {1, 2, 3, 5, 15, 20, 21, 22}) {
    std::uint32_t colour = 0xFFFFFF00u ^ (static_cast<std::uint32_t>(n) * 0x0B3D17u & 0x00FFFFFFu);
    Write(folder, "pict\\effects\\" + std::to_string(n) + ".png", 840, 120, [&](int x, int y) {
      int frame = x / 120, fx = x % 120 - 60, fy = y - 60;
      int r2 = fx * fx + fy * fy, inner = 6 * frame + 4, outer = inner + 10;
      return r2 >= inner * inner && r2 <= outer * outer ? (kOpaque | colour) : 0u;
    });
  }
  // Versus sparks (11 frames), rain (10) and the win burst (30).
  Write(folder, "pict\\effects\\hibana.png", 640, 480 * 11, [](int x, int y) {
    int frame = y / 480, fy = y % 480;
    return ((x * 7 + fy * 13 + frame * 29) % 211 == 0) ? 0xFFFFE080u : 0u;
  });
  Write(folder, "pict\\effects\\rain.png", 640, 480 * 10, [](int x, int y) {
    int frame = y / 480, fy = y % 480;
    return (x % 23 == 0 && ((fy + frame * 17) / 6) % 5 == 0) ? 0xFF404080u : 0u;
  });
  Write(folder, "pict\\effects\\youwin.png", 240 * 30, 240, [](int x, int y) {
    int frame = x / 240, fx = x % 240 - 120, fy = y - 120;
    int r2 = fx * fx + fy * fy, r = 3 * frame + 10;
    return r2 <= r * r ? 0xFF403000u : 0u;
  });
}

struct BattleRun {
  int exitCode = -1;
  std::vector<JsonValue> frames;
  fs::path folder;
};

class BattleRunTest : public ::testing::Test {
 protected:
  TempGameFolder folder;

  void SetUp() override {
    fs::copy(fs::path(TSUMIKI_TEST_DATA) / "battle" / "game", folder.Path(), fs::copy_options::recursive);
    WritePictures(folder);
  }

  BattleRun RunBattle(int battle, const std::string& script,
                      const std::vector<std::pair<int, std::string>>& shots = {}) {
    std::ofstream(folder.Path() / "input.txt") << script;
    std::ostringstream command;
    command << "'" << TSUMIKI_RUN_BINARY << "' --game '" << folder.Path().string() << "' --input '"
            << (folder.Path() / "input.txt").string() << "' --trace '"
            << (folder.Path() / "trace.jsonl").string() << "' --battle " << battle;
    for (const auto& [frame, name] : shots)
      command << " --shot " << frame << "='" << (folder.Path() / name).string() << "'";
    command << " 2>/dev/null";
    BattleRun run;
    run.folder = folder.Path();
    int status = std::system(command.str().c_str());
    run.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    run.frames = ReadTraceFile(folder.Path() / "trace.jsonl");
    if (const char* keep = std::getenv("TSUMIKI_SHOT_DIR")) {
      fs::create_directories(keep);
      for (const auto& [frame, name] : shots)
        fs::copy_file(folder.Path() / name, fs::path(keep) / name, fs::copy_options::overwrite_existing);
    }
    return run;
  }

  std::string ReadFile(const std::string& name) const {
    std::ifstream in(folder.Path() / name, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
  }
};

// The top entry of the battle stack in a frame, as [row, kind, column, image, value].
const JsonValue& Top(const JsonValue& frame) {
  const JsonValue& stack = frame["battle"]["stack"];
  return stack[stack.size() - 1];
}
int Kind(const JsonValue& frame) {
  return static_cast<int>(Top(frame)[1].number);
}
int Field(const JsonValue& frame, int field) {
  return static_cast<int>(Top(frame)[field].number);
}
bool StackEmpty(const JsonValue& frame) {
  return frame["battle"]["stack"].size() == 0;
}

// The first frame (1-based) from `from` on for which the condition holds; 0 if none.
std::size_t FirstFrame(const BattleRun& run, const std::function<bool(const JsonValue&)>& condition,
                       std::size_t from = 1) {
  for (std::size_t n = from; n <= run.frames.size(); ++n)
    if (condition(run.frames[n - 1])) return n;
  return 0;
}
const JsonValue& At(const BattleRun& run, std::size_t n) {
  return run.frames.at(n - 1);
}

// An input script from (count, keys) runs.
std::string Script(const std::vector<std::pair<std::size_t, const char*>>& runs) {
  std::string script;
  for (const auto& [count, keys] : runs)
    script += std::to_string(count) + " " + keys + "\n";
  return script;
}

// Reads screenshots through a headless kit of their own.
struct Shots {
  explicit Shots(const fs::path& folder) : headless(folder) {}
  std::uint32_t Pixel(const std::string& name, int x, int y) {
    int image = headless.kit->LoadImageFile(name, 0);
    return headless.kit->PixelAt(image, x, y) & 0xFFFFFF;
  }
  HeadlessGame headless;
};

bool Near(std::uint32_t a, std::uint32_t b, int tolerance = 6) {
  for (int shift : {0, 8, 16})
    if (std::abs(static_cast<int>((a >> shift) & 0xFF) - static_cast<int>((b >> shift) & 0xFF)) > tolerance)
      return false;
  return true;
}
std::uint32_t Dim(std::uint32_t rgb) {
  auto channel = [&](int shift) { return (((rgb >> shift) & 0xFF) * 50 / 255) << shift; };
  return channel(16) | channel(8) | channel(0);
}

TEST_F(BattleRunTest, ABattleIsWonAndRecorded) {
  // Without keys the battle runs through the enemies' turns and then waits for Allen's.
  BattleRun idle = RunBattle(1, Script({{700, "-"}}));
  ASSERT_EQ(idle.exitCode, 0);
  ASSERT_EQ(idle.frames.size(), 700u);
  std::size_t allenTurn =
      FirstFrame(idle, [](const JsonValue& f) { return Kind(f) == -1 && Field(f, 4) == 0; });
  ASSERT_NE(allenTurn, 0u);
  for (std::size_t n = allenTurn; n <= idle.frames.size(); ++n) {
    ASSERT_EQ(Kind(At(idle, n)), -1) << n;
    ASSERT_EQ(Field(At(idle, n), 4), 0) << n;
  }
  // allenTurn is the frame that leaves his turn on top; the turn itself starts in the next one.
  EXPECT_EQ(At(idle, allenTurn + 1)["log"]["current"].text, "アレンが移動します");
  EXPECT_EQ(At(idle, allenTurn + 1)["battle"]["panel"].number, 0);

  // Then Up, Enter; Enter again once the result is announced.
  const std::string script =
      Script({{allenTurn, "-"}, {1, "Up"}, {1, "-"}, {1, "Enter"}, {200, "-"}, {1, "Enter"}, {260, "-"}});
  BattleRun run = RunBattle(1, script);
  ASSERT_EQ(run.exitCode, 0);
  ASSERT_EQ(run.frames.size(), allenTurn + 464);

  // Frame 1: the battle has started and its logic has run once: the versus screen counts 1.
  const JsonValue& first = At(run, 1);
  EXPECT_EQ(first["state"].number, 3);
  EXPECT_EQ(first["battle"]["number"].number, 1);
  EXPECT_EQ(Kind(first), 5);
  EXPECT_EQ(Field(first, 4), 1);
  EXPECT_EQ(first["log"]["pending"].number, 1);

  // The versus screen for 121 frames; the 122nd ends undrawn with the opening message.
  EXPECT_EQ(Kind(At(run, 121)), 5);
  EXPECT_TRUE(At(run, 121)["drawn"].boolean);
  EXPECT_FALSE(At(run, 122)["drawn"].boolean);
  EXPECT_EQ(At(run, 122)["log"]["current"].text, "ゴブリン隊長たちとの戦闘を開始します");
  // Fastest first: the wolf (4), the captain (2), the goblin (3), Allen (0), Mina (1).
  const JsonValue& order = At(run, 122)["battle"]["stack"];
  ASSERT_EQ(order.size(), 5u);
  const int expected[] = {1, 0, 3, 2, 4};
  for (std::size_t i = 0; i < 5; ++i) {
    EXPECT_EQ(order[i][1].number, -1);
    EXPECT_EQ(order[i][4].number, expected[i]);
  }

  // The wolf walks toward Allen, first on the 9th frame of its turn, then every 20 frames.
  std::size_t wolfTurn = 123;
  EXPECT_EQ(Field(At(run, wolfTurn + 7), 0), 0);
  EXPECT_EQ(Field(At(run, wolfTurn + 7), 2), 2);
  const JsonValue& firstStep = At(run, wolfTurn + 8);
  EXPECT_EQ(std::abs(Field(firstStep, 0) - 0) + std::abs(Field(firstStep, 2) - 2), 1);
  std::size_t wolfDone =
      FirstFrame(run, [](const JsonValue& f) { return Kind(f) == -2 && Field(f, 4) == 4; });
  ASSERT_NE(wolfDone, 0u);
  EXPECT_EQ((wolfDone - wolfTurn - 8) % 20, 0u) << "the confirmation comes 20 frames after the last step";
  const JsonValue& wolf = At(run, wolfDone)["battle"]["enemies"][2];
  EXPECT_LT(std::abs(wolf["col"].number - 0) + std::abs(wolf["row"].number - 9), 11);

  // Allen's cursor goes up one row and he confirms there.
  const JsonValue& moved = At(run, allenTurn + 1);
  EXPECT_EQ(Kind(moved), -1);
  EXPECT_EQ(Field(moved, 0), 8);
  EXPECT_EQ(Field(moved, 2), 0);
  EXPECT_EQ(moved["battle"]["party"][0]["row"].number, 9) << "the unit moves only when confirmed";
  const JsonValue& acts = At(run, allenTurn + 3);
  EXPECT_EQ(Kind(acts), -2);
  EXPECT_EQ(acts["battle"]["party"][0]["row"].number, 8);

  // His sword fells the captain: the battle is won, announced, recorded, and the banner runs.
  const JsonValue& used = At(run, allenTurn + 4);
  EXPECT_EQ(used["log"]["current"].text, "アレンはソード・オブ・ポイズンを使った!");
  std::size_t announced = FirstFrame(
      run, [](const JsonValue& f) { return f["log"]["current"].text == "ゴブリン隊長との勝負に勝った"; });
  ASSERT_NE(announced, 0u);
  EXPECT_EQ(At(run, announced - 1)["log"]["current"].text, "ゴブリン隊長は倒れた!");
  EXPECT_EQ(At(run, announced)["battle"]["enemies"][0]["mod"][3].number, -15);
  EXPECT_EQ(At(run, announced)["clear"].size(), 1u);
  EXPECT_EQ(At(run, announced)["clear"][0].number, 1);
  std::size_t bannerFirst = allenTurn + 204;
  EXPECT_EQ(Kind(At(run, bannerFirst - 1)), 4);
  EXPECT_EQ(Field(At(run, bannerFirst - 1), 3), 0) << "the result waits for Enter";
  for (std::size_t n = bannerFirst; n < bannerFirst + 239; ++n) {
    SCOPED_TRACE(n);
    ASSERT_EQ(Kind(At(run, n)), 4);
    EXPECT_EQ(Field(At(run, n), 3), 1);
    EXPECT_EQ(Field(At(run, n), 4), static_cast<int>(n - bannerFirst + 1));
  }
  const JsonValue& ended = At(run, bannerFirst + 239);
  EXPECT_FALSE(ended["drawn"].boolean);
  EXPECT_EQ(ended["state"].number, 0);
  EXPECT_TRUE(StackEmpty(ended));
  EXPECT_TRUE(At(run, bannerFirst + 240)["drawn"].boolean);
  EXPECT_EQ(At(run, bannerFirst + 240)["state"].number, 0);
  EXPECT_EQ(ReadFile("data/clearstage.txt"), "1\n1\n");

  // The same run again, with screenshots of its moments.
  std::size_t effect = FirstFrame(
      run, [](const JsonValue& f) { return Kind(f) == 1 && Field(f, 3) == 5; }, allenTurn);
  ASSERT_NE(effect, 0u);
  fs::remove(folder.Path() / "data" / "clearstage.txt");
  BattleRun again = RunBattle(1, script,
                              {{60, "won-versus.png"},
                               {static_cast<int>(wolfTurn) + 30, "won-wolf-walks.png"},
                               {static_cast<int>(allenTurn) + 1, "won-allen-moves.png"},
                               {static_cast<int>(effect) + 4, "won-effect.png"},
                               {static_cast<int>(announced), "won-announced.png"},
                               {static_cast<int>(bannerFirst) + 120, "won-banner.png"}});
  ASSERT_EQ(again.frames.size(), run.frames.size());
  for (std::size_t n = 1; n <= run.frames.size(); ++n)
    ASSERT_EQ(again.frames[n - 1]["battle"]["stack"].size(), run.frames[n - 1]["battle"]["stack"].size())
        << n;

  Shots shots(folder.Path());
  // Versus: the captain's cut-in above, Allen's below.
  EXPECT_TRUE(Near(shots.Pixel("won-versus.png", 5, 5), kGoblinColour));
  EXPECT_TRUE(Near(shots.Pixel("won-versus.png", 5, 245), kHeroColour));
  // Allen's dimmed figure on the cursor cell (0, 8), its body 25 pixels into the cell.
  EXPECT_TRUE(Near(shots.Pixel("won-allen-moves.png", 20, 8 * 40 + 40 + 25), Dim(kHeroColour)));
  // His own figure still on (0, 9) in the board picture, at full brightness.
  EXPECT_TRUE(Near(shots.Pixel("won-allen-moves.png", 20, 9 * 40 + 40 + 25), kHeroColour));
  // The status panel shows Allen, whose face is drawn at (405, 20).
  EXPECT_TRUE(Near(shots.Pixel("won-allen-moves.png", 450, 50), kHeroColour));
  // The win banner: a cleared screen, Allen's cut-in at y 120, nothing of the panel.
  EXPECT_TRUE(Near(shots.Pixel("won-banner.png", 635, 5), 0x000000, 70));
  EXPECT_TRUE(Near(shots.Pixel("won-banner.png", 5, 125), kHeroColour));
}

// The grid is read in text mode: a CR without its line feed is a cell like any digit. Battle 1's
// last cell is a 0; written as a lone CR (height 0 too) the battle loads and plays frame for frame
// the same, where reading the CR as a line end would take the enemy count for the last cell.
TEST_F(BattleRunTest, ALoneCrInTheGridIsACellAndTheBattleIsFoughtTheSame) {
  BattleRun idle = RunBattle(1, Script({{700, "-"}}));
  std::size_t allenTurn =
      FirstFrame(idle, [](const JsonValue& f) { return Kind(f) == -1 && Field(f, 4) == 0; });
  ASSERT_NE(allenTurn, 0u);
  const std::string script =
      Script({{allenTurn, "-"}, {1, "Up"}, {1, "-"}, {1, "Enter"}, {200, "-"}, {1, "Enter"}, {260, "-"}});
  BattleRun digitRun = RunBattle(1, script);
  ASSERT_EQ(digitRun.exitCode, 0);
  const JsonValue& cleared = digitRun.frames.back()["clear"];
  ASSERT_EQ(cleared.size(), 1u);
  ASSERT_EQ(cleared[0].number, 1) << "the script wins the battle";
  const std::string digitTrace = ReadFile("trace.jsonl");

  const fs::path battleFile = folder.FilePath("data\\battledata\\戦闘1.txt");
  std::string bytes = ReadFile(fs::relative(battleFile, folder.Path()).string());
  const std::size_t gridEnd = bytes.find("0\n3\n");
  ASSERT_EQ(gridEnd, 108u) << "the last cell of the grid";
  bytes.replace(gridEnd, 2, "\r");
  std::ofstream(battleFile, std::ios::binary) << bytes;
  fs::remove(folder.FilePath("data\\clearstage.txt"));  // the same start as the first run
  BattleRun crRun = RunBattle(1, script);
  ASSERT_EQ(crRun.exitCode, 0);
  EXPECT_EQ(At(crRun, 1)["state"].number, 3) << "the battle starts";
  std::istringstream digitLines(digitTrace);
  std::istringstream crLines(ReadFile("trace.jsonl"));
  std::string digitLine, crLine;
  int frame = 0;
  while (std::getline(digitLines, digitLine)) {
    ++frame;
    ASSERT_TRUE(std::getline(crLines, crLine)) << "the run ends early, at frame " << frame;
    ASSERT_EQ(crLine, digitLine) << "frame " << frame;
  }
  EXPECT_FALSE(std::getline(crLines, crLine)) << "the run goes on past frame " << frame;
}

TEST_F(BattleRunTest, TheEighteenthWinLeadsToTheAllClearScreen) {
  std::string progress = "17\n";
  for (int n = 2; n <= 18; ++n)
    progress += std::to_string(n) + "\n";
  folder.WriteText("data\\clearstage.txt", progress);
  BattleRun idle = RunBattle(1, Script({{700, "-"}}));
  std::size_t allenTurn =
      FirstFrame(idle, [](const JsonValue& f) { return Kind(f) == -1 && Field(f, 4) == 0; });
  ASSERT_NE(allenTurn, 0u);
  EXPECT_EQ(ReadFile("data/clearstage.txt"), progress) << "a run without a win leaves the list as it was";

  BattleRun run = RunBattle(1, Script({{allenTurn, "-"}, {1, "Enter"}, {200, "-"}, {1, "Enter"}, {245, "-"}}),
                            {{static_cast<int>(allenTurn) + 445, "won-all-clear.png"}});
  ASSERT_EQ(run.exitCode, 0);
  std::size_t ended = FirstFrame(run, [](const JsonValue& f) { return f["state"].number == 100; });
  ASSERT_NE(ended, 0u);
  EXPECT_FALSE(At(run, ended)["drawn"].boolean);
  EXPECT_EQ(At(run, ended)["clear"].size(), 18u);
  EXPECT_EQ(At(run, run.frames.size())["state"].number, 100);
  EXPECT_EQ(ReadFile("data/clearstage.txt"), "18\n" + progress.substr(3) + "1\n");
  Shots shots(folder.Path());
  EXPECT_TRUE(Near(shots.Pixel("won-all-clear.png", 320, 240), 0xD0B040));
}

TEST_F(BattleRunTest, ABattleIsLostAndNothingIsRecorded) {
  // Without keys the demon (agility 50) moves first, its sword fells Allen, the party's leader,
  // though Mina still stands, and the result waits for Enter.
  BattleRun idle = RunBattle(2, Script({{500, "-"}}));
  ASSERT_EQ(idle.exitCode, 0);
  std::size_t announced =
      FirstFrame(idle, [](const JsonValue& f) { return f["log"]["current"].text == "魔王との勝負に負けた"; });
  ASSERT_NE(announced, 0u);
  const JsonValue& party = At(idle, announced)["battle"]["party"];
  EXPECT_EQ(party[0]["mod"][3].number, -30);
  EXPECT_EQ(party[1]["mod"][3].number, 0);
  std::size_t fell =
      FirstFrame(idle, [](const JsonValue& f) { return f["log"]["current"].text == "アレンは倒れた!"; });
  ASSERT_NE(fell, 0u);
  EXPECT_LT(fell, announced);
  EXPECT_EQ(At(idle, announced)["log"]["previous"].text, "アレンは倒れた!");
  for (std::size_t n = announced + 1; n <= idle.frames.size(); ++n) {
    ASSERT_EQ(Kind(At(idle, n)), 3) << n;
    ASSERT_EQ(Field(At(idle, n), 3), 0) << n;
    ASSERT_EQ(At(idle, n)["log"]["previous"].text, "魔王との勝負に負けた") << n;
  }

  const std::size_t enter = announced + 10;
  const std::string script = Script({{enter - 1, "-"}, {1, "Enter"}, {250, "-"}});
  BattleRun run = RunBattle(2, script,
                            {{static_cast<int>(announced), "lost-announced.png"},
                             {static_cast<int>(enter) + 100, "lost-banner.png"},
                             {static_cast<int>(enter) + 245, "lost-field.png"}});
  ASSERT_EQ(run.exitCode, 0);
  for (std::size_t n = enter; n < enter + 239; ++n) {
    ASSERT_EQ(Kind(At(run, n)), 3) << n;
    ASSERT_EQ(Field(At(run, n), 3), 1) << n;
  }
  const JsonValue& ended = At(run, enter + 239);
  EXPECT_FALSE(ended["drawn"].boolean);
  EXPECT_EQ(ended["state"].number, 0);
  for (const JsonValue& frame : run.frames)
    EXPECT_EQ(frame["clear"].size(), 0u);
  EXPECT_EQ(ReadFile("data/clearstage.txt"), "0\n");

  Shots shots(folder.Path());
  // Announced: the normal screen, with the status panel still there.
  EXPECT_TRUE(Near(shots.Pixel("lost-announced.png", 635, 470), 0xF0E8D0));
  // The banner: the demon's cut-in at y 120 on a cleared screen.
  EXPECT_TRUE(Near(shots.Pixel("lost-banner.png", 5, 125), kDemonColour));
  EXPECT_TRUE(Near(shots.Pixel("lost-banner.png", 635, 5), 0x000000, 70));
  // Back on the field: the meadow and the hero, where he stood before the battle.
  EXPECT_TRUE(Near(shots.Pixel("lost-field.png", 10, 10), 0x58A048));
}

// A win is on disk as soon as it is recorded: a kill -9 in the frames after it, before any exit,
// finds it in the progress file.
TEST_F(BattleRunTest, AWinSurvivesAKillRightAfterTheBattle) {
  BattleRun idle = RunBattle(1, Script({{700, "-"}}));
  std::size_t allenTurn =
      FirstFrame(idle, [](const JsonValue& f) { return Kind(f) == -1 && Field(f, 4) == 0; });
  ASSERT_NE(allenTurn, 0u);
  fs::remove(folder.Path() / "data" / "clearstage.txt");
  // The winning keys, then the game runs on until it is killed.
  std::ofstream(folder.Path() / "input.txt") << Script(
      {{allenTurn, "-"}, {1, "Up"}, {1, "-"}, {1, "Enter"}, {200, "-"}, {1, "Enter"}, {100000000, "-"}});
  fs::path trace = folder.Path() / "trace.jsonl";
  fs::remove(trace);
  pid_t child = ::fork();
  if (child == 0) {
    int nothing = ::open("/dev/null", O_RDWR);
    ::dup2(nothing, 1);
    ::dup2(nothing, 2);
    std::string game = folder.Path().string(), input = (folder.Path() / "input.txt").string(),
                traceFile = trace.string();
    ::execl(TSUMIKI_RUN_BINARY, TSUMIKI_RUN_BINARY, "--game", game.c_str(), "--input", input.c_str(),
            "--trace", traceFile.c_str(), "--battle", "1", static_cast<char*>(nullptr));
    ::_exit(127);
  }
  ASSERT_GT(child, 0);
  // The trace line of a frame is written after the frame, so once it shows the win the save is done.
  bool recorded = false;
  auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(120);
  while (!recorded && std::chrono::steady_clock::now() < deadline) {
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
    std::ifstream in(trace, std::ios::binary);
    std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    recorded = text.find("\"clear\":[1]") != std::string::npos;
    int status = 0;
    if (::waitpid(child, &status, WNOHANG) == child) break;
  }
  ::kill(child, SIGKILL);
  int status = 0;
  ::waitpid(child, &status, 0);
  ASSERT_TRUE(recorded) << "the win never showed in the trace";
  EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL) << "killed, not ended";
  EXPECT_EQ(ReadFile("data/clearstage.txt"), "1\n1\n");
}

}  // namespace
}  // namespace tsumiki::testing
