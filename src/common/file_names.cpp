/*
 * Builds file names by joining a fixed folder, a word or number and a fixed ending, with
 * backslashes as separators; nothing here looks whether such a file exists.
 */
#include "common/file_names.h"

namespace tsumiki {
namespace {

constexpr std::string_view kPeoplePictures = "pict\\manpic\\";

std::string PeoplePicture(std::string_view baseName, std::string_view suffix) {
  std::string name(kPeoplePictures);
  name += baseName;
  name += suffix;
  return name;
}

}  // namespace

std::string SpritePictureName(std::string_view baseName) {
  return PeoplePicture(baseName, "s.png");
}

std::string FacePictureName(std::string_view baseName) {
  return PeoplePicture(baseName, "i.jpg");
}

std::string CutInPictureName(std::string_view baseName) {
  return PeoplePicture(baseName, "cutin.jpg");
}

// The number is written without padding: city 3 gives data\city3.txt, not city03.
std::string CityFileName(std::int32_t cityNumber) {
  return "data\\city" + std::to_string(cityNumber) + ".txt";
}

std::string ScenarioFileName(std::string_view word) {
  return "data\\s" + std::string(word) + ".txt";
}

std::string EffectPictureName(std::int32_t number) {
  return "pict\\effects\\" + std::to_string(number) + ".png";
}

}  // namespace tsumiki
