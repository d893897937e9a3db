// Whole battle frames in their heavy moments, as percentages of one 60 Hz frame (frame_percent):
// the logic of UpdateBattle, then the clear, DrawBattle and the presentation of the frame.
//   - an enemy's movement turn, first frame: board repaint, range build, search and plan;
//   - a party member's movement turn, first frame: the same without the plan;
//   - a movement frame that only waits for a key (the common case, for scale);
//   - an effect frame: the effect sheet loaded, cut and drawn scaled, then released;
//   - the versus frame and the win and lose banner frames, full-screen pictures.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "battle/battle_screen.h"
#include "battle/movement.h"
#include "battle/turn_flow.h"
#include "board/board.h"
#include "party/character.h"
#include "party/skills.h"
#include "records/game.h"

namespace tsumiki {
namespace {

namespace fs = std::filesystem;
using K = BattleEventKind;

std::vector<std::uint32_t> Pattern(int width, int height, std::uint32_t a, std::uint32_t b) {
  std::vector<std::uint32_t> pixels(static_cast<std::size_t>(width) * static_cast<std::size_t>(height));
  for (int y = 0; y < height; ++y)
    for (int x = 0; x < width; ++x)
      pixels[static_cast<std::size_t>(y) * static_cast<std::size_t>(width) + static_cast<std::size_t>(x)] =
          ((x / 7 + y / 5) % 3 == 0) ? a : b;
  return pixels;
}

// A game folder with every picture a battle frame shows, at the sizes the screen uses, removed
// at exit. Written before any kit starts.
struct BattleFolder {
  BattleFolder() {
    std::string pattern = (fs::temp_directory_path() / "tsumiki-bench-battle-XXXXXX").string();
    if (::mkdtemp(pattern.data()) == nullptr) std::abort();
    path = pattern;
    fs::path pict = path / "pict";
    fs::create_directories(pict / "manpic");
    fs::create_directories(pict / "effects");
    bool ok = true;
    ok &= WriteJpeg(pict / "battlemap.jpg", 400, 440, Pattern(400, 440, 0xFF203828, 0xFF304838), 90);
    ok &= WritePng(pict / "SstatusW.png", 240, 480, Pattern(240, 480, 0xFFF0E8D0, 0xFFE0D8C0));
    for (int h = 1; h <= 3; ++h)
      ok &= WriteJpeg(pict / ("step" + std::to_string(h) + ".jpg"), 40, 40 + 10 * h,
                      Pattern(40, 40 + 10 * h, 0xFF909090, 0xFF606060), 90);
    for (int k = 0; k < 4; ++k)
      ok &= WritePng(pict / ("pointer" + std::to_string(k) + ".png"), 40, 40,
                     Pattern(40, 40, 0xFFFFFF40, 0x80FFC040));
    ok &= WritePng(pict / "manpic" / "units.png", 120, 160, Pattern(120, 160, 0xFF3050E0, 0x00000000));
    ok &= WriteJpeg(pict / "manpic" / "face.jpg", 100, 70, Pattern(100, 70, 0xFF3050E0, 0xFF203040), 90);
    ok &= WriteJpeg(pict / "manpic" / "cutin.jpg", 640, 240, Pattern(640, 240, 0xFFA02020, 0xFF501010), 90);
    ok &= WritePng(pict / "effects" / "7.png", 840, 120, Pattern(840, 120, 0xFFFFE000, 0x00000000));
    ok &= WritePng(pict / "effects" / "hibana.png", 640, 480 * 11,
                   Pattern(640, 480 * 11, 0xFFFFE080, 0x00000000));
    ok &= WritePng(pict / "effects" / "rain.png", 640, 480 * 10,
                   Pattern(640, 480 * 10, 0xFF404080, 0x00000000));
    ok &= WritePng(pict / "effects" / "youwin.png", 240 * 30, 240,
                   Pattern(240 * 30, 240, 0xFF403000, 0x00000000));
    if (!ok) std::abort();
  }
  ~BattleFolder() {
    std::error_code ec;
    fs::remove_all(path, ec);
  }
  fs::path path;
};

BattleFolder& Folder() {
  static BattleFolder folder;
  return folder;
}

// A battle of five against five on a stepped board, its resources made as start-up makes them.
struct BattleGame {
  BattleGame() {
    KitOptions options;
    options.backend = KitBackend::Headless;
    options.gameFolder = Folder().path;
    kit = std::make_unique<Kit>(std::move(options));
    if (kit->PlatformInit() < 0) std::abort();
    game = std::make_unique<Game>(*kit);
    Game& g = *game;
    g.warnings.quiet = true;
    StartupResources& r = g.resources;
    r.colorBlack = kit->MakeColor(0, 0, 0);
    r.colorWhite = kit->MakeColor(255, 255, 255);
    r.colorGrey = kit->MakeColor(150, 150, 150);
    r.colorRed = kit->MakeColor(255, 0, 0);
    r.colorBlue = kit->MakeColor(0, 0, 255);
    r.battleBackground = kit->LoadImageFile("pict\\battlemap.jpg", 0);
    r.statusWindow = kit->LoadImageFile("pict\\SstatusW.png", 0);
    for (int k = 0; k < 4; ++k)
      r.pointers[k] = kit->LoadImageFile("pict\\pointer" + std::to_string(k) + ".png", 0);
    r.sparksSheet = kit->LoadImageFile("pict\\effects\\hibana.png", 0);
    r.rainSheet = kit->LoadImageFile("pict\\effects\\rain.png", 0);
    r.winSheet = kit->LoadImageFile("pict\\effects\\youwin.png", 0);
    r.bannerFont = kit->CreateFontToHandle(kBannerFontOptions);

    // Steps over most of the board, summits in the middle.
    for (int row = 0; row < kBoardSize; ++row)
      for (int column = 0; column < kBoardSize; ++column)
        g.board.heights[CellIndex(column, row)] = (row >= 2 && row <= 7) ? (column * 3 + row) % 4 : 0;

    int sprite = kit->LoadImageFile("pict\\manpic\\units.png", 0);
    int face = kit->LoadImageFile("pict\\manpic\\face.jpg", 0);
    int cutIn = kit->LoadImageFile("pict\\manpic\\cutin.jpg", 0);
    Party& party = g.party;
    party.partyCount = kMaxSideSize;
    party.enemyCount = kMaxSideSize;
    for (int i = 0; i < kMaxSideSize; ++i) {
      for (Combatant* c : {&party.partyCombatants[i], &party.enemyCombatants[i]}) {
        c->attributes.fill(30);
        c->attributes[Attribute::Vitality] = 50;
        c->attributes[Attribute::Agility] = 60;  // allowance 3
        c->spriteImage = sprite;
        c->faceImage = face;
        c->cutInImage = cutIn;
        c->name = "ゴブリン";
        c->skills = {0, 5, 15};
      }
      party.enemyCombatants[i].column = i * 2;
      party.enemyCombatants[i].row = 0;
      party.partyCombatants[i].column = i * 2 + 1;
      party.partyCombatants[i].row = 9;
    }
    g.skillDefinitions.assign(kSkillCount,
                              SkillDefinition{Attribute::Strength, {{-3, Attribute::Vitality, -1}}, 7});
    RedrawBoard(g);
    ComputeHighGroundDistance(g);
    // Fonts and pictures are warmed by one frame of each screen before timing.
    g.battle.stack = {BattleEvent{0, K::VersusEvent, 0, 0, 30}};
    Frame();
  }

