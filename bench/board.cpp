// The board's two repaint paths, as percentages of one 60 Hz frame (frame_percent):
// RedrawBoard on a board stepped in every cell with ten combatants, and the range build plus the
// search of a movement turn with allowance 5.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <vector>

#include "battle/movement.h"
#include "board/board.h"
#include "party/character.h"
#include "records/game.h"

namespace tsumiki {
namespace {

namespace fs = std::filesystem;

std::vector<std::uint32_t> Flat(int width, int height, std::uint32_t argb) {
  return std::vector<std::uint32_t>(static_cast<std::size_t>(width * height), argb);
}

// A game folder with the step, pointer and sprite pictures the board paints, removed at exit.
struct BoardFolder {
  BoardFolder() {
    std::string pattern = (fs::temp_directory_path() / "tsumiki-bench-XXXXXX").string();
    if (::mkdtemp(pattern.data()) == nullptr) std::abort();
    path = pattern;
    fs::create_directories(path / "pict" / "manpic");
    for (int h = 1; h <= 3; ++h) {
      WriteJpeg(path / "pict" / ("step" + std::to_string(h) + ".jpg"), 40, 40 + 10 * h,
                Flat(40, 40 + 10 * h, 0xFF806040u + static_cast<std::uint32_t>(h) * 0x101010u), 90);
    }
    for (int k = 0; k < 4; ++k) {
      WritePng(path / "pict" / ("pointer" + std::to_string(k) + ".png"), 40, 40, Flat(40, 40, 0x80FFFF00u));
    }
    WritePng(path / "pict" / "manpic" / "units.png", 120, 160, Flat(120, 160, 0xFF3050E0u));
  }
  ~BoardFolder() {
    std::error_code ec;
    fs::remove_all(path, ec);
  }
  fs::path path;
};

struct BoardGame {
  explicit BoardGame(const fs::path& folder) {
    KitOptions options;
    options.backend = KitBackend::Headless;
    options.gameFolder = folder;
    kit = std::make_unique<Kit>(std::move(options));
    if (kit->PlatformInit() < 0) std::abort();
    game = std::make_unique<Game>(*kit);
    game->warnings.quiet = true;
    // Every cell stepped, heights 1 to 3 in a pattern, so every cell has a block.
    for (int cell = 0; cell < kBoardCells; ++cell)
      game->board.heights[cell] = 1 + (cell * 7 / 3) % 3;
    int sprite = kit->LoadImageFile("pict\\manpic\\units.png", 0);
    Party& party = game->party;
    party.partyCount = kMaxSideSize;
    party.enemyCount = kMaxSideSize;
    for (int i = 0; i < kMaxSideSize; ++i) {
      for (Combatant* c : {&party.partyCombatants[i], &party.enemyCombatants[i]}) {
        c->attributes[Attribute::Vitality] = 50;
        c->attributes[Attribute::Agility] = 100;  // allowance 5
        c->spriteImage = sprite;
        c->name = "unit";
      }
      party.enemyCombatants[i].column = i * 2;
      party.enemyCombatants[i].row = 1;
      party.partyCombatants[i].column = i * 2 + 1;
      party.partyCombatants[i].row = 8;
    }
    // The moving unit stands in the middle of the board, so its 11 x 11 square covers nearly all of it.
    party.partyCombatants[0].column = 5;
    party.partyCombatants[0].row = 5;
  }
  std::unique_ptr<Kit> kit;
  std::unique_ptr<Game> game;
};

BoardFolder& Folder() {
  static BoardFolder folder;
  return folder;
}

// Percentage of one 60 Hz frame that the timed loop took per iteration.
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

void BM_RedrawBoardTenCombatantsFullySteppedBoard(benchmark::State& state) {
  BoardGame board(Folder().path);
  Game& game = *board.game;
  FrameShare share;
  for (auto _ : state) {
    // The range build clears the grid each turn; here it is cleared so the marks stay bounded.
    std::fill(std::begin(game.board.moveGrid), std::end(game.board.moveGrid), 0);
    RedrawBoard(game);
    benchmark::DoNotOptimize(game.board.boardImage);
  }
  share.Report(state);
}
BENCHMARK(BM_RedrawBoardTenCombatantsFullySteppedBoard)->Unit(benchmark::kMicrosecond);

void BM_BuildMoveRangeAndSearchAllowanceFive(benchmark::State& state) {
  BoardGame board(Folder().path);
  Game& game = *board.game;
  // Level ground, so the range is the whole square and the search walks all of it.
  for (int cell = 0; cell < kBoardCells; ++cell)
    game.board.heights[cell] = 1;
  const Combatant& unit = game.party.partyCombatants[0];
  if (MovementAllowance(unit) != 5) std::abort();
  FrameShare share;
  for (auto _ : state) {
    BuildMoveRange(game, 0);
    FindReachableCells(game, {unit.column, unit.row});
    benchmark::DoNotOptimize(game.search.reachableCells.data());
  }
  state.counters["reached"] = static_cast<double>(game.search.reachableCells.size());
  share.Report(state);
}
BENCHMARK(BM_BuildMoveRangeAndSearchAllowanceFive)->Unit(benchmark::kMicrosecond);

// The search alone, without the painting of the range.
void BM_FindReachableCellsAllowanceFive(benchmark::State& state) {
  BoardGame board(Folder().path);
  Game& game = *board.game;
  for (int cell = 0; cell < kBoardCells; ++cell)
    game.board.heights[cell] = 1;
  const Combatant& unit = game.party.partyCombatants[0];
  BuildMoveRange(game, 0);
  FrameShare share;
  for (auto _ : state) {
    FindReachableCells(game, {unit.column, unit.row});
    benchmark::DoNotOptimize(game.search.reachableCells.data());
  }
  share.Report(state);
}
BENCHMARK(BM_FindReachableCellsAllowanceFive)->Unit(benchmark::kMicrosecond);

// The kit's part of both: one 400 x 480 picture with alpha made and released, as every redraw and
// every range build does (a range build does it twice).
void BM_BoardPictureCreateAndRelease(benchmark::State& state) {
  BoardGame board(Folder().path);
  Kit& kit = *board.kit;
  FrameShare share;
  for (auto _ : state) {
    int image = kit.CreateOffscreenImage(kBoardImageWidth, kBoardImageHeight, 1);
    benchmark::DoNotOptimize(image);
    kit.ReleaseImage(image, 0);
  }
  share.Report(state);
}
BENCHMARK(BM_BoardPictureCreateAndRelease)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace tsumiki

BENCHMARK_MAIN();
