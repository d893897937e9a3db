/*
 * Collects the texts the game shows, each with its source and the room it has on screen, then
 * holds that list against a translation or turns it into catalogue entries. GatherGameTexts reads
 * what the scenario, party and skill checks left in the Checker and its Game, so those must have
 * run first. CheckTranslations loads the translation and reports texts without one, translations
 * of texts that are not shown, and translations that do not fit their place. Message templates are
 * filled with names, skills and numbers before they are measured. TemplateEntries works from the
 * gathered list alone and needs no translation.
 */
#include "translation_check.h"

#include <algorithm>
#include <map>
#include <set>
#include <string_view>
#include <utility>

#include "battle/battle_file.h"
#include "checker.h"
#include "common/engine_texts.h"
#include "common/message_format.h"
#include "common/text_fit.h"
#include "common/translation.h"
#include "kit/files.h"
#include "party/character.h"
#include "party/roster.h"
#include "party/skills.h"

namespace tsumiki::check {
namespace {

// The widest numbers the messages and the status panel usually show: amounts and values of two
// and three digits, and a modifier lowered below zero.
constexpr std::int32_t kWidestAmount = 99;
constexpr std::int32_t kWidestValue = 999;
// The minus sign takes room too, so the status line is measured with it: a label, 999 and -99.
constexpr std::int32_t kWidestModifier = -99;

// Appended piece by piece: GCC 12 warns (-Wrestrict, falsely) on "\"" + std::string(text).
std::string Quoted(std::string_view text) {
  std::string quoted = "\"";
  quoted += text;
  quoted += '"';
  return quoted;
}

// The room of a place, for the catalogue: "512 pixels wide on 2 lines".
std::string PlaceRoom(const TextPlace& place) {
  std::string room = std::to_string(place.width) + " pixels wide";
  if (place.lines > 1) room += " on " + std::to_string(place.lines) + " lines";
  return room;
}

// Gives paths one spelling in reports and catalogue references, whichever separator the platform
// uses. The name is taken by value, so the caller's copy keeps its own separators.
std::string ForwardSlashes(std::string name) {
  std::replace(name.begin(), name.end(), '\\', '/');
  return name;
}

// Sorts the nodes of each scenario into menu options and dialogue, because the two are shown in
// different places with different room.
void GatherScenarios(Checker& checker, GameTexts& texts) {
  for (const std::string& file : checker.scenarioOrder) {
    auto read = checker.scenarioPlaces.find(file);
    if (read == checker.scenarioPlaces.end()) continue;  // the file could not be read
    const ScenarioPlaces& scenario = read->second;
    // A node that a menu links to is shown as that menu's option.
    std::set<std::int32_t> options;
    for (const NodePlaces& node : scenario.nodes) {
      // Only two or more links make a menu. If node 3 links to 4 and 5, both are options; if node
      // 5 links only to 6, that link leaves 6 a line of dialogue.
      if (node.links.size() < 2) continue;
      for (const Placed<std::int32_t>& link : node.links)
        options.insert(link.value);
    }
    for (std::size_t i = 0; i < scenario.nodes.size(); ++i) {
      const NodePlaces& node = scenario.nodes[i];
      // A link names a node by its index in the list, not by the number written in the file. One
      // menu linking to the node is enough to make it an option. Links outside the list match no
      // index and have no effect.
      bool option = options.count(static_cast<std::int32_t>(i)) > 0;
      texts.texts.push_back(ShownText{node.text.value, file, node.text.at,
                                      option ? &TextPlaces::MenuOption : &TextPlaces::DialogueText, false,
                                      option ? "a menu option" : "a line of dialogue"});
    }
    for (const Placed<std::string>& speaker : scenario.speakers)
      texts.texts.push_back(ShownText{speaker.value, file, speaker.at, &TextPlaces::Speaker, true,
                                      "a speaker, shown in brackets"});
  }
}

// Member i of the checker's places and sheet i of the game's party describe the same person, so
// the two lists are walked by one index.
void GatherParty(Checker& checker, GameTexts& texts) {
  Game& game = checker.game;
  for (std::size_t i = 0; i < checker.party.members.size(); ++i) {
    const PartyPlaces::Member& member = checker.party.members[i];
    if (!member.sheetRead) continue;
    const CharacterSheet& sheet = game.party.partySheets[i];
    texts.texts.push_back(ShownText{sheet.name, member.sheetFile, member.sheet.name.at,
                                    &TextPlaces::NamePlate, false, "a party member's name"});
    // The fighter keeps the name's own file and the skills, because messages are later built from
    // each fighter and look the name up by that file.
    texts.fighters.push_back(Fighter{sheet.name, sheet.nameFile, sheet.skills, false});
  }
}

// Loads each queued battle again, since its enemies are in the game's party only until the next
// one is loaded. The names and skills are taken before the images are released.
void GatherBattles(Checker& checker, GameTexts& texts) {
  Game& game = checker.game;
  for (std::int32_t number : checker.battleOrder) {
    const std::string name = BattleFileName(number);
    BattleRefusal refusal;
    BattlePlaces places;
    // A refused battle is never shown; the battle checks have said why.
    if (!LoadBattle(game, number, &refusal, &places)) continue;
    for (std::int32_t j = 0; j < game.party.enemyCount; ++j) {
      const Combatant& enemy = game.party.enemyCombatants[static_cast<std::size_t>(j)];
      Place at = static_cast<std::size_t>(j) < places.enemies.size() ? places.enemies[j].name.at : Place{};
      texts.texts.push_back(
          ShownText{enemy.name, name, at, &TextPlaces::NamePlate, false, "an enemy's name"});
      // Only the first enemy counts as the leader, whose name goes into the lines that open and
      // end a battle.
      texts.fighters.push_back(Fighter{enemy.name, enemy.nameFile, enemy.skills, j == 0});
    }
    ReleaseEnemyImages(game);
  }
}

// Must run after the party and the battles are gathered: the reaches come from the skills of the
// fighters already in the list. Texts added here have an empty file, which marks them as the
// game's own in the later steps.
void GatherEngineTexts(const Game& game, GameTexts& texts) {
  for (const EngineTextEntry& entry : kEngineTexts)
    texts.texts.push_back(ShownText{entry.text, "", {}, entry.place, false, entry.note});
  for (const char* skill : SkillTable)
    texts.texts.push_back(ShownText{skill, "", {}, &TextPlaces::PanelLine, false, "a skill's name"});
  for (const char* label : StatNames) {
    texts.texts.push_back(ShownText{
        label, "", {}, nullptr, false, "an attribute's name, put into the panel's values and the messages"});
  }
  // A set, so a skill held by several fighters is looked at once.
  std::set<std::int32_t> held;
  for (const Fighter& fighter : texts.fighters)
    held.insert(fighter.skills.begin(), fighter.skills.end());
  std::set<std::int64_t> reaches;
  for (std::int32_t id : held) {
    if (id < 0 || static_cast<std::size_t>(id) >= game.skillDefinitions.size()) continue;
    const SkillDefinition& skill = game.skillDefinitions[static_cast<std::size_t>(id)];
    // Only the first effect's range counts, without its sign. It is widened to 64 bits first,
    // because the absolute value of -2147483648 does not fit in 32.
    if (!skill.effects.empty())
      reaches.insert(std::llabs(static_cast<std::int64_t>(skill.effects.front().range)));
  }
  texts.reaches.assign(reaches.begin(), reaches.end());
}

// Measures translated lines against a place, keeping the widest that does not fit.
class Measure {
 public:
  // Keeps references to the kit and the place, and later a pointer to the blamed translation, so
  // all of them must outlive the measure.
  Measure(Kit& kit, const TextPlace& place, int font) : kit_(kit), place_(place), font_(font) {}

