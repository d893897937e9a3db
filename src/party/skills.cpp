#include "party/skills.h"

#include "common/file_names.h"
#include "common/tokenizer.h"
#include "kit/files.h"
#include "party/character.h"
#include "records/game.h"
#include "records/source_places.h"

namespace tsumiki {
namespace {

// Attribute numbers are 1 to 9 in skill files and 0 to 8 in memory.
bool ReadAttributeNumber(Tokenizer& in, std::int32_t& attribute, std::string_view what, bool& valid) {
  std::int32_t written = 0;
  if (!in.ReadInt(written, what)) return false;
  valid = written >= 1 && written <= kAttributeCount;
  if (valid) {
    attribute = written - 1;
  } else {
    in.Warn(std::to_string(written) + " is not an attribute number for " + std::string(what), "1 to 9");
  }
  return true;
}

}  // namespace

std::string SkillFileName(int skillId) {
  return "data\\charactersheet\\skill\\" + std::string(SkillTable[static_cast<std::size_t>(skillId)]) +
         ".txt";
}

namespace {

// Reads into skill in file order and stops where the file stops; drivingValid tells whether the
// driving attribute was a valid number (or was never read).
void ReadSkillFile(Tokenizer& in, SkillDefinition& skill, bool& drivingValid, SkillPlaces* places) {
  std::int32_t lineCount = 0;
  if (!in.ReadInt(lineCount, "the number of effect lines")) return;
  if (lineCount < 0) {
    in.Warn("a negative number of effect lines reads no line", "0 or more");
    lineCount = 0;
  }
  if (!ReadAttributeNumber(in, skill.attribute, "the driving attribute", drivingValid)) return;
  for (std::int32_t i = 0; i < lineCount; ++i) {
    SkillEffect effect;
    bool targetValid = true;
    if (!in.ReadInt(effect.range, "the range of an effect line")) return;
    if (!ReadAttributeNumber(in, effect.targetAttribute, "the target attribute of an effect line",
                             targetValid)) {
      return;
    }
    if (!in.ReadInt(effect.factor, "the factor of an effect line")) return;
    if (targetValid) {
      skill.effects.push_back(effect);
    } else {
      in.Warn("the effect line with this target attribute is left out");
    }
  }
  if (!in.ReadInt(skill.effectImage, "the effect picture number")) return;
  if (places != nullptr) {
    places->readEffectPicture = true;
    places->effectPicture = {skill.effectImage, in.At()};
  }
  if (!in.AtEnd()) in.Warn("text after the effect picture number is ignored");
}

}  // namespace

SkillDefinition ParseSkillDefinition(Game& game, std::string_view bytes, std::string_view fileName,
                                     SkillPlaces* places) {
  SkillDefinition skill;
  Tokenizer in(bytes, std::string(fileName), game.warnings);
  bool drivingValid = true;
  ReadSkillFile(in, skill, drivingValid, places);
  if (!drivingValid && !skill.effects.empty()) {
    // Without a driving attribute the lines have no power to work with: the skill only announces
    // itself and plays its picture.
    game.warnings.Warn(std::string(fileName), 0, 0,
                       "the skill has no valid driving attribute, so its effect lines are left out");
    skill.effects.clear();
  }
  // Drawn from its file in each frame of the effect (as the battle screen names it): decoded ahead,
  // so that the first use of the skill does not wait on it.
  if (!in.Failed()) game.kit.PreloadImageFile(EffectPictureName(skill.effectImage));
  return skill;
}

void LoadSkillDefinitions(Game& game, std::vector<SkillPlaces>* places) {
  game.skillDefinitions.clear();
  if (places != nullptr) places->assign(kSkillCount, SkillPlaces{});
  for (int id = 0; id < kSkillCount; ++id) {
    std::string fileName = SkillFileName(id);
    FileRead file = ReadGameFile(game.kit.Root(), fileName);
    if (file.status != FileStatus::Ok) {
      game.warnings.Warn(fileName, 0, 0, std::string("the skill file cannot be read: ") + FileProblem(file),
                         "the definition of skill " + std::to_string(id));
      // The slot is still filled, so that definition k stays the definition of skill id k.
      game.skillDefinitions.emplace_back();
      continue;
    }
    SkillPlaces* skillPlaces = places != nullptr ? &(*places)[static_cast<std::size_t>(id)] : nullptr;
    game.skillDefinitions.push_back(ParseSkillDefinition(game, file.bytes, fileName, skillPlaces));
  }
}

}  // namespace tsumiki
