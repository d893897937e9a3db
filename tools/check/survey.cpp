/*
 * Walks the bytes of a data file token by token and notes the values the checks need, with the
 * places they stand at. Each public function puts its own QuietReader over the bytes and hands it
 * by reference to the helpers, which must ask for fields in file order because the reader's
 * position is all that links them. A helper returns false once a read fails, and the public
 * function then returns what it has gathered so far. Flags and list lengths in the result tell how
 * far the reading came.
 */
#include "survey.h"

#include <limits>

#include "app/diagnostics.h"
#include "app/tokenizer.h"
#include "conversation/scenario.h"
#include "field/city_map.h"
#include "party/character.h"

namespace tsumiki::check {
namespace {

// The largest limit ReadWord can be given, so in practice none: SurveyPerson judges the length of
// the scenario name itself.
constexpr std::size_t kAnyLength = std::numeric_limits<std::size_t>::max();
// The characters SurveyBattle passes over before the enemy count, line breaks not counted.
constexpr int kGridCells = 100;

// A tokenizer whose warnings nobody sees: the loader has made them already.
struct QuietReader {
  explicit QuietReader(std::string_view bytes, LineEnds lineEnds = LineEnds::Folded)
      : in(bytes, "", warnings, lineEnds) {
    warnings.quiet = true;
  }
  // Has to stay declared before in: members are built in declaration order, and the constructor
  // hands warnings to in.
  Diagnostics warnings;
  Tokenizer in;