  // A line with nothing to blame holds no translated part and is passed over, so the original
  // texts are never reported as too wide.
  void Line(const std::string& shown, const TranslatedText* blamed) {
    if (blamed == nullptr || FitsPlace(kit_, shown, place_, font_)) return;
    int width = WidestLine(shown);
    // Of two lines that do not fit, 500 and 530 pixels wide, the one of 530 is kept; on a tie the
    // first stays. Starting from -1 lets even a line of width 0 be recorded.
    if (width > widest_) {
      widest_ = width;
      example_ = shown;
      blamed_ = blamed;
    }
  }
  bool Overflows() const { return blamed_ != nullptr; }
  int Widest() const { return widest_; }
  const std::string& Example() const { return example_; }
  // Call only when Overflows() is true; before that there is no translation to refer to.
  const TranslatedText& Blamed() const { return *blamed_; }

  // Measures after wrapping, so the result is the widest single line, not the length of the whole
  // text. No lines at all give 0.
  int WidestLine(const std::string& shown) const {
    int widest = 0;
    for (const std::string& line : FitLines(kit_, shown, place_, font_))
      widest = std::max(widest, kit_.TextWidth(line, font_));
    return widest;
  }

 private:
  Kit& kit_;
  const TextPlace& place_;
  int font_;
  int widest_ = -1;
  std::string example_;
  const TranslatedText* blamed_ = nullptr;
};

std::string Room(const TextPlace& place) {
  std::string room = std::string(place.name) + " has " + std::to_string(place.width) + " pixels";
  if (place.lines > 1) room += " on each of " + std::to_string(place.lines) + " lines";
  return room;
}

// Looks each text up with its file, so a translation may be found for one file and missing for
// another. A text shown in several places is reported at each of them.
void ReportMissing(Checker& checker, const GameTexts& texts, const std::string& folder) {
  const Translations& translations = checker.game.translations;
  for (const ShownText& shown : texts.texts) {
    if (FindTranslation(translations, shown.text, shown.file) != nullptr) continue;
    const std::string wanted = "a translated msgid of that text in a .po file of " + ForwardSlashes(folder);
    if (shown.file.empty()) {
      // The game's own texts have no file or line to point at, so the report stands on the
      // language folder.
      checker.Report(folder, {}, "the game's own text " + Quoted(shown.text) + " has no translation", wanted);
    } else {
      checker.Report(shown.file, shown.at, Quoted(shown.text) + " has no translation", wanted);
    }
  }
}

// The reverse of ReportMissing: walks the loaded translations and looks for the text each one
// belongs to.
void ReportStale(Checker& checker, const GameTexts& texts) {
  std::set<std::string, std::less<>> anywhere;
  std::set<std::pair<std::string, std::string>> inFile;
  for (const ShownText& shown : texts.texts) {
    anywhere.insert(shown.text);
    if (!shown.file.empty()) inFile.emplace(shown.file, shown.text);
  }
  for (const auto& [context, byOriginal] : checker.game.translations.texts) {
    for (const auto& [original, translated] : byOriginal) {
      // A translation without a context serves any file, so the text may stand anywhere, the
      // game's own texts included. One with a context counts only if that very file shows the
      // text.
      bool held = context.empty() ? anywhere.count(original) > 0 : inFile.count({context, original}) > 0;
      if (held) continue;
      std::string what = "the translation of " + Quoted(original) + " is of a text that ";
      what += context.empty() ? "no file of the game holds" : context + " does not hold";
      checker.Report(translated.file, {translated.line, 0}, what,
                     "a text the game shows; tsumiki-check --template lists them all");
    }
  }
}

void ReportOverflowingTexts(Checker& checker, const GameTexts& texts, int bannerFont) {
  Game& game = checker.game;
  // Told once for each translation and place, with the first place it is shown at.
  std::set<std::pair<const TranslatedText*, const TextPlace*>> told;
  for (const ShownText& shown : texts.texts) {
    // A template of the game's is measured filled, with the lines it makes.
    bool pattern = shown.file.empty() && shown.text.find('%') != std::string::npos;
    // Attribute names have no place of their own and are measured only inside the messages they go
    // into. A '%' in an author's text is no template, so such a text is still measured here.
    if (shown.place == nullptr || pattern) continue;
    const TranslatedText* translated = FindTranslation(game.translations, shown.text, shown.file);
    // The place is part of the key because one translation may fit as dialogue and still be too
    // wide as a menu option.
    if (translated == nullptr || !told.insert({translated, shown.place}).second) continue;
    // The game adds the brackets around a speaker, so they count towards the width.
    const std::string line = shown.speaker ? "(" + translated->text + ")" : translated->text;
    Measure measure(game.kit, *shown.place, shown.place->banner ? bannerFont : 0);
    measure.Line(line, translated);
    if (!measure.Overflows()) continue;
    std::string where = shown.file.empty() ? "" : ", as " + shown.file + " shows it";
    if (!shown.file.empty() && shown.at.line > 0) where += " at line " + std::to_string(shown.at.line);
    checker.Report(translated->file, {translated->line, 0},
                   "the translation of " + Quoted(shown.text) + " does not fit " + shown.place->name + where +
                       ": it is " + std::to_string(measure.Widest()) + " pixels wide",
                   Room(*shown.place) + ", and a line is wrapped only at a space");
  }
}

// The lines a message template gives with every name, skill and attribute the game can put in.
class MessageLines {
 public:
  MessageLines(Checker& checker, const GameTexts& texts) : game_(checker.game), texts_(texts) {}

