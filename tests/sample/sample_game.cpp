#include "sample/sample_game.h"

#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <deque>
#include <stdexcept>
#include <string>
#include <tuple>

#include "app/game_state.h"
#include "app/main_loop.h"
#include "app/message_log.h"
#include "battle/board.h"
#include "battle/turn_flow.h"
#include "party/character.h"
#include "run/input_script.h"

namespace fs = std::filesystem;

namespace tsumiki::testing {

namespace {

// The folder the build assembles, shared by every test program that runs at the same time.
fs::path AssembledSampleGame() {
  return fs::path(TSUMIKI_RUN_BINARY).parent_path() / "game";
}

// A copy of the assembled folder for this test program alone, removed at its exit. A test that
// ends a game on the shared folder would write its progress file there (a temporary file, then
// renamed), and another program copying the folder that moment would miss the file it had listed.
class PrivateSampleGame {
 public:
  PrivateSampleGame() : owner_(::getpid()) {
    std::string pattern = (fs::temp_directory_path() / "tsumiki-sample-XXXXXX").string();
    if (!::mkdtemp(pattern.data())) throw std::runtime_error("cannot make a folder for the sample game");
    path_ = pattern;
    fs::copy(AssembledSampleGame(), path_, fs::copy_options::recursive);
  }
  ~PrivateSampleGame() {
    // A child forked by a death test that exits normally runs this too: only the maker removes it.
    if (::getpid() != owner_) return;
    std::error_code ec;
    fs::remove_all(path_, ec);
  }
  PrivateSampleGame(const PrivateSampleGame&) = delete;
  PrivateSampleGame& operator=(const PrivateSampleGame&) = delete;
  const fs::path& Path() const { return path_; }

