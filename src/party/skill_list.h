// The skill list shared by character sheets and enemy groups: a count, then that many skill ids.
#pragma once

#include <cstdint>
#include <vector>

namespace tsumiki {

class Tokenizer;

// Appends the ids read to skills. An id outside 0 to 15 is left out with a warning, so that no
// later step looks a skill up outside the table; a negative count reads no ids.
void ReadSkillList(Tokenizer& in, std::vector<std::int32_t>& skills);

}  // namespace tsumiki