  // Calls each(line, blamed) for every line of the template.
  template <typename Each>
  void ForEach(const char* message, Each each) const {
    // The template may be translated while the names are not, or the other way round; the line is
    // built from whichever text is found for each part.
    const TranslatedText* pattern = FindTranslation(game_.translations, message);
    const std::string_view shown = pattern ? std::string_view(pattern->text) : std::string_view(message);
    // Picks the translation a report should point at: the template's if there is one, else the
    // first translated part in the order given. With a plain template, a plain name and a
    // translated skill, the skill is blamed. Null means nothing in the line is translated.
    auto blame = [&](std::initializer_list<const TranslatedText*> parts) -> const TranslatedText* {
      if (pattern) return pattern;
      for (const TranslatedText* part : parts)
        if (part) return part;
      return nullptr;
    };
    // A view compares by characters, not by address. A template that matches no branch below gives
    // no line and so is never measured: a new one needs its branch here.
    std::string_view m = message;
    if (m == EngineText::StatusLine) {
      for (const char* label : StatNames) {
        const TranslatedText* l = FindTranslation(game_.translations, label);
        each(FormatMessage(shown, {Name(l, label), kWidestValue, kWidestModifier}), blame({l}));
      }
      return;
    }
    // Only a number goes in, so the template's own translation is the only one that can be blamed.
    if (m == EngineText::Reach) {
      for (std::int64_t reach : texts_.reaches)
        each(FormatMessage(shown, {reach}), blame({}));
      return;
    }
    for (const Fighter& fighter : texts_.fighters) {
      const TranslatedText* n = FindTranslation(game_.translations, fighter.name, fighter.nameFile);
      const std::string_view name = Name(n, fighter.name);
      if (m == EngineText::BattleBegins || m == EngineText::Won || m == EngineText::Lost) {
        if (fighter.enemyLeader) each(FormatMessage(shown, {name}), blame({n}));
      } else if (m == EngineText::Moves || m == EngineText::CannotMove || m == EngineText::Fell) {
        each(FormatMessage(shown, {name}), blame({n}));
      } else if (m == EngineText::UsedSkill) {
        for (std::int32_t id : fighter.skills) {
          // An id outside the table has no name to put in and would index past its end.
          if (id < 0 || id >= kSkillCount) continue;
          const char* skill = SkillTable[static_cast<std::size_t>(id)];
          const TranslatedText* s = FindTranslation(game_.translations, skill);
          each(FormatMessage(shown, {name, Name(s, skill)}), blame({n, s}));
        }
      } else if (m == EngineText::Raised || m == EngineText::Lowered) {
        for (const char* label : StatNames) {
          const TranslatedText* l = FindTranslation(game_.translations, label);
          each(FormatMessage(shown, {name, Name(l, label), kWidestAmount}), blame({n, l}));
        }
      }
    }
  }

