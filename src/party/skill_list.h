// The skill list shared by character sheets and enemy groups: a count, then that many skill ids.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace tsumiki {

class Tokenizer;
struct SheetPlaces;

// Appends the ids read to skills. An id outside 0 to 15 is left out with a warning, so that no
// later step looks a skill up outside the table; a negative count reads no ids. With places, also
// where the count stands.
void ReadSkillList(Tokenizer& in, std::vector<std::int32_t>& skills, SheetPlaces* places = nullptr);

// What a sheet and an enemy group share, put into their places as it is read.
void RecordBaseName(const Tokenizer& in, const std::string& baseName, SheetPlaces& places);
void RecordAttribute(const Tokenizer& in, int attribute, std::int32_t value, SheetPlaces& places);

}  // namespace tsumiki
