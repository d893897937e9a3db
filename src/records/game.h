// All state of the running game, in one object passed by reference.
#pragma once

#include <cstdint>
#include <vector>

#include "kit/kit.h"
#include "records/battle_flow.h"
#include "records/board.h"
#include "records/character.h"
#include "records/city_map.h"
#include "records/conversation.h"
#include "records/diagnostics.h"
#include "records/event_queue.h"
#include "records/field_hero.h"
#include "records/game_state.h"
#include "records/message_log.h"
#include "records/move_search.h"
#include "records/resources.h"
#include "records/skills.h"
#include "records/stage_progress.h"
#include "records/translations.h"

namespace tsumiki {

struct Game {
  explicit Game(Kit& mediaKit) : kit(mediaKit) {}
  // A copy would draw with the same kit and carry the same image numbers, so two games would name
  // one set of pictures.
  Game(const Game&) = delete;
  Game& operator=(const Game&) = delete;

  // Not owned: the kit must outlive this object, so AutoPlayer declares its kit first and its game
  // is destroyed before it.
  Kit& kit;
  Diagnostics warnings;
  Translations translations;

  GameState gameState = GameState::Field;
  Keyboard keys;
  StartupResources resources;

  EventQueue events;
  MessageLog log;
  ClearList clearList;
  ProgressPlace progress;

  // Starts as city 1 with a size of 0 x 0, while the hero below already stands at (31, 12).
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
