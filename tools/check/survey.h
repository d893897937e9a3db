// What the checker needs to know about a data file beyond what its loader keeps: every name, link
// and number that refers to another file or to a place, with the line and column it stands at.
//
// A survey reads the file with the game's own tokenizer and the same grammar as the loader, but
// into a private warning list that is thrown away: the loader alone says what is wrong with the
// format, and a survey stops where the loader stops. It keeps entries the loader drops on
// purpose (a person whose story condition fails is still an author's person) and marks those the
// loader refuses as malformed, so that the checker does not pile consequences on a reported fault.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace tsumiki::check {

struct Place {
  int line = 0;
  int column = 0;
};

template <typename T>
struct Placed {
  T value{};
  Place at;
};

struct SurveyedPerson {
  Placed<std::string> name;
  std::vector<Placed<std::int32_t>> routeX;  // route point i is (routeX[i], routeY[i]), placed at its x
  std::vector<std::int32_t> routeY;
  Placed<std::string> scenario;
  bool wellFormed = false;  // read whole, with route points and a scenario name that fits
};

struct CitySurvey {
  bool readSize = false;  // width and height read and within the limits
  std::int32_t width = 0;
  std::int32_t height = 0;
  Place sizeAt;
  std::vector<Placed<std::int32_t>> tiles;  // row by row, only as many as could be read
  std::vector<SurveyedPerson> people;
  // The tile number of a cell that was read, or nothing.
  const Placed<std::int32_t>* TileAt(std::int32_t x, std::int32_t y) const;
};

struct SurveyedNode {
  Placed<std::int32_t> number;
  std::vector<Placed<std::int32_t>> links;
  std::vector<Placed<std::int32_t>> battles;  // values of start-battle events
  std::string text;
  Place textAt;
};

struct SurveyedStep {
  Placed<std::int32_t> owner;
  std::int32_t target = 0;
  std::vector<Placed<std::int32_t>> routeX;
  std::vector<std::int32_t> routeY;
  Placed<std::string> figure;  // for a negative target
};

struct NegativeCount {
  std::string what;  // "the link count"
  Placed<std::int32_t> count;
};

struct ScenarioSurvey {
  std::vector<SurveyedNode> nodes;
  // Counts below 0: the format reads nothing for them, silently.
  std::vector<NegativeCount> negativeCounts;
  std::vector<Placed<std::string>> portraits;  // one per portrait word read
  std::vector<Placed<std::string>> speakers;   // one per speaker word read, as the loader cuts it
  std::vector<SurveyedStep> steps;             // whole step blocks only
};

struct SheetSurvey {
  bool readBaseName = false;
  Placed<std::string> baseName;
  Placed<std::string> name;
  Place vitalityAt;
  std::int32_t vitality = 0;
  bool readVitality = false;
  bool readSkillCount = false;
  Placed<std::int32_t> skillCount;
};

struct BattleSurvey {
  std::vector<SheetSurvey> enemies;  // the enemies the loader would keep, at most five
};

struct SkillSurvey {
  bool readEffectPicture = false;
  Placed<std::int32_t> effectPicture;
};

CitySurvey SurveyCity(std::string_view bytes);
ScenarioSurvey SurveyScenario(std::string_view bytes);
std::vector<Placed<std::string>> SurveyRoster(std::string_view bytes);
SheetSurvey SurveySheet(std::string_view bytes);
BattleSurvey SurveyBattle(std::string_view bytes);
SkillSurvey SurveySkill(std::string_view bytes);

}  // namespace tsumiki::check