 private:
  // Returns a view, not a copy: the translation or the original must live until the line is
  // formatted.
  static std::string_view Name(const TranslatedText* translated, std::string_view original) {
    return translated ? std::string_view(translated->text) : original;
  }

  const Game& game_;
  const GameTexts& texts_;
};

// Measures each template with '%' over all its filled lines and reports at most the widest, so one
// long name does not bring a report for every fighter. Such a template must have a place, which is
// used here without a test.
void ReportOverflowingMessages(Checker& checker, const GameTexts& texts) {
  MessageLines lines(checker, texts);
  for (const EngineTextEntry& entry : kEngineTexts) {
    if (std::string_view(entry.text).find('%') == std::string_view::npos) continue;
    Measure measure(checker.game.kit, *entry.place, 0);
    lines.ForEach(entry.text,
                  [&](const std::string& line, const TranslatedText* blamed) { measure.Line(line, blamed); });
    if (!measure.Overflows()) continue;
    const TranslatedText& blamed = measure.Blamed();
    checker.Report(blamed.file, {blamed.line, 0},
                   "the line " + Quoted(measure.Example()) + " of " + Quoted(entry.text) + " does not fit " +
                       entry.place->name + ": it is " + std::to_string(measure.Widest()) + " pixels wide",
                   Room(*entry.place) + " for the widest name, skill and attribute that go in");
  }
}

}  // namespace

// The order matters: the engine's texts come last because they use the fighters gathered before
// them.
GameTexts GatherGameTexts(Checker& checker) {
  GameTexts texts;
  GatherScenarios(checker, texts);
  GatherParty(checker, texts);
  GatherBattles(checker, texts);
  GatherEngineTexts(checker.game, texts);
  return texts;
}

// Expects the gathered texts of the same checker. The translations are loaded first, since all the
// reports look them up in the game.
void CheckTranslations(Checker& checker, const GameTexts& texts) {
  Game& game = checker.game;
  LoadTranslations(game);
  const std::string folder = LanguageFolderName(game.translations.language);
  // The folder or its files could not be read: the loader has said so, and there is nothing to
  // measure.
  if (!game.translations.Any()) return;
  ReportMissing(checker, texts, folder);
  ReportStale(checker, texts);
  int bannerFont = game.kit.CreateFontToHandle(kBannerFontOptions);
  ReportOverflowingTexts(checker, texts, bannerFont);
  ReportOverflowingMessages(checker, texts);
}

// Merges equal texts into one entry, in the order they are first shown, and collects their
// references and notes.
std::vector<PoTemplateEntry> TemplateEntries(const GameTexts& texts) {
  std::vector<PoTemplateEntry> entries;
  std::vector<std::set<std::string>> notes;
  std::map<std::string, std::size_t, std::less<>> byOriginal;
  for (const ShownText& shown : texts.texts) {
    // The index is the size before the entry is added: the first text gets 0, a different one 1,
    // and a repeat of the first finds 0 again with added false. Entries and notes grow together,
    // so one index serves both.
    auto [at, added] = byOriginal.try_emplace(shown.text, entries.size());
    if (added) {
      entries.push_back(PoTemplateEntry{shown.text, {}, {}});
      notes.emplace_back();
    }
    PoTemplateEntry& entry = entries[at->second];
    if (!shown.file.empty()) entry.references.push_back({ForwardSlashes(shown.file), shown.at.line});
    std::string note = shown.note;
    if (shown.place != nullptr && !shown.file.empty()) note += ": " + PlaceRoom(*shown.place);
    if (shown.place != nullptr && shown.file.empty())
      note += "; on " + std::string(shown.place->name) + ", " + PlaceRoom(*shown.place);
    // Each different note once: a text shown the same way in many files says so once.
    if (notes[at->second].insert(note).second) entry.note += note + "\n";
  }
  return entries;
}

}  // namespace tsumiki::check
