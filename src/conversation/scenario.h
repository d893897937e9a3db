// Scenario scripts: the node list of the conversation being held.
#pragma once

#include <array>
#include <cstdint>
#include <deque>
#include <string>
#include <string_view>
#include <vector>

#include "app/event_queue.h"
#include "field/city_map.h"

namespace tsumiki {

struct Game;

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

struct SceneNode {
  std::string text;  // UTF-8; at most 255 Shift-JIS bytes in the file
  std::vector<std::int32_t> links;
  std::vector<NodeCondition> conditions;
  std::vector<QueuedEvent> events;
  std::string portraitPath;  // "pict\manpic\%si.jpg", empty when no portrait was given
  std::string speakerLabel;  // "(%s)", empty when no speaker was given
  std::deque<SceneStep> steps;
};

constexpr std::size_t kNodeTextBytes = 255;
constexpr std::size_t kPortraitWordBytes = 82;
constexpr std::size_t kSpeakerWordBytes = 97;
constexpr std::size_t kFigureWordBytes = 82;  // "pict\manpic\%ss.png" in 100 bytes

void LoadScenario(Game& game);
// The loader behind LoadScenario, on the bytes of the file.
void LoadScenarioFromBytes(Game& game, std::string_view bytes, std::string_view fileName);
// Empties the node list, releasing the figure images of its steps.
void ClearScenario(Game& game);

}  // namespace tsumiki