 private:
  pid_t owner_;
  fs::path path_;
};

}  // namespace

fs::path SampleGameFolder() {
  static const PrivateSampleGame copy;
  return copy.Path();
}

void CopySampleGame(const fs::path& into) {
  fs::copy(AssembledSampleGame(), into, fs::copy_options::recursive | fs::copy_options::overwrite_existing);
}

std::string InputScriptText(const std::vector<std::uint32_t>& keysByFrame) {
  std::string text;
  std::size_t i = 0;
  while (i < keysByFrame.size()) {
    std::size_t j = i;
    while (j < keysByFrame.size() && keysByFrame[j] == keysByFrame[i])
      ++j;
    std::string names;
    for (std::size_t k = 0; k < std::size(kScriptKeys); ++k) {
      if ((keysByFrame[i] & (1u << k)) == 0) continue;
      if (!names.empty()) names += "+";
      names += kScriptKeys[k].name;
    }
    text += std::to_string(j - i) + " " + (names.empty() ? "-" : names) + "\n";
    i = j;
  }
  return text;
}

AutoPlayer::AutoPlayer(const fs::path& folder, Chooser chooser) : chooser_(std::move(chooser)) {
  KitOptions options;
  options.backend = KitBackend::Headless;
  options.gameFolder = folder;
  options.input = [this](int frame) { return Input(frame); };
  kit_ = std::make_unique<Kit>(std::move(options));
  game_ = std::make_unique<Game>(*kit_);
  started_ = StartUp(*game_) == StartUpResult::Ok;
}

AutoPlayer::~AutoPlayer() {
  Exit();
}

FrameInput AutoPlayer::Input(int frame) {
  // The kit asks for a frame's keys when the frame before it has ended (for frame 1, at the end
  // of start-up), so the chooser sees the state that frame left behind.
  std::uint32_t previous = keys_.empty() ? 0 : keys_.back();
  std::uint32_t keys = frame <= 1 ? 0 : chooser_(*game_, frame, previous);
  keys_.resize(static_cast<std::size_t>(frame), 0);
  keys_[static_cast<std::size_t>(frame - 1)] = keys;
  FrameInput input;
  for (std::size_t k = 0; k < std::size(kScriptKeys); ++k)
    if (keys & (1u << k)) input.heldKeys.push_back(kScriptKeys[k].code);
  return input;
}

bool AutoPlayer::RunUntil(const std::function<bool(const Game&)>& done, int limit) {
  for (int i = 0; i < limit; ++i) {
    FrameResult result = RunFrame(*game_);
    framesRun_ += 1;
    if (done(*game_)) return true;
    if (result.Quits()) return false;
  }
  return false;
}

std::vector<std::uint32_t> AutoPlayer::KeysByFrame() const {
  std::vector<std::uint32_t> keys = keys_;
  keys.resize(static_cast<std::size_t>(framesRun_), 0);
  return keys;
}

void AutoPlayer::Exit() {
  if (exited_ || !started_) return;
  exited_ = true;
  ExitGame(*game_);
}

namespace {

bool Open(const Game& game, int column, int row) {
  return column >= 0 && column < kBoardSize && row >= 0 && row < kBoardSize &&
         game.board.moveGrid[CellIndex(column, row)] == 1;
}

constexpr int kSteps[4][2] = {{0, -1}, {0, 1}, {-1, 0}, {1, 0}};  // up, down, left, right

// Cells reachable from `from` through open cells, nearest first; `first` is the first step of
// the way to each of them (-1 for `from` itself).
struct Reach {
  std::vector<BoardCell> order;
  int first[kBoardCells];
};

Reach Search(const Game& game, BoardCell from) {
  Reach reach;
  std::fill(std::begin(reach.first), std::end(reach.first), -2);
  std::deque<BoardCell> queue{from};
  reach.first[CellIndex(from.column, from.row)] = -1;
  while (!queue.empty()) {
    BoardCell cell = queue.front();
    queue.pop_front();
    reach.order.push_back(cell);
    for (int d = 0; d < 4; ++d) {
      int column = cell.column + kSteps[d][0];
      int row = cell.row + kSteps[d][1];
      if (!Open(game, column, row) || reach.first[CellIndex(column, row)] != -2) continue;
      int parentFirst = reach.first[CellIndex(cell.column, cell.row)];
      reach.first[CellIndex(column, row)] = parentFirst == -1 ? d : parentFirst;
      queue.push_back({column, row});
    }
  }
  return reach;
}

}  // namespace

BoardCell PolicyDestination(const Game& game, int number) {
  const Combatant& self = CombatantByNumber(game, number);
  BoardCell here{self.column, self.row};
  if (self.skills.empty()) return here;
  std::uint32_t position =
      static_cast<std::uint32_t>(game.battle.roundCounter) % static_cast<std::uint32_t>(self.skills.size());
  std::int32_t skill = self.skills[position];
  std::int32_t range = 0;
  if (skill >= 0 && static_cast<std::size_t>(skill) < game.skillDefinitions.size() &&
      !game.skillDefinitions[static_cast<std::size_t>(skill)].effects.empty())
    range = game.skillDefinitions[static_cast<std::size_t>(skill)].effects[0].range;
  const Combatant& target = range > 0 ? game.party.partyCombatants[0] : game.party.enemyCombatants[0];
  int reach = range == 0 ? 1 : std::abs(range);
  int targetHeight = game.board.heights[CellIndex(target.column, target.row)];

  Reach options = Search(game, here);
  BoardCell best = here;
  std::tuple<int, int, int, int> bestKey{2, 0, 0, 0};
  for (std::size_t i = 0; i < options.order.size(); ++i) {
    BoardCell cell = options.order[i];
    int height = game.board.heights[CellIndex(cell.column, cell.row)];
    int dc = std::abs(cell.column - target.column);
    int dr = std::abs(cell.row - target.row);
    bool reaches = dc <= reach && dr <= reach && targetHeight <= height;
    int gap = std::max(0, std::max(dc, dr) - reach) + 2 * std::max(0, targetHeight - height);
    std::tuple<int, int, int, int> key{reaches ? 0 : 1, gap, -height, static_cast<int>(i)};
    if (key < bestKey) {
      bestKey = key;
      best = cell;
    }
  }
  return best;
}

std::uint32_t BattleKeys(const Game& game, std::uint32_t previous) {
  if (game.gameState != GameState::Battle || game.battle.stack.empty()) return 0;
  // A key held in the frame before is let go first, so that every press is a new one.
  auto press = [previous](std::uint32_t key) { return (previous & key) ? 0u : key; };
  const BattleEvent& top = game.battle.stack.back();
  if (top.kind == BattleEventKind::EffectEvent || top.kind == BattleEventKind::VersusEvent) return 0;
  if (PendingMessageCount(game) > 0) return press(ScriptKey::Enter);
  if (top.kind == BattleEventKind::WinEvent || top.kind == BattleEventKind::LoseEvent)
    return top.value == 0 ? press(ScriptKey::Enter) : 0;
  if (top.kind != BattleEventKind::MoveTurn || !IsPartyMember(game, top.value) || !game.board.rangeReady)
    return 0;
  BoardCell destination = PolicyDestination(game, top.value);
  BoardCell cursor{top.column, top.row};
  if (destination.column == cursor.column && destination.row == cursor.row) return press(ScriptKey::Enter);
  Reach way = Search(game, cursor);
  int first = way.first[CellIndex(destination.column, destination.row)];
  const std::uint32_t arrows[4] = {ScriptKey::Up, ScriptKey::Down, ScriptKey::Left, ScriptKey::Right};
  // A destination the cursor cannot reach (it never happens while the range holds) is given up.
  if (first < 0) return press(ScriptKey::Enter);
  return press(arrows[first]);
}

namespace {

bool Standing(const Game& game) {
  return game.hero.drawnPosition.x == game.hero.cell.x && game.hero.drawnPosition.y == game.hero.cell.y;
}

}  // namespace

std::uint32_t Journey::Keys(const Game& game, std::uint32_t previous) {
  auto press = [previous](std::uint32_t key) { return (previous & key) ? 0u : key; };
  switch (step) {
    case Step::WalkToTheMaster:
      // Right walks one cell and then only turns the hero towards the master, who blocks the way.
      if (game.hero.cell.x == kBesideTheMaster.x && game.hero.cell.y == kBesideTheMaster.y &&
          Standing(game)) {
        step = Step::Talk;
        return ScriptKey::Enter;
      }
      return ScriptKey::Right;
    case Step::Talk:
      // Enter reads his lines, opens his menu and picks its first option: accept.
      if (game.gameState == GameState::Battle) {
        step = Step::Fight;
        return BattleKeys(game, previous);
      }
      return press(ScriptKey::Enter);
    case Step::Fight:
      if (game.gameState == GameState::Battle) return BattleKeys(game, previous);
      step = Step::WalkOn;
      return ScriptKey::Down;
    case Step::WalkOn:
      if (game.hero.cell.y == kWalkOnTo && Standing(game)) {
        step = Step::Leave;
        return ScriptKey::Escape;
      }
      return ScriptKey::Down;
    case Step::Leave:
      return ScriptKey::Escape;
  }
  return 0;
}

}  // namespace tsumiki::testing
