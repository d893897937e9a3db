// The places where the game shows a text, with the room each has: the screens draw their texts
// there, a translation is fitted to them, and the content checker measures translations by them.
// Widths run from the text's x to the inside of the frame it sits in (the pictures of
// tools/picture_gen/interface.cpp); no place but the dialogue text has room for a second line.
#pragma once

namespace tsumiki {

struct TextPlace {
  const char* name;  // as the checker names it
  int width;         // pixels from the text's x to the edge of its frame
  int lines;         // lines of room: 1, or more where the place is free below its first line
  int linePitch;     // pixels from one line to the next
  bool banner;       // drawn with the banner font, not the default one
};

namespace TextPlaces {
// At (100, 435) in the dialogue window, whose frame and corner mark end at x 612; a second line
// at y 455 still ends above the window's bottom edge.
constexpr TextPlace DialogueText{"the dialogue text", 512, 2, 20, false};
// At (100, 405), above the window's rule at y 425, so it has one line only.
constexpr TextPlace Speaker{"the speaker", 512, 1, 20, false};
// At x 340 in an option frame from x 300, whose inner edge is at x 550; the frames are 30 pixels
// apart.
constexpr TextPlace MenuOption{"a menu option", 210, 1, 30, false};
// At x 10 on the dark strip along the bottom, which runs under the status panel to x 630.
constexpr TextPlace MessageLine{"a message line", 620, 1, 20, false};
// At x 450 in the status panel, whose frame line runs at x 632; its lines are 20 pixels apart.
constexpr TextPlace PanelLine{"a line of the status panel", 182, 1, 20, false};
// At x 520 on the panel's name plate, which ends at the same frame line.
constexpr TextPlace NamePlate{"the status panel's name plate", 112, 1, 20, false};
// The result and versus banners in the banner font, at x 160, 120 and 280, to the screen's edge.
constexpr TextPlace WinBanner{"the won banner", 480, 1, 80, true};
constexpr TextPlace LoseBanner{"the lost banner", 520, 1, 80, true};
constexpr TextPlace VersusBanner{"the versus banner", 360, 1, 80, true};
}  // namespace TextPlaces

}  // namespace tsumiki
