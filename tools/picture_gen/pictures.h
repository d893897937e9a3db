// Every picture of the sample game except the characters' (figures.h): tiles, windows, the
// battle's background, steps and pointers, effect sheets, and the all-clear picture.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "picture_gen/canvas.h"

namespace picture_gen {

// Tiles "pict\%03d.jpg", 40 x 40: 0-2 are ground one can walk on, the rest stand in the way.
constexpr int kTileKinds = 25;
Canvas Tile(int number);

Canvas DialogueWindow();       // "pict\SWIN.png", 640 x 100, under the dialogue at (0, 380)
Canvas ChoiceFrame(int part);  // 0 top, 1 middle, 2 bottom option: 260 x 30
Canvas ChoiceCursor();         // 250 x 30, drawn 7 pixels into the highlighted frame
Canvas StatusWindow();         // "pict\SstatusW.png", 240 x 480 at (400, 0)
Canvas BattleBackground();     // "pict\battlemap.jpg", 400 x 440 at (0, 40)
Canvas StepBlock(int height);  // "pict\step%d.jpg", 40 x (40 + 10 height)
Canvas Pointer(int height);    // "pict\pointer%d.png", 40 x 40

// Effect sheets "pict\effects\%d.png": seven frames of 120 x 120 side by side.
Canvas EffectSheet(int number);
std::vector<int> EffectNumbers();
Canvas SparksSheet();  // hibana.png: 11 frames of 640 x 480, stacked
Canvas RainSheet();    // rain.png: 10 frames of 640 x 480, stacked
Canvas WinSheet();     // youwin.png: 30 frames of 240 x 240 side by side

// Text the generator cannot draw with shapes alone (Japanese), rendered by the media kit's font:
// a canvas just big enough for the line, or an empty 1 x 1 canvas when no font is there.
using TextRenderer = std::function<Canvas(const std::string& utf8, int size, Rgba colour, Rgba edge)>;
Canvas AllClear(const TextRenderer& text);  // "pict\clear!.jpg", 640 x 480

// The program's icon, size x size, for the desktop's icon theme (not a picture of the game).
Canvas AppIcon(int size);
constexpr int kIconSizes[] = {16, 24, 32, 48, 64, 128, 256};

// Capital letters, digits and a few signs drawn as strokes: for titles inside pictures.
void DrawLetters(Canvas& canvas, const std::string& text, float x, float y, float height, float weight,
                 const Paint& paint);
float LettersWidth(const std::string& text, float height);

}  // namespace picture_gen