  bool Int(std::int32_t& value) { return in.ReadInt(value, "a number"); }
  bool Int(Placed<std::int32_t>& placed) {
    if (!in.ReadInt(placed.value, "a number")) return false;
    // Asked for straight after the read, before the next one moves the position. After a failed
    // read the old place stays.
    placed.at = {in.Line(), in.Column()};
    return true;
  }
  bool Word(Placed<std::string>& placed, std::size_t maxBytes) {
    if (!in.ReadWord(placed.value, maxBytes, "a word")) return false;
    placed.at = {in.Line(), in.Column()};
    return true;
  }
  // A count; one below 0 is recorded in negatives, when given.
  bool Count(std::int32_t& value, const char* what, std::vector<NegativeCount>* negatives) {
    Placed<std::int32_t> count;
    if (!Int(count)) return false;
    // Stored before the sign is looked at, so the caller gets a negative count as it stands. A
    // count of -2 is recorded, this returns true, the caller's loop runs no times, and reading
    // goes on with the next field.
    value = count.value;
    if (negatives != nullptr && value < 0) negatives->push_back({what, count});
    return true;
  }
  // Reads count pairs; false when the file stopped.
  bool SkipPairs(std::int32_t count) {
    for (std::int32_t i = 0; i < count; ++i) {
      std::int32_t ignored = 0;
      if (!Int(ignored) || !Int(ignored)) return false;
    }
    return true;
  }
  // A point is added once both its numbers are read, so xs and ys stay the same length even when
  // the file stops between x and y.
  bool Route(std::vector<Placed<std::int32_t>>& xs, std::vector<std::int32_t>& ys,
             std::vector<NegativeCount>* negatives = nullptr) {
    std::int32_t count = 0;
    if (!Count(count, "the route point count", negatives)) return false;
    for (std::int32_t i = 0; i < count; ++i) {
      Placed<std::int32_t> x;
      std::int32_t y = 0;
      if (!Int(x) || !Int(y)) return false;
      xs.push_back(x);
      ys.push_back(y);
    }
    return true;
  }
};

bool SurveyPerson(QuietReader& r, SurveyedPerson& person) {
  std::int32_t conditions = 0;
  if (!r.Int(conditions) || !r.SkipPairs(conditions)) return false;
  if (!r.Word(person.name, kAnyLength)) return false;
  if (!r.Route(person.routeX, person.routeY)) return false;
  if (!r.Word(person.scenario, kAnyLength)) return false;
  // LastWordBytes speaks of the latest word, so this has to come before another word is read. A
  // person without route points or with too long a scenario name is still kept, with wellFormed
  // false.
  person.wellFormed = !person.routeX.empty() && r.in.LastWordBytes() <= kScenarioNameBytes;
  return true;
}

// Negative counts go to the list shared by the whole scenario, so they stay recorded even when
// this node breaks off later and is dropped.
bool SurveyNode(QuietReader& r, SurveyedNode& node, std::vector<NegativeCount>& negatives) {
  if (!r.Int(node.number)) return false;
  std::int32_t conditions = 0;
  if (!r.Count(conditions, "the condition count", &negatives) || !r.SkipPairs(conditions)) return false;
  std::int32_t events = 0;
  if (!r.Count(events, "the event count", &negatives)) return false;
  for (std::int32_t i = 0; i < events; ++i) {
    std::int32_t kind = 0;
    Placed<std::int32_t> value;
    if (!r.Int(kind) || !r.Int(value)) return false;
    // Every event is read as a pair to keep the position right, but only the values of
    // kStartBattle events are kept.
    if (kind == kStartBattle) node.battles.push_back(value);
  }
  std::int32_t links = 0;
  if (!r.Count(links, "the link count", &negatives)) return false;
  for (std::int32_t i = 0; i < links; ++i) {
    Placed<std::int32_t> link;
    if (!r.Int(link)) return false;
    node.links.push_back(link);
  }
  Placed<std::string> text;
  if (!r.Word(text, kNodeTextBytes)) return false;
  node.text = text.value;
  node.textAt = text.at;
  return true;
}

bool SurveyGroups(QuietReader& r, ScenarioSurvey& survey) {
  std::int32_t groups = 0;
  if (!r.Int(groups)) return false;
  Placed<std::string> portrait;
  Placed<std::string> speaker;
  // With 0 groups the file still holds one portrait and one speaker, with no node count before
  // them. Both words are read before either is stored, so the two lists stay equally long.
  if (groups == 0) {
    if (!r.Word(portrait, kPortraitWordBytes) || !r.Word(speaker, kSpeakerWordBytes)) return false;
    survey.portraits.push_back(portrait);
    survey.speakers.push_back(speaker);
    return true;
  }
  for (std::int32_t g = 0; g < groups; ++g) {
    std::int32_t members = 0;
    if (!r.Count(members, "the group's node count", &survey.negativeCounts)) return false;
    for (std::int32_t i = 0; i < members; ++i) {
      std::int32_t index = 0;
      if (!r.Int(index)) return false;
    }
    if (!r.Word(portrait, kPortraitWordBytes) || !r.Word(speaker, kSpeakerWordBytes)) return false;
    survey.portraits.push_back(portrait);
    survey.speakers.push_back(speaker);
  }
  return true;
}

bool SurveyStep(QuietReader& r, SurveyedStep& step, std::vector<NegativeCount>& negatives) {
  std::int32_t number = 0;
  if (!r.Int(number) || !r.Int(step.owner) || !r.Int(step.target)) return false;
  if (!r.Route(step.routeX, step.routeY, &negatives)) return false;
  // The figure word stands in the file only for a target below 0: a target of -1 reads it, a
  // target of 0 leaves figure empty and the next step follows at once.
  if (step.target < 0 && !r.Word(step.figure, kFigureWordBytes)) return false;
  return true;
}

// The part of a sheet that an enemy group shares: base name, display name, nine attributes.
bool SurveyPortraitAndAttributes(QuietReader& r, SheetSurvey& sheet) {
  if (!r.Word(sheet.baseName, kNameBytes)) return false;
  // Set as soon as the word is in, so a sheet that stops later still shows what can be used.
  // SurveyBattle decides by this flag whether to keep an enemy.
  sheet.readBaseName = true;
  if (!r.Word(sheet.name, kNameBytes)) return false;
  for (int i = 0; i < kAttributeCount; ++i) {
    Placed<std::int32_t> value;
    if (!r.Int(value)) return false;
    if (i == Attribute::Vitality) {
      sheet.vitality = value.value;
      sheet.vitalityAt = value.at;
      sheet.readVitality = true;
    }
  }
  return true;
}

// The ids are dropped but must be read, because in a battle file the next enemy follows them. When
// they run out, the count is still kept and marked as read.
bool SurveySkillList(QuietReader& r, SheetSurvey& sheet) {
  if (!r.Int(sheet.skillCount)) return false;
  sheet.readSkillCount = true;
  for (std::int32_t i = 0; i < sheet.skillCount.value; ++i) {
    std::int32_t id = 0;
    if (!r.Int(id)) return false;
  }
  return true;
}

}  // namespace

const Placed<std::int32_t>* CitySurvey::TileAt(std::int32_t x, std::int32_t y) const {
  if (x < 0 || y < 0 || x >= width || y >= height) return nullptr;
  // Row by row: with a width of 4, cell (1, 2) is index 2 * 4 + 1 = 9. If only 9 tiles were read,
  // the last index is 8 and the answer is null.
  std::size_t index =
      static_cast<std::size_t>(y) * static_cast<std::size_t>(width) + static_cast<std::size_t>(x);
  return index < tiles.size() ? &tiles[index] : nullptr;
}

CitySurvey SurveyCity(std::string_view bytes) {
  CitySurvey survey;
  QuietReader r(bytes);
  Placed<std::int32_t> width;
  if (!r.Int(width) || !r.Int(survey.height)) return survey;
  survey.width = width.value;
  survey.sizeAt = width.at;
  // A size outside the limits is set back to 0 by 0, so TileAt finds nothing, and readSize stays
  // false. It also bounds the product that the tile loop runs to.
  if (survey.width < 0 || survey.width > kMaxCitySize || survey.height < 0 || survey.height > kMaxCitySize) {
    survey.width = survey.height = 0;
    return survey;
  }
  survey.readSize = true;
  for (std::int32_t i = 0; i < survey.width * survey.height; ++i) {
    Placed<std::int32_t> tile;
    if (!r.Int(tile)) return survey;
    survey.tiles.push_back(tile);
  }
  std::int32_t people = 0;
  if (!r.Int(people)) return survey;
  for (std::int32_t i = 0; i < people; ++i) {
    SurveyedPerson person;
    // A person who breaks off is not kept, since the push comes after the whole block; those
    // before stay.
    if (!SurveyPerson(r, person)) break;
    survey.people.push_back(std::move(person));
  }
  return survey;
}

ScenarioSurvey SurveyScenario(std::string_view bytes) {
  ScenarioSurvey survey;
  QuietReader r(bytes);
  std::int32_t nodes = 0;
  if (!r.Count(nodes, "the node count", &survey.negativeCounts)) return survey;
  for (std::int32_t i = 0; i < nodes; ++i) {
    SurveyedNode node;
    if (!SurveyNode(r, node, survey.negativeCounts)) return survey;
    survey.nodes.push_back(std::move(node));
  }
  if (!SurveyGroups(r, survey)) return survey;
  std::int32_t steps = 0;
  if (!r.Count(steps, "the step count", &survey.negativeCounts)) return survey;
  for (std::int32_t i = 0; i < steps; ++i) {
    SurveyedStep step;
    if (!SurveyStep(r, step, survey.negativeCounts)) break;
    survey.steps.push_back(std::move(step));
  }
  return survey;
}

std::vector<Placed<std::string>> SurveyRoster(std::string_view bytes) {
  std::vector<Placed<std::string>> keys;
  QuietReader r(bytes);
  std::int32_t count = 0;
  if (!r.Int(count)) return keys;
  // A larger count is no failure: the keys past kMaxSideSize are left unread.
  for (std::int32_t i = 0; i < count && i < kMaxSideSize; ++i) {
    Placed<std::string> key;
    if (!r.Word(key, kNameBytes)) break;
    keys.push_back(std::move(key));
  }
  return keys;
}

SheetSurvey SurveySheet(std::string_view bytes) {
  SheetSurvey sheet;
  QuietReader r(bytes);
  if (!SurveyPortraitAndAttributes(r, sheet)) return sheet;
  // These two numbers stand in a sheet of its own but not in a battle's enemy block, which is why
  // the two halves are separate helpers.
  std::int32_t modifier = 0;
  std::int32_t spare = 0;
  if (!r.Int(modifier) || !r.Int(spare)) return sheet;
  SurveySkillList(r, sheet);
  return sheet;
}

BattleSurvey SurveyBattle(std::string_view bytes) {
  BattleSurvey survey;
  QuietReader r(bytes, LineEnds::TextMode);
  for (int cell = 0; cell < kGridCells;) {
    // A row's line break is read without being counted: 10 lines of 10 characters take 109 reads,
    // as the loop ends at the hundredth cell, before the last break. A negative character ends the
    // survey with no enemies.
    int c = r.in.ReadChar();
    if (c < 0) return survey;
    if (c != '\n') ++cell;
  }
  std::int32_t count = 0;
  if (!r.Int(count)) return survey;
  for (std::int32_t j = 0; j < count && j < kMaxSideSize; ++j) {
    SheetSurvey enemy;
    bool whole = SurveyPortraitAndAttributes(r, enemy) && SurveySkillList(r, enemy);
    // An enemy cut off after its base name is kept as the last one, and its flags tell which other
    // fields were read.
    if (enemy.readBaseName) survey.enemies.push_back(enemy);
    if (!whole) break;
  }
  return survey;
}

SkillSurvey SurveySkill(std::string_view bytes) {
  SkillSurvey skill;
  QuietReader r(bytes);
  std::int32_t lines = 0;
  std::int32_t driving = 0;
  if (!r.Int(lines) || !r.Int(driving)) return skill;
  for (std::int32_t i = 0; i < lines; ++i) {
    std::int32_t range = 0;
    std::int32_t target = 0;
    std::int32_t factor = 0;
    if (!r.Int(range) || !r.Int(target) || !r.Int(factor)) return skill;
  }
  // The picture number comes after the lines of three numbers, so those are read just to reach it;
  // the flag stays false if the file ends first.
  skill.readEffectPicture = r.Int(skill.effectPicture);
  return skill;
}

}  // namespace tsumiki::check
