// The conversation being held: the node list of its scenario script, the story flags and the
// figures its scenes bring onto the field.
#pragma once

#include <array>
#include <cstdint>
#include <iosfwd>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "records/city_map.h"
#include "records/event_queue.h"
#include "records/facing.h"

namespace tsumiki {

struct NodeCondition {
  std::int32_t flag = 0;
  std::int32_t value = 0;
};

struct SceneStep {
  std::int32_t target = 0;  // 0 the hero; negative: a figure with its own sprite sheet
  int figureImage = 0;      // "pict\manpic\%ss.png" for a negative target
  std::vector<FloatPoint> route;
  std::int32_t currentPoint = 0;
};

// A text that many nodes share: a group gives each of its nodes the same portrait and speaker, so
// the text is held once and every node keeps a pointer to it. Reads like the string it holds.
class SharedText {
 public:
  SharedText() = default;
  explicit SharedText(std::string text);
  const std::string& str() const;
  operator const std::string&() const { return str(); }
  operator std::string_view() const { return str(); }
  bool empty() const { return !text_; }
  friend bool operator==(const SharedText& a, std::string_view b) { return a.str() == b; }
  friend bool operator==(const SharedText& a, const SharedText& b) { return a.str() == b.str(); }
  friend std::ostream& operator<<(std::ostream& out, const SharedText& text);

 private:
  std::shared_ptr<const std::string> text_;
};

// Small and cheap to move, because a scenario file may hold a great many nodes (16 MB of the
// shortest nodes is 1.6 million of them): the steps in a vector, which moves without allocating
// (a deque allocates even when empty, and copies on every growth of the node list), and the
// portrait and speaker shared.
struct SceneNode {
  std::string text;  // UTF-8; at most 255 Shift-JIS bytes in the file
  std::vector<std::int32_t> links;
  std::vector<NodeCondition> conditions;
  std::vector<QueuedEvent> events;
  SharedText portraitPath;       // "pict\manpic\%si.jpg", empty when no portrait was given
  SharedText speakerLabel;       // "(%s)", empty when no speaker was given
  std::vector<SceneStep> steps;  // played in order, each removed from the front as it starts
};

using StoryFlags = std::array<std::int32_t, 10>;

// A figure brought onto the field by a scene step with a negative target.
struct SceneFigure {
  int spriteImage = 0;
  FloatPoint position;
  Facing facing = Facing::Down;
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

}  // namespace tsumiki
