// The names the game gives the files that a data file names by a word or a number: each pattern
// written once, for the loaders that open the files and the checker that looks for them.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace tsumiki {

// "pict\manpic\<base>s.png": the walking frames of a person, a party member, an enemy or a figure.
std::string SpritePictureName(std::string_view baseName);
// "pict\manpic\<base>i.jpg": a face, as the battle panel and the dialogue window's portrait show it.
std::string FacePictureName(std::string_view baseName);
// "pict\manpic\<base>cutin.jpg": the picture of a fighter's skill announcement.
std::string CutInPictureName(std::string_view baseName);
// "data\s<word>.txt": the scenario a person of a city holds.
std::string ScenarioFileName(std::string_view word);
// "pict\effects\<number>.png": the effect sheet of a skill.
std::string EffectPictureName(std::int32_t number);

// The hero's walking frames, which no data file names.
constexpr const char* kHeroSpriteFile = "pict\\manpic\\zizs.png";

}  // namespace tsumiki
