#include "run/trace.h"

#include <algorithm>
#include <charconv>
#include <cmath>

#include "records/game.h"
#include "run/float_chars.h"

namespace tsumiki {
namespace {

// Length of the valid UTF-8 sequence at the start of text, or 0.
std::size_t Utf8SequenceLength(std::string_view text) {
  auto byte = [&](std::size_t i) { return static_cast<unsigned char>(text[i]); };
  unsigned char lead = byte(0);
  if (lead < 0x80) return 1;
  std::size_t length = 0;
  std::uint32_t codePoint = 0;
  if (lead >= 0xC2 && lead <= 0xDF) {
    length = 2;
    codePoint = lead & 0x1F;
  } else if (lead >= 0xE0 && lead <= 0xEF) {
    length = 3;
    codePoint = lead & 0x0F;
  } else if (lead >= 0xF0 && lead <= 0xF4) {
    length = 4;
    codePoint = lead & 0x07;
  } else {
    return 0;
  }
  if (text.size() < length) return 0;
  for (std::size_t i = 1; i < length; ++i) {
    if ((byte(i) & 0xC0) != 0x80) return 0;
    codePoint = (codePoint << 6) | (byte(i) & 0x3F);
  }
  // Overlong forms, surrogates and values past U+10FFFF are not UTF-8.
  if ((length == 3 && codePoint < 0x800) || (length == 4 && codePoint < 0x10000)) return 0;
  if (codePoint >= 0xD800 && codePoint <= 0xDFFF) return 0;
  if (codePoint > 0x10FFFF) return 0;
  return length;
}

void AppendInt(std::string& out, long long value) {
  out += std::to_string(value);
}

void AppendPoint(std::string& out, FloatPoint point) {
  out += '[';
  AppendJsonFloat(out, point.x);
  out += ',';
  AppendJsonFloat(out, point.y);
  out += ']';
}

template <typename T>
void AppendIntArray(std::string& out, const T& values) {
  out += '[';
  bool first = true;
  for (auto value : values) {
    if (!first) out += ',';
    first = false;
    AppendInt(out, value);
  }
  out += ']';
}

void AppendCombatants(std::string& out, const std::array<Combatant, kMaxSideSize>& side, std::int32_t count) {
  int shown = std::clamp<std::int32_t>(count, 0, kMaxSideSize);
  out += '[';
  for (int i = 0; i < shown; ++i) {
    const Combatant& c = side[i];
    if (i > 0) out += ',';
    out += "{\"name\":";
    AppendJsonString(out, c.name);
    out += ",\"col\":";
    AppendInt(out, c.column);
    out += ",\"row\":";
    AppendInt(out, c.row);
    out += ",\"attr\":";
    AppendIntArray(out, c.attributes);
    out += ",\"mod\":";
    AppendIntArray(out, c.modifiers);
    out += '}';
  }
  out += ']';
}

}  // namespace

void AppendJsonString(std::string& out, std::string_view utf8) {
  static constexpr char kHex[] = "0123456789abcdef";
  out += '"';
  std::size_t i = 0;
  while (i < utf8.size()) {
    unsigned char c = static_cast<unsigned char>(utf8[i]);
    if (c == '"' || c == '\\') {
      out += '\\';
      out += static_cast<char>(c);
      ++i;
    } else if (c < 0x20 || c == 0x7F) {
      switch (c) {
        case '\n':
          out += "\\n";
          break;
        case '\r':
          out += "\\r";
          break;
        case '\t':
          out += "\\t";
          break;
        default:
          out += "\\u00";
          out += kHex[c >> 4];
          out += kHex[c & 0xF];
      }
      ++i;
    } else if (c < 0x80) {
      out += static_cast<char>(c);
      ++i;
    } else {
      std::size_t length = Utf8SequenceLength(utf8.substr(i));
      if (length == 0) {
        out += "\xEF\xBF\xBD";
        ++i;
      } else {
        out.append(utf8.substr(i, length));
        i += length;
      }
    }
  }
  out += '"';
}

void AppendJsonFloat(std::string& out, float value) {
  if (!std::isfinite(value)) {
    out += "null";
    return;
  }
  char buffer[32];
#ifdef __EMSCRIPTEN__
  // Its C++ library has no floating-point to_chars: the same text, made another way.
  char* end = ShortestFloatChars(buffer, buffer + sizeof(buffer), value);
  if (!end) {
#else
  auto [end, ec] = std::to_chars(buffer, buffer + sizeof(buffer), value);
  if (ec != std::errc()) {
#endif
    out += "null";
    return;
  }
  out.append(buffer, end);
}

namespace {

void AppendKeys(std::string& out, const std::vector<std::string_view>& keys) {
  out += '[';
  for (std::size_t i = 0; i < keys.size(); ++i) {
    if (i > 0) out += ',';
    AppendJsonString(out, keys[i]);
  }
  out += ']';
}

void AppendHero(std::string& out, const FieldHero& hero) {
  out += "{\"cell\":";
  AppendPoint(out, hero.cell);
  out += ",\"pos\":";
  AppendPoint(out, hero.drawnPosition);
  out += ",\"facing\":";
  AppendInt(out, FacingNumber(hero.facing));
  out += ",\"anim\":";
  AppendInt(out, hero.animationCounter);
  out += '}';
}

void AppendPeople(std::string& out, const WalkerList& people) {
  out += '[';
  for (std::size_t i = 0; i < people.size(); ++i) {
    const Walker& person = people[i];
    if (i > 0) out += ',';
    out += "{\"pos\":";
    AppendPoint(out, person.position);
    out += ",\"facing\":";
    AppendInt(out, FacingNumber(person.facing));
    out += ",\"anim\":";
    AppendInt(out, person.animationCounter);
    out += '}';
  }
  out += ']';
}

void AppendTalk(std::string& out, const Game& game) {
  out += "{\"partner\":";
  AppendInt(out, game.conversationPartner);
  out += ",\"node\":";
  AppendInt(out, game.talk.currentNode);
  out += ",\"cursor\":";
  AppendInt(out, game.talk.choiceCursor);
  out += ",\"nodes\":";
  AppendInt(out, static_cast<long long>(game.talk.nodes.size()));
  out += '}';
}

void AppendQueue(std::string& out, const Game& game) {
  out += '[';
  for (std::size_t i = 0; i < game.events.size(); ++i) {
    if (i > 0) out += ',';
    out += '[';
    AppendInt(out, game.events[i].kind);
    out += ',';
    AppendInt(out, game.events[i].value);
    out += ']';
  }
  out += ']';
}

// Each event as [row, kind, column, image, value], the order of its fields.
void AppendBattleStack(std::string& out, const BattleEventStack& stack) {
  out += '[';
  for (std::size_t i = 0; i < stack.size(); ++i) {
    const BattleEvent& e = stack[i];
    if (i > 0) out += ',';
    out += '[';
    AppendInt(out, e.row);
    out += ',';
    AppendInt(out, BattleEventKindNumber(e.kind));
    out += ',';
    AppendInt(out, e.column);
    out += ',';
    AppendInt(out, e.image);
    out += ',';
    AppendInt(out, e.value);
    out += ']';
  }
  out += ']';
}

void AppendBattle(std::string& out, const Game& game) {
  const BattleFlow& battle = game.battle;
  out += "{\"number\":";
  AppendInt(out, game.party.battleNumber);
  out += ",\"round\":";
  AppendInt(out, battle.roundCounter);
  out += ",\"panel\":";
  AppendInt(out, battle.panelUnit);
  out += ",\"stack\":";
  AppendBattleStack(out, battle.stack);
  out += ",\"party\":";
  AppendCombatants(out, game.party.partyCombatants, game.party.partyCount);
  out += ",\"enemies\":";
  AppendCombatants(out, game.party.enemyCombatants, game.party.enemyCount);
  out += '}';
}

void AppendLog(std::string& out, const MessageLog& log) {
  out += "{\"current\":";
  AppendJsonString(out, log.currentLine);
  out += ",\"previous\":";
  AppendJsonString(out, log.previousLine);
  out += ",\"pending\":";
  AppendInt(out, static_cast<long long>(log.pending.size()));
  out += '}';
}

}  // namespace

std::string TraceLine(const Game& game, const TraceFrame& frame) {
  std::string out;
  out.reserve(1024);
  out += "{\"frame\":";
  AppendInt(out, frame.frame);
  out += ",\"state\":";
  AppendInt(out, GameStateNumber(game.gameState));
  out += ",\"drawn\":";
  out += frame.drawn ? "true" : "false";
  out += ",\"keys\":";
  AppendKeys(out, frame.keys);
  out += ",\"city\":";
  AppendInt(out, game.city.cityNumber);
  out += ",\"hero\":";
  AppendHero(out, game.hero);
  out += ",\"people\":";
  AppendPeople(out, game.city.people);
  out += ",\"talk\":";
  AppendTalk(out, game);
  out += ",\"queue\":";
  AppendQueue(out, game);
  out += ",\"battle\":";
  AppendBattle(out, game);
  out += ",\"log\":";
  AppendLog(out, game.log);
  out += ",\"clear\":";
  AppendIntArray(out, game.clearList);
  out += '}';
  return out;
}

}  // namespace tsumiki
