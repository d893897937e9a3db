/*
 * Draws a text on one line or, when a translation is loaded and the place has several lines, as
 * the lines FitLines made of it, which are kept in a cache in game.translations for the next
 * drawing.
 */
#include "common/placed_text_view.h"

#include <string>

#include "common/text_fit.h"
#include "records/game.h"

namespace tsumiki {
namespace {

// Enough for every text a screen shows at once many times over; a full cache starts afresh.
constexpr std::size_t kMostFittedTexts = 256;

}  // namespace

void DrawPlacedText(const Game& game, const TextPlace& place, int x, int y, std::string_view text,
                    Color color) {
  Kit& kit = game.kit;
  const Translations& translations = game.translations;
  if (!translations.Any() || place.lines <= 1) {
    kit.DrawTextLine(x, y, text, color, 0);
    return;
  }
  // The same text may break differently in another place, so the place's name is part of the key.
  std::string key = std::string(place.name) + '\n' + std::string(text);
  auto found = translations.fittedLines.find(key);
  if (found == translations.fittedLines.end()) {
    if (translations.fittedLines.size() >= kMostFittedTexts) translations.fittedLines.clear();
    found = translations.fittedLines.emplace(std::move(key), FitLines(kit, text, place, 0)).first;
  }
  for (std::size_t i = 0; i < found->second.size(); ++i)
    kit.DrawTextLine(x, y + place.linePitch * static_cast<int>(i), found->second[i], color, 0);
}

}  // namespace tsumiki
