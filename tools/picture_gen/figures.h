// The characters of the sample game: people and creatures drawn as vector shapes in a 40 x 40
// frame, so that the same drawing gives the walking sprite, the face portrait and the cut-in.
#pragma once

#include <string>
#include <vector>

#include "picture_gen/canvas.h"

namespace picture_gen {

// Figure space (a 40 x 40 frame, feet near y 37) to canvas pixels.
struct Xf {
  float scale = 1;
  float ox = 0;
  float oy = 0;
  bool mirror = false;  // the left-facing drawing seen from the other side

  Point P(float x, float y) const { return {ox + scale * (mirror ? 40 - x : x), oy + scale * y}; }
  float S(float v) const { return v * scale; }
  // The same transform shrunk or grown by factor around a figure-space point.
  Xf Around(float factor, float fx, float fy) const;
};

// Shapes in figure space, shaded the way every character is shaded.
class Pen {
 public:
  Pen(Canvas& canvas, Xf xf) : canvas_(canvas), xf_(xf) {}
  void Ellipse(float cx, float cy, float rx, float ry, Rgba c);
  void Ball(float cx, float cy, float rx, float ry, Rgba c, float strength = 0.35f);
  // Lighter at the top of its box, darker at the bottom.
  void Poly(const std::vector<Point>& points, Rgba c, float shade = 0.18f);
  void Line(float x0, float y0, float x1, float y1, float width, Rgba c);
  void Lines(const std::vector<Point>& points, float width, Rgba c);
  void RoundRect(float x0, float y0, float x1, float y1, float r, Rgba c, float shade = 0.18f);
  const Xf& Transform() const { return xf_; }
  Canvas& Target() { return canvas_; }

 private:
  Canvas& canvas_;
  Xf xf_;
};

enum class HairStyle { None, Short, Spiky, Long, Ponytail, Bun, TwinTails, Bob };
enum class Garment { Tunic, Robe, Dress, Armor, Coat, Rags, Bones };
enum class Headwear {
  None,
  WizardHat,
  Cap,
  Hood,
  Helmet,
  KnightHelmet,
  Crown,
  Bandana,
  Scarf,
  SkipperHat,
  StrawHat,
  FeatherCap,
  Turban
};
enum class Build { Adult, Child, Large, Small };

struct HumanLook {
  Rgba skin = Rgb(0xF5CFA8);
  Rgba hair = Rgb(0x5A3A22);
  Rgba eyes = Rgb(0x3B2A20);
  Rgba top = Rgb(0x4A7BC8);
  Rgba bottom = Rgb(0x5B4636);
  Rgba accent = Rgb(0xD8B04A);
  Rgba hatColor = Rgb(0x8A5A30);
  HairStyle hairStyle = HairStyle::Short;
  Garment garment = Garment::Tunic;
  Headwear headwear = Headwear::None;
  Build build = Build::Adult;
  bool beard = false;
  bool mustache = false;
  bool cape = false;
  Rgba capeColor = Rgb(0xB03030);
  bool apron = false;
  bool glasses = false;
  bool eyePatch = false;
  bool pointedEars = false;
  bool tusks = false;
  bool horns = false;
  bool fins = false;
  bool skull = false;
  bool glowingEyes = false;  // eyes that shine out of a shadowed face
  bool feminine = false;     // lashes and a softer mouth
  bool blush = false;
  bool wings = false;
  Rgba wingColor = Rgb(0x3A2440);
};

enum class Creature { Slime, Rat, Bat, Wolf, Spider, Wyvern, Ghost, Dragon, Cat, Golem, Signpost };

enum class Weapon { None, Sword, Bow, Staff, Axe, Spear, Dagger, Book };

// What sets an enemies' leader apart from its followers (marks.cpp).
enum class Mark { None, Crown, Banner, Aura };
// The one gold every mark is drawn in; no other figure of a battle wears it.
const Rgba kMarkGold = Rgb(0xFFCC00);

struct Character {
  std::string base;  // the picture base name: "%ss.png", "%si.jpg", "%scutin.jpg"
  bool human = true;
  HumanLook look;
  Creature creature = Creature::Slime;
  Rgba body = Rgb(0x60C060);    // a creature's main colour
  Rgba detail = Rgb(0xFFFFFF);  // a creature's second colour
  Rgba theme = Rgb(0x3060A0);   // background of the portrait and cut-in
  Weapon weapon = Weapon::None;
  bool enemy = false;  // cut-in figure on the right, looking left
  Mark mark = Mark::None;
  // Which pictures the data names beside the sprite sheet: a face for everyone who speaks or
  // fights, a cut-in for the party and the enemies. Pictures nobody names are not made: the kit
  // decodes every picture of the folder ahead, so they would cost memory and start-up time.
  bool hasFace = true;
  bool hasCutIn = false;
};

// Draws one frame of a character: facing 0 down, 1 left, 2 right, 3 up; stride -1, 0 or 1.
// `detailed` adds what only shows when drawn large (irises, brows, shading lines).
void DrawCharacter(Canvas& layer, const Character& who, int facing, int stride, Xf xf, bool detailed);
void DrawHuman(Canvas& layer, const HumanLook& look, int facing, int stride, Xf xf, bool detailed);
void DrawCreature(Canvas& layer, const Character& who, int facing, int stride, Xf xf, bool detailed);
void DrawWeapon(Canvas& layer, Weapon weapon, Xf xf, Rgba accent);

// The box of pixels a layer covers (alpha of one half or more) within x0..x1, y0..y1; the whole
// area when nothing is covered.
struct FigureBox {
  float x0 = 0, y0 = 0, x1 = 0, y1 = 0;
};
FigureBox CoveredBox(const Canvas& layer, int x0, int y0, int x1, int y1);
// A leader's mark around a drawn figure (its box), at `scale` pixels to a figure unit: the part
// behind the figure, then the part in front of it, kept inside the picture's frame.
void DrawMarkBehind(Canvas& under, const Character& who, const FigureBox& figure, float scale);
void DrawMarkInFront(Canvas& over, const Canvas& figureLayer, const Character& who, const FigureBox& figure,
                     const FigureBox& frame, float scale, bool mirror);

// The figure-space point a portrait centres on, and how much of the figure it shows.
struct Focus {
  float x = 20;
  float y = 14;
  float zoom = 1;  // larger shows less of the figure
};
Focus PortraitFocus(const Character& who);

// Every character the data files name, by picture base name.
const std::vector<Character>& Cast();

// The three pictures of a character.
Canvas SpriteSheet(const Character& who);  // 120 x 160
Canvas Portrait(const Character& who);     // 80 x 80
Canvas CutIn(const Character& who);        // 640 x 240

}  // namespace picture_gen