  // One battle frame as the loop runs it.
  void Frame() {
    UpdateBattle(*game);
    kit->SetDrawTarget(kBackBuffer);
    kit->ClearDrawTarget();
    DrawBattle(*game);
    kit->PresentFrame();
  }

  std::unique_ptr<Kit> kit;
  std::unique_ptr<Game> game;
};

class FrameShare {
 public:
  FrameShare() : start_(std::chrono::steady_clock::now()) {}
  void Report(benchmark::State& state) const {
    std::chrono::duration<double> elapsed = std::chrono::steady_clock::now() - start_;
    state.counters["frame_percent"] =
        benchmark::Counter(elapsed.count() * 60.0 * 100.0, benchmark::Counter::kAvgIterations);
  }

 private:
  std::chrono::steady_clock::time_point start_;
};

// Runs `frames` of the battle from the same starting entry, again and again.
void RunFrames(benchmark::State& state, BattleGame& battle, const BattleEvent& entry, bool buildRange) {
  Game& game = *battle.game;
  FrameShare share;
  for (auto _ : state) {
    game.battle.stack.assign(1, entry);
    if (buildRange) game.board.rangeReady = false;
    game.battle.enemyStepCounter = 0;
    battle.Frame();
    benchmark::DoNotOptimize(game.battle.stack.data());
  }
  share.Report(state);
}

void BM_EnemyMovementTurnFirstFrame(benchmark::State& state) {
  BattleGame battle;
  const Combatant& enemy = battle.game->party.enemyCombatants[2];
  RunFrames(state, battle, BattleEvent{enemy.row, K::MoveTurn, enemy.column, 0, kMaxSideSize + 2}, true);
  state.counters["route"] = static_cast<double>(battle.game->search.plannedRoute.size());
}
BENCHMARK(BM_EnemyMovementTurnFirstFrame)->Unit(benchmark::kMicrosecond);

void BM_PartyMovementTurnFirstFrame(benchmark::State& state) {
  BattleGame battle;
  const Combatant& member = battle.game->party.partyCombatants[2];
  RunFrames(state, battle, BattleEvent{member.row, K::MoveTurn, member.column, 0, 2}, true);
}
BENCHMARK(BM_PartyMovementTurnFirstFrame)->Unit(benchmark::kMicrosecond);

void BM_MovementFrameWaitingForAKey(benchmark::State& state) {
  BattleGame battle;
  const Combatant& member = battle.game->party.partyCombatants[2];
  BattleEvent turn{member.row, K::MoveTurn, member.column, 0, 2};
  battle.game->battle.stack.assign(1, turn);
  battle.Frame();  // builds the range once
  RunFrames(state, battle, turn, false);
}
BENCHMARK(BM_MovementFrameWaitingForAKey)->Unit(benchmark::kMicrosecond);

void BM_EffectFrame(benchmark::State& state) {
  BattleGame battle;
  // 100 ms into a 250 ms effect on a raised cell: frame 2 of the sheet.
  int started = battle.kit->NowMilliseconds() - 100;
  RunFrames(state, battle, BattleEvent{4, K::EffectEvent, 4, 7, started}, false);
}
BENCHMARK(BM_EffectFrame)->Unit(benchmark::kMicrosecond);

void BM_VersusFrame(benchmark::State& state) {
  BattleGame battle;
  RunFrames(state, battle, BattleEvent{0, K::VersusEvent, 0, 0, 60}, false);
}
BENCHMARK(BM_VersusFrame)->Unit(benchmark::kMicrosecond);

void BM_WinBannerFrame(benchmark::State& state) {
  BattleGame battle;
  RunFrames(state, battle, BattleEvent{0, K::WinEvent, 0, 1, 100}, false);
}
BENCHMARK(BM_WinBannerFrame)->Unit(benchmark::kMicrosecond);

void BM_LoseBannerFrame(benchmark::State& state) {
  BattleGame battle;
  RunFrames(state, battle, BattleEvent{0, K::LoseEvent, 0, 1, 100}, false);
}
BENCHMARK(BM_LoseBannerFrame)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace tsumiki

BENCHMARK_MAIN();
