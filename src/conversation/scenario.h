// Reading scenario scripts into the node list of the conversation being held.
#pragma once

#include <cstddef>
#include <string_view>

#include "records/conversation.h"

namespace tsumiki {

struct Game;
struct ScenarioPlaces;

constexpr std::size_t kNodeTextBytes = 255;
constexpr std::size_t kPortraitWordBytes = 82;
constexpr std::size_t kSpeakerWordBytes = 97;
constexpr std::size_t kFigureWordBytes = 82;  // "pict\manpic\%ss.png" in 100 bytes

void LoadScenario(Game& game);
// The loader behind LoadScenario, on the bytes of the file. With places, also where its links,
// battles, words and hero steps stand.
void LoadScenarioFromBytes(Game& game, std::string_view bytes, std::string_view fileName,
                           ScenarioPlaces* places = nullptr);
// Empties the node list, releasing the figure images of its steps.
void ClearScenario(Game& game);

}  // namespace tsumiki
