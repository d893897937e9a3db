// The sixteen skills: their names and their definitions as the skill files give them.
#pragma once

#include <array>
#include <cstdint>
#include <vector>

namespace tsumiki {

constexpr int kSkillCount = 16;

// Skill names by id, UTF-8.
constexpr std::array<const char*, kSkillCount> SkillTable = {
    "アロー・オブ・ポイズン",
    "アロー・オブ・ファイアー",
    "アロー・オブ・アイス",
    "アロー・オブ・ディケイ",
    "アロー・オブ・サンダー",
    "ソード・オブ・ポイズン",
    "ソード・オブ・ファイアー",
    "ソード・オブ・アイス",
    "ソード・オブ・ディケイ",
    "ソード・オブ・サンダー",
    "バインド",
    "アースクエイク",
    "エクスプロージョン",
    "スプリット",
    "ローリング・アックス",
    "ヒール",
};

struct SkillEffect {
  std::int32_t range = 0;  // 0 the user; negative opponents within -range; positive own side within range
  std::int32_t targetAttribute = 0;
  std::int32_t factor = 0;
};

struct SkillDefinition {
  std::int32_t attribute = 0;  // the driving attribute
  std::vector<SkillEffect> effects;
  std::int32_t effectImage = 0;  // "pict\effects\%d.png"
};

}  // namespace tsumiki
