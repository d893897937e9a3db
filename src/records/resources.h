// Pictures, colours and the font made at start-up and kept until the program ends.
#pragma once

#include "kit/kit.h"

namespace tsumiki {

// The battle banners' font: the default face at 80 pixels, thickness 7, outlined.
constexpr FontOptions kBannerFontOptions{.size = 80, .thickness = 7, .fontType = 1};

struct StartupResources {
  Color colorBlack = 0;
  Color colorWhite = 0;
  Color colorGrey = 0;
  Color colorRed = 0;
  Color colorBlue = 0;
  int dialogueWindow = 0;    // "pict\SWIN.png"
  int allClearPicture = 0;   // "pict\clear!.jpg"
  int battleBackground = 0;  // "pict\battlemap.jpg"
  int pointers[4] = {};      // "pict\pointer0.png" .. "pict\pointer3.png", by cell height
  int statusWindow = 0;      // "pict\SstatusW.png"
  int choiceUp = 0;          // "pict\choiceup.png"
  int choiceDown = 0;        // "pict\choicedown.png"
  int choiceCenter = 0;      // "pict\choicecenter.png"
  int choiceCursor = 0;      // "pict\choicecursor.png"
  int sparksSheet = 0;       // "pict\effects\hibana.png"
  int rainSheet = 0;         // "pict\effects\rain.png"
  int winSheet = 0;          // "pict\effects\youwin.png"
  int bannerFont = 0;
};

}  // namespace tsumiki
