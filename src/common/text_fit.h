// Fitting a text to its place: a text too wide for one line is wrapped at its spaces onto the
// lines below, where the place has room for them. The original texts of a game have no ASCII
// space in them (the data files' words cannot hold one), so only translations are ever wrapped.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "common/text_places.h"
#include "kit/kit.h"

namespace tsumiki {

struct Game;

// The lines text is drawn in: one when it fits on one, or when the place has no room below;
// otherwise as many words on each line as fit, onto at most place.lines lines, the last line
// taking whatever is left. font: a font handle for TextWidth (0 the default font).
std::vector<std::string> FitLines(Kit& kit, std::string_view text, const TextPlace& place, int font);

// Whether text fits its place: every line FitLines gives is within the place's width.
bool FitsPlace(Kit& kit, std::string_view text, const TextPlace& place, int font);

// DrawPlacedText, which draws a text fitted to its place: common/placed_text_view.h.

}  // namespace tsumiki
