// The conversation runtime: advancing, menus, flag conditions, and the scenes that walk the hero.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "conversation/scenario.h"

namespace tsumiki {

struct Game;

using StoryFlags = std::array<std::int32_t, 10>;

// A figure brought onto the field by a scene step with a negative target.
struct SceneFigure {
  int spriteImage = 0;
  FloatPoint position;
  std::int32_t facing = 0;
  std::int32_t animationCounter = 8;
  FloatPoint cell;  // the route point walked to; position glides toward it as the hero's does
};

struct Conversation {
  std::vector<SceneNode> nodes;
  std::uint32_t currentNode = 0;
  std::int32_t choiceCursor = -1;  // -1: no menu open
  StoryFlags storyFlags = {1, 0, 0, 0, 0, 0, 0, 0, 0, 0};
  bool stepPending = true;
  SceneStep activeStep;
  std::vector<SceneFigure> figures;  // shown on the field until the scene is over
  std::vector<int> figureImages;     // every sheet the loaded steps brought; released with the node list
  std::string scenarioFile;          // the file the nodes were read from: their texts' translations name it
};

// The frame logic of GameState 1 and 2; true when the frame ends at once.
bool UpdateDialogue(Game& game);
bool UpdateScene(Game& game);

}  // namespace tsumiki
