// All state of the running game, in one object passed by reference.
#pragma once

#include <cstdint>
#include <vector>

#include "app/diagnostics.h"
#include "app/event_queue.h"
#include "app/game_state.h"
#include "app/message_log.h"
#include "app/resources.h"
#include "app/stage_progress.h"
#include "app/translation.h"
#include "battle/board.h"
#include "battle/movement.h"
#include "battle/turn_flow.h"
#include "conversation/dialogue.h"
#include "field/city_map.h"
#include "field/field_walk.h"
#include "kit/kit.h"
#include "party/character.h"
#include "party/skills.h"

namespace tsumiki {

// Start-up fills this state, and the logic and drawing of each frame then read and change it. The
// mode value picks which update and which drawing run, while a start entry at the front of the
// event queue begins a battle whatever the mode. The kit is only borrowed, so it must outlive this
// object.
struct Game {
  explicit Game(Kit& mediaKit) : kit(mediaKit) {}
  Game(const Game&) = delete;
  Game& operator=(const Game&) = delete;

  Kit& kit;
  Diagnostics warnings;
  Translations translations;

  std::int32_t gameState = GameState::Field;
  // Current is copied to previous before each new read, so both must stay untouched between
  // frames.
  Keyboard keys;
  StartupResources resources;

  EventQueue events;
  MessageLog log;
  ClearList clearList;
  ProgressPlace progress;

  CityMap city;
  FieldHero hero;
  std::int32_t conversationPartner = 0;
  Conversation talk;

  Party party;
  std::vector<SkillDefinition> skillDefinitions;

  BattleBoard board;
  MoveSearch search;
  BattleFlow battle;
};

}  // namespace tsumiki
