// The party, the skills and the battles: their files through the game's loaders, then what a
// battle would make of them.
#include <string>

#include "checker.h"
#include "kit/files.h"
#include "party/battle_file.h"
#include "party/character.h"
#include "party/roster.h"
#include "party/skills.h"

namespace tsumiki::check {
namespace {

// The three pictures of a sheet or an enemy, named by its image base name.
void CheckCharacterPictures(Checker& checker, const SheetSurvey& sheet, const std::string& file,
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
void CheckFighter(Checker& checker, const SheetSurvey& sheet, const std::vector<std::int32_t>& skills,
                  const std::string& file, bool enemyLeader) {
  const std::string& name = sheet.name.value;
  if (sheet.readVitality && sheet.vitality < 1) {
    checker.Report(file, sheet.vitalityAt,
                   name + " has vitality " + std::to_string(sheet.vitality) +
                       " and starts every battle fallen" +
                       (enemyLeader ? ", so the battle is won at once" : ""),
                   "a vitality of 1 or more");
  }
  if (sheet.readSkillCount && skills.empty()) {
    checker.Report(file, sheet.skillCount.at, name + " has no skill and passes every action",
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
void CheckBattleFile(Checker& checker, const std::string& name, bool fought) {
  Game& game = checker.game;
  FileRead file = ReadGameFile(game.kit.Root(), name);
  if (file.status != FileStatus::Ok) return;
  BattleSurvey survey = SurveyBattle(file.bytes);
  for (std::size_t j = 0; j < survey.enemies.size(); ++j) {
    const SheetSurvey& enemy = survey.enemies[j];
    CheckCharacterPictures(checker, enemy, name, "enemy " + enemy.name.value);
    if (fought && j < static_cast<std::size_t>(game.party.enemyCount))
      CheckFighter(checker, enemy, game.party.enemyCombatants[j].skills, name, j == 0);
  }
  if (fought) ReleaseEnemyImages(game);
}

}  // namespace

void CheckParty(Checker& checker) {
  Game& game = checker.game;
  const GameRoot& folder = game.kit.Root();
  LoadPartySheets(game);
  FileRead roster = ReadGameFile(folder, kRosterFile);
  if (roster.status != FileStatus::Ok) return;  // the loader has said so

  std::vector<Placed<std::string>> keys = SurveyRoster(roster.bytes);
  if (game.party.partyCount == 0 && !checker.Reported(kRosterFile)) {
    checker.Report(kRosterFile, {1, 1}, "the party has no member, so no battle can be fought",
                   "1 to 5 party members");
  }
  for (std::size_t i = 0; i < keys.size() && i < static_cast<std::size_t>(game.party.partyCount); ++i) {
    std::string sheetName = SheetFileName(keys[i].value);
    FileRead sheetFile = ReadGameFile(folder, sheetName);
    if (sheetFile.status != FileStatus::Ok) continue;
    SheetSurvey sheet = SurveySheet(sheetFile.bytes);
    CheckCharacterPictures(checker, sheet, sheetName, "party member " + sheet.name.value);
    CheckFighter(checker, sheet, game.party.partySheets[i].skills, sheetName, false);
  }
}

void CheckSkills(Checker& checker) {
  Game& game = checker.game;
  LoadSkillDefinitions(game);
  for (int id = 0; id < kSkillCount; ++id) {
    std::string name = SkillFileName(id);
    FileRead file = ReadGameFile(game.kit.Root(), name);
    if (file.status != FileStatus::Ok) continue;
    SkillSurvey skill = SurveySkill(file.bytes);
    if (!skill.readEffectPicture) continue;
    checker.CheckPicture("pict\\effects\\" + std::to_string(skill.effectPicture.value) + ".png", name,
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
    bool fought = LoadBattle(game, number, &refusal);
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
      fought = LoadBattle(game, number, &fileRefusal);
      if (!fought) ReportRefusal(checker, number, name, fileRefusal);
      CheckBattleFile(checker, name, fought);
      game.party = realParty;
      continue;
    }
    CheckBattleFile(checker, name, fought);
  }
}

}  // namespace tsumiki::check
