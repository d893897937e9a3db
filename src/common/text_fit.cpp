#include "common/text_fit.h"

#include "records/game.h"

namespace tsumiki {
namespace {

std::vector<std::string_view> Words(std::string_view text) {
  std::vector<std::string_view> words;
  for (std::size_t at = 0;;) {
    std::size_t space = text.find(' ', at);
    if (space == std::string_view::npos) {
      words.push_back(text.substr(at));
      return words;
    }
    words.push_back(text.substr(at, space - at));
    at = space + 1;
  }
}

bool Within(Kit& kit, std::string_view line, const TextPlace& place, int font) {
  int width = kit.TextWidth(line, font);
  return width >= 0 && width <= place.width;
}

}  // namespace

std::vector<std::string> FitLines(Kit& kit, std::string_view text, const TextPlace& place, int font) {
  if (place.lines <= 1 || Within(kit, text, place, font)) return {std::string(text)};
  std::vector<std::string> lines;
  std::vector<std::string_view> words = Words(text);
  std::string line(words.front());
  for (std::size_t i = 1; i < words.size(); ++i) {
    std::string longer = line + ' ' + std::string(words[i]);
    // A line is never left empty, and the last line the place has room for takes the rest.
    bool lastLine = static_cast<int>(lines.size()) + 1 >= place.lines;
    if (line.empty() || lastLine || Within(kit, longer, place, font)) {
      line = std::move(longer);
    } else {
      lines.push_back(std::move(line));
      line = std::string(words[i]);
    }
  }
  lines.push_back(std::move(line));
  return lines;
}

bool FitsPlace(Kit& kit, std::string_view text, const TextPlace& place, int font) {
  for (const std::string& line : FitLines(kit, text, place, font))
    if (!Within(kit, line, place, font)) return false;
  return true;
}

}  // namespace tsumiki
