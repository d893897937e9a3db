// A battle file, then the battle it starts played for a bounded number of frames: the turn flow,
// enemy planning, action resolution and the battle screen on whatever the file holds (values far
// outside the usual range above all), with Enter pressed every other frame and the cursor moved.
#include <filesystem>
#include <fstream>

#include "battle/battle_file.h"
#include "battle/battle_screen.h"
#include "battle/turn_flow.h"
#include "fuzz_check.h"
#include "fuzz_game.h"
#include "kit/keys.h"
#include "party/character.h"
#include "party/skills.h"
#include "records/game.h"

namespace {

constexpr int kFrames = 400;
constexpr std::int32_t kBattle = 3;

// Skills of every kind of reach and target, so that each id a battle file names does something.
void MakeSkills(tsumiki::Game& game) {
  using namespace tsumiki;
  game.skillDefinitions.clear();
  for (int id = 0; id < kSkillCount; ++id) {
    SkillDefinition skill;
    skill.attribute = id % kAttributeCount;
    skill.effects.push_back({-(id % 4), (id * 5) % kAttributeCount, id % 3 - 1});
    if (id % 5 == 0) skill.effects.push_back({id % 3, Attribute::Vitality, 2});
    skill.effectImage = id % 4;
    game.skillDefinitions.push_back(skill);
  }
}

void MakeParty(tsumiki::Game& game) {
  using namespace tsumiki;
  Party& party = game.party;
  for (int i = 0; i < 3; ++i) {
    CharacterSheet& sheet = party.partySheets[static_cast<std::size_t>(i)];
    sheet = CharacterSheet{};
    sheet.name = "member" + std::to_string(i);
    sheet.attributes = {10, 10, 10, 30, 15, 10, 10, 25 + 10 * i, 10};
    sheet.skills = {i, 15 - i, 10};
  }
  party.partyCount = 3;
}

void Keys(tsumiki::Game& game, int frame) {
  using namespace tsumiki;
  std::copy(std::begin(game.keys.current), std::end(game.keys.current), std::begin(game.keys.previous));
  std::fill(std::begin(game.keys.current), std::end(game.keys.current), 0);
  if (frame % 2 == 0) game.keys.current[kKeyEnter] = 1;
  const int arrows[] = {kKeyUp, kKeyLeft, kKeyDown, kKeyRight};
  if (frame % 3 == 1) game.keys.current[arrows[(frame / 3) % 4]] = 1;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace tsumiki;
  Game& game = fuzz::FuzzGame();
  fuzz::ForgetWarnings(game);
  if (game.skillDefinitions.empty()) MakeSkills(game);
  MakeParty(game);
  game.events.clear();
  game.log = MessageLog{};
  game.battle = BattleFlow{};
  game.gameState = GameState::Field;

  // Through the file layer, as a conversation's StartBattle entry would start it.
  std::filesystem::path file = game.kit.GameFolder() / "data" / "battledata" / "戦闘3.txt";
  std::filesystem::create_directories(file.parent_path());
  {
    std::ofstream out(file, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
  }
  if (!BeginBattle(game, kBattle)) {
    FUZZ_REQUIRE(game.gameState == GameState::Field);
    return 0;
  }
  FUZZ_REQUIRE(game.gameState == GameState::Battle);
  for (int frame = 0; frame < kFrames && game.gameState == GameState::Battle; ++frame) {
    Keys(game, frame);
    bool endedEarly = UpdateBattle(game);
    if (!endedEarly && game.gameState == GameState::Battle && frame % 8 == 0) {
      game.kit.SetDrawTarget(kBackBuffer);
      DrawBattle(game);
    }
    game.kit.PumpMessages();  // the virtual clock moves on a frame
    FUZZ_REQUIRE(game.party.enemyCount >= 1 && game.party.enemyCount <= kMaxSideSize);
  }
  FUZZ_REQUIRE(game.gameState == GameState::Battle || game.gameState == GameState::Field ||
               game.gameState == GameState::AllClear);
  if (game.gameState == GameState::Battle) ReleaseEnemyImages(game);
  game.gameState = GameState::Field;
  game.clearList.clear();
  return 0;
}
