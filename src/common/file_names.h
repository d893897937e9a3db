// The names the game gives the files that a data file names by a word or a number: each pattern
// written once, for the loaders that open the files and the checker that looks for them.
#pragma once

#include <cstdint>
#include <iterator>
#include <string>
#include <string_view>

namespace tsumiki {

// "pict\manpic\<base>s.png": the walking frames of a person, a party member, an enemy or a figure.
std::string SpritePictureName(std::string_view baseName);
// "pict\manpic\<base>i.jpg": a face, as the battle panel and the dialogue window's portrait show it.
std::string FacePictureName(std::string_view baseName);
// "pict\manpic\<base>cutin.jpg": the picture of a fighter's skill announcement.
std::string CutInPictureName(std::string_view baseName);
// "data\city<n>.txt": a city; the conversation names it in a warning about the city's people.
std::string CityFileName(std::int32_t cityNumber);
// "data\s<word>.txt": the scenario a person of a city holds.
std::string ScenarioFileName(std::string_view word);
// "pict\effects\<number>.png": the effect sheet of a skill.
std::string EffectPictureName(std::int32_t number);

// The pictures the game loads by their own names, which no data file names.
constexpr const char* kHeroSpriteFile = "pict\\manpic\\zizs.png";
constexpr const char* kDialogueWindowPicture = "pict\\SWIN.png";
constexpr const char* kChoiceUpPicture = "pict\\choiceup.png";
constexpr const char* kChoiceCenterPicture = "pict\\choicecenter.png";
constexpr const char* kChoiceDownPicture = "pict\\choicedown.png";
constexpr const char* kChoiceCursorPicture = "pict\\choicecursor.png";
constexpr const char* kBattleBackgroundPicture = "pict\\battlemap.jpg";
constexpr const char* kStatusWindowPicture = "pict\\SstatusW.png";
// The battle board's blocks of height 1 to 3.
constexpr const char* kStepPictures[] = {"pict\\step1.jpg", "pict\\step2.jpg", "pict\\step3.jpg"};
// The movement range markers by the height of their cell, 0 to 3.
constexpr const char* kPointerPictures[] = {"pict\\pointer0.png", "pict\\pointer1.png", "pict\\pointer2.png",
                                            "pict\\pointer3.png"};
constexpr const char* kSparksPicture = "pict\\effects\\hibana.png";
constexpr const char* kRainPicture = "pict\\effects\\rain.png";
constexpr const char* kWinPicture = "pict\\effects\\youwin.png";
constexpr const char* kAllClearPicture = "pict\\clear!.jpg";

}  // namespace tsumiki
