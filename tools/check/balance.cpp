/*
 * Finds which battles the people of the two cities can start, plays those the loader accepts and
 * prints one line for each. BalanceMain asks BalanceGameFolder for a report, which takes the
 * numbers from OfferedBattles, tries each on the loader and hands the accepted ones to PlayBattle.
 * In both folder functions the Game sits in an inner block, so that it is destroyed before
 * PlatformEnd shuts down the kit it uses.
 */
#include "balance.h"

#include <algorithm>
#include <cstdio>
#include <ostream>
#include <set>

#include "battle/battle_file.h"
#include "common/event_queue.h"
#include "conversation/scenario.h"
#include "field/city_map.h"
#include "kit/kit.h"
#include "party/roster.h"
#include "records/game.h"

namespace fs = std::filesystem;

namespace tsumiki::check {
namespace {

constexpr std::int32_t kCities[] = {1, 2};

// One takes the singular and other counts, zero included, the plural: "1 round", "0 rounds".
std::string Counted(std::int32_t count, const char* one, const char* many) {
  return std::to_string(count) + " " + (count == 1 ? one : many);
}

// Why the game refuses battle N, as its loader says; empty when it would be fought.
std::string Refusal(Game& game, std::int32_t number) {
  BattleRefusal refusal;
  if (LoadBattle(game, number, &refusal)) {
    // The load was only a trial, so its enemy images are given back before the next number is
    // tried on the same game.
    ReleaseEnemyImages(game);
    return {};
  }
  std::string why = refusal.reason;
  if (refusal.line > 0) why += " at line " + std::to_string(refusal.line);
  // An empty string means accepted, so a refusal without reason or line still needs some text.
  return why.empty() ? std::string("the game refuses it") : why;
}

}  // namespace

std::vector<std::int32_t> OfferedBattles(const fs::path& folder) {
  // A set, because several people may queue the same battle: 7, 3, 7 comes out as 3, 7.
  std::set<std::int32_t> numbers;
  KitOptions options;
  options.backend = KitBackend::Headless;
  options.gameFolder = folder;
  Kit kit(std::move(options));
  if (kit.PlatformInit() < 0) return {};
  {
    Game game(kit);
    game.warnings.quiet = true;  // the checker's own run reports the files' faults
    game.city.mapImage = kit.CreateOffscreenImage(kMapImageSize, kMapImageSize, 0);
    for (std::int32_t city : kCities) {
      LoadCity(game, city);
      for (std::size_t person = 0; person < game.city.people.size(); ++person) {
        // LoadScenario is not told the person; it has only the game to go by, so this index must
        // be set first.
        game.conversationPartner = static_cast<std::int32_t>(person);
        LoadScenario(game);
        for (const SceneNode& node : game.talk.nodes)
          for (const QueuedEvent& event : node.events)
            if (event.kind == kStartBattle) numbers.insert(event.value);
      }
      ClearScenario(game);
    }
  }
  kit.PlatformEnd();
  return {numbers.begin(), numbers.end()};
}

BalanceReport BalanceGameFolder(const fs::path& folder) {
  BalanceReport report;
  std::vector<std::int32_t> numbers = OfferedBattles(folder);

  // The refusals come from the loader on a game of its own, so that a refused battle is named with
  // the loader's reason rather than as a battle that never began.
  KitOptions options;
  options.backend = KitBackend::Headless;
  options.gameFolder = folder;
  Kit kit(std::move(options));
  if (kit.PlatformInit() < 0) return report;
  // Set once the platform is up, and taken back below if PlayBattle could not start a battle;
  // BalanceMain then prints no battle lines and returns 2.
  report.started = true;
  {
    Game game(kit);
    game.warnings.quiet = true;
    LoadPartySheets(game);
    for (std::int32_t number : numbers) {
      BalancedBattle battle;
      battle.number = number;
      battle.file = BattleFileName(number);
      battle.refused = Refusal(game, number);
      if (battle.refused.empty()) {
        BattlePlay play;
        play.number = number;
        play.pace = kPlayerPace;
        play.frameLimit = kBalanceFrameLimit;
        battle.outcome = PlayBattle(folder, play);
        if (!battle.outcome.started) report.started = false;
      }
      report.battles.push_back(std::move(battle));
    }
  }
  kit.PlatformEnd();
  return report;
}

std::string MinutesAndSeconds(int frames) {
  // The division drops the rest: 3599 frames are 59 seconds, shown as "0:59", and 3600 are "1:00".
  int seconds = frames / 60;
  char text[32];
  std::snprintf(text, sizeof text, "%d:%02d", seconds / 60, seconds % 60);
  return text;
}

bool Won(const BalancedBattle& battle) {
  return battle.refused.empty() && battle.outcome.began && battle.outcome.ended && battle.outcome.won;
}

std::string FormatBalanceLine(const BalancedBattle& battle) {
  std::string line = battle.file + ": ";
  // Tested first, since a refused battle was not played and its outcome holds only defaults.
  if (!battle.refused.empty()) return line + "refused (" + battle.refused + ")";
  const BattleOutcome& o = battle.outcome;
  if (!o.began) return line + "refused (the battle did not begin)";
  if (!o.ended) {
    line += "undecided after " + Counted(o.rounds, "round", "rounds");
  } else {
    line += o.won ? "won in " : "lost in ";
    line += Counted(o.rounds, "round", "rounds");
  }
  line += ", " + Counted(o.frames, "frame", "frames") + " (" + MinutesAndSeconds(o.frames) + "), ";
  line += std::to_string(o.membersFelled) + " felled, leader " + std::to_string(o.leaderVitality) + "/" +
          std::to_string(o.leaderFullVitality);
  return line;
}

int BalanceMain(const fs::path& folder, std::ostream& out, std::ostream& errors) {
  BalanceReport report = BalanceGameFolder(folder);
  if (!report.started) {
    errors << "tsumiki-check: " << folder.string() << ": the game does not start there\n";
    return 2;
  }
  // Refused and undecided battles count here as well as lost ones, since Won asks for a battle
  // that ended.
  int notWon = 0;
  for (const BalancedBattle& battle : report.battles) {
    out << FormatBalanceLine(battle) << "\n";
    if (!Won(battle)) ++notWon;
  }
  // Flushed before the summary goes to errors, so the battle lines come first when both streams
  // end in one place.
  out.flush();
  if (report.battles.empty()) {
    errors << "tsumiki-check: " << folder.string() << ": nobody offers a battle\n";
    return 0;
  }
  if (notWon == 0) return 0;
  errors << "tsumiki-check: " << Counted(notWon, "battle", "battles") << " of " << report.battles.size()
         << " not won in " << folder.string() << "\n";
  return 1;
}

}  // namespace tsumiki::check
