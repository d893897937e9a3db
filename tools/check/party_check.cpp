// The party, the skills and the battles: their files through the game's loaders, then what a
// battle would make of them.
#include <string>

#include "battle/battle_file.h"
#include "checker.h"
#include "common/file_names.h"
#include "kit/files.h"
#include "party/character.h"
#include "party/roster.h"
#include "party/skills.h"

namespace tsumiki::check {
namespace {

// The three pictures of a sheet or an enemy, named by its image base name.
void CheckCharacterPictures(Checker& checker, const SheetPlaces& sheet, const std::string& file,
                            const std::string& who) {
  if (!sheet.readBaseName) return;
  const std::string& base = sheet.baseName.value;
  checker.CheckPicture(SpritePictureName(base), file, sheet.baseName.at, PictureUse::SpriteSheet,
                       "the sprite sheet of " + who);
  checker.CheckPicture(FacePictureName(base), file, sheet.baseName.at, PictureUse::Any,
                       "the face portrait of " + who);
  checker.CheckPicture(CutInPictureName(base), file, sheet.baseName.at, PictureUse::Any,
                       "the cut-in picture of " + who);
}

// A combatant the game can field but who cannot take part as the author meant.
void CheckFighter(Checker& checker, const SheetPlaces& sheet, const std::vector<std::int32_t>& skills,
                  const std::string& file, bool enemyLeader) {
  const std::string& name = sheet.name.value;
  if (sheet.readVitality && sheet.vitality.value < 1) {
    checker.Report(file, sheet.vitality.at,
                   name + " has vitality " + std::to_string(sheet.vitality.value) +
                       " and starts every battle fallen" +
                       (enemyLeader ? ", so the battle is won at once" : ""),
                   "a vitality of 1 or more");
  }
  if (sheet.readSkillCount && skills.empty()) {
    checker.Report(file, sheet.skillCountAt, name + " has no skill and passes every action",
                   "one or more skill ids from 0 to 15");
  }
}

void ReportRefusal(Checker& checker, std::int32_t number, const std::string& file,
                   const BattleRefusal& refusal) {
  std::string where = file;
  if (refusal.line > 0) {
    // Appended piece by piece: GCC 12 warns (-Wrestrict, falsely) on ":" + std::to_string(...).
    where += ':';
    where += std::to_string(refusal.line);
    where += ':';
    where += std::to_string(refusal.column);
  }
  for (const auto& [namedIn, at] : checker.battles[number]) {
    checker.Report(namedIn, at,
                   "battle " + std::to_string(number) + " is refused and does not start: " + where + ": " +
                       refusal.reason,
                   "a battle file with its height grid, at least one enemy, and a party");
  }
}

// The pictures and fighters of a battle file; the loader has said what is wrong with its format.
void CheckBattleFile(Checker& checker, const std::string& name, const BattlePlaces& places, bool fought) {
  Game& game = checker.game;
  for (std::size_t j = 0; j < places.enemies.size(); ++j) {
    const SheetPlaces& enemy = places.enemies[j];
    CheckCharacterPictures(checker, enemy, name, "enemy " + enemy.name.value);
    if (fought && j < static_cast<std::size_t>(game.party.enemyCount))
      CheckFighter(checker, enemy, game.party.enemyCombatants[j].skills, name, j == 0);
  }
  if (fought) ReleaseEnemyImages(game);
}

}  // namespace

void CheckParty(Checker& checker) {
  Game& game = checker.game;
  LoadPartySheets(game, &checker.party);
  // A roster that cannot be read is reported by the loader, and gives no member.
  if (game.party.partyCount == 0 && !checker.Reported(kRosterFile)) {
    checker.Report(kRosterFile, {1, 1}, "the party has no member, so no battle can be fought",
                   "1 to 5 party members");
  }
  for (std::size_t i = 0; i < checker.party.members.size(); ++i) {
    const PartyPlaces::Member& member = checker.party.members[i];
    if (!member.sheetRead) continue;
    const SheetPlaces& sheet = member.sheet;
    CheckCharacterPictures(checker, sheet, member.sheetFile, "party member " + sheet.name.value);
    CheckFighter(checker, sheet, game.party.partySheets[i].skills, member.sheetFile, false);
  }
}

void CheckSkills(Checker& checker) {
  Game& game = checker.game;
  std::vector<SkillPlaces> places;
  LoadSkillDefinitions(game, &places);
  for (int id = 0; id < kSkillCount; ++id) {
    const SkillPlaces& skill = places[static_cast<std::size_t>(id)];
    if (!skill.readEffectPicture) continue;  // an unread file or a short one: the loader has said so
    checker.CheckPicture(EffectPictureName(skill.effectPicture.value), SkillFileName(id),
                         skill.effectPicture.at, PictureUse::EffectSheet,
                         std::string("the effect sheet of ") + SkillTable[static_cast<std::size_t>(id)]);
  }
}

void CheckBattles(Checker& checker) {
  Game& game = checker.game;
  for (std::int32_t number : checker.battleOrder) {
    const std::string name = BattleFileName(number);
    // What the game would do when the battle is taken from the queue: said at every place that
    // queues it, because each of those leaves the player where they were.
    BattleRefusal refusal;
    BattlePlaces places;
    bool fought = LoadBattle(game, number, &refusal, &places);
    if (!fought) ReportRefusal(checker, number, name, refusal);
    // With no party every battle is refused before its file is read; a stand-in member lets the
    // loader still look at the battle file for its own faults.
    if (!fought && game.party.partyCount == 0) {
      Party realParty = game.party;
      CharacterSheet& standIn = game.party.partySheets[0];
      standIn = CharacterSheet{};
      standIn.attributes.fill(1);
      game.party.partyCount = 1;
      BattleRefusal fileRefusal;
      fought = LoadBattle(game, number, &fileRefusal, &places);
      if (!fought) ReportRefusal(checker, number, name, fileRefusal);
      CheckBattleFile(checker, name, places, fought);
      game.party = realParty;
      continue;
    }
    CheckBattleFile(checker, name, places, fought);
  }
}

}  // namespace tsumiki::check
