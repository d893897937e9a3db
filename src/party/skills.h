// Reading the sixteen skills' definitions from the skill files.
#pragma once

#include <string>
#include <string_view>

#include "records/skills.h"

namespace tsumiki {

struct Game;
struct SkillPlaces;

// With places, also where each skill file's values stand, one entry a skill id.
void LoadSkillDefinitions(Game& game, std::vector<SkillPlaces>* places = nullptr);
// One skill file's bytes into a definition; what could not be read keeps its start value.
SkillDefinition ParseSkillDefinition(Game& game, std::string_view bytes, std::string_view fileName,
                                     SkillPlaces* places = nullptr);
std::string SkillFileName(int skillId);

}  // namespace tsumiki
