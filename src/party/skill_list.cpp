/*
 * Reads a counted list of skill ids and notes where chosen values stood in the text. The caller
 * owns the Tokenizer: ReadSkillList moves it forward, while the Record functions only ask its
 * position, so they belong right after the read they describe.
 */
#include "party/skill_list.h"

#include <string>

#include "common/tokenizer.h"
#include "party/character.h"
#include "party/skills.h"
#include "records/source_places.h"

namespace tsumiki {

void ReadSkillList(Tokenizer& in, std::vector<std::int32_t>& skills, SheetPlaces* places) {
  std::int32_t count = 0;
  if (!in.ReadInt(count, "the number of skills")) return;
  if (places != nullptr) {
    places->readSkillCount = true;
    places->skillCountAt = in.At();
  }
  if (count < 0) {
    in.Warn("a negative number of skills reads no skill", "0 or more");
    return;
  }
  // The count bounds the loop but reserves nothing: a huge count over a short file stops at its end.
  for (std::int32_t i = 0; i < count; ++i) {
    std::int32_t id = 0;
    if (!in.ReadInt(id, "a skill id")) return;
    // An id left out still uses up one of the count: a count of 3 with ids 2, 16, 5 appends 2 and
    // 5.
    if (id < 0 || id >= kSkillCount) {
      in.Warn("skill id " + std::to_string(id) + " is not a skill and is left out", "0 to 15");
      continue;
    }
    skills.push_back(id);
  }
}

void RecordBaseName(const Tokenizer& in, const std::string& baseName, SheetPlaces& places) {
  places.readBaseName = true;
  places.baseName = {baseName, in.At()};
}

void RecordAttribute(const Tokenizer& in, int attribute, std::int32_t value, SheetPlaces& places) {
  if (attribute != Attribute::Vitality) return;
  places.readVitality = true;
  places.vitality = {value, in.At()};
}

}  // namespace tsumiki
