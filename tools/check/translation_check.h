// Translations, for translators: every text of a game with the place it is shown in (the .pot
// catalogue of `tsumiki-check --template`), and a language's .po files measured against them
// (`tsumiki-check --language CODE`): texts with no translation, translations of texts that no file
// holds any more, and translations too wide for their place even when wrapped.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "common/po_file.h"
#include "common/text_places.h"
#include "records/source_places.h"

namespace tsumiki::check {

struct Checker;

// One text of the game where it stands.
struct ShownText {
  std::string text;  // the original, as the game shows it
  std::string file;  // the game's name of its file; empty for one of the game's own
  Place at;
  const TextPlace* place = nullptr;  // where it is shown by itself; null when only put into lines
  bool speaker = false;              // shown in the speaker's brackets, "(word)"
  std::string note;                  // for translators
};

// Someone whose name and skills go into the battle's messages.
struct Fighter {
  std::string name;
  std::string nameFile;
  std::vector<std::int32_t> skills;
  bool enemyLeader = false;
};

struct GameTexts {
  std::vector<ShownText> texts;       // scenarios, party, battles, then the game's own, as met
  std::vector<Fighter> fighters;      // the party, then the enemies of every battle fought
  std::vector<std::int64_t> reaches;  // the reach the status panel shows for each skill held
};

// What the game shows, from the files the other checks have gone through (the cities' scenarios,
// the party, the battles the scenarios queue) and the game's own texts.
GameTexts GatherGameTexts(Checker& checker);

// Reads the .po files of the game's chosen language and reports what a translator should know.
void CheckTranslations(Checker& checker, const GameTexts& texts);

// The entries of the game's .pot catalogue: each text once, with every place it stands.
std::vector<PoTemplateEntry> TemplateEntries(const GameTexts& texts);

}  // namespace tsumiki::check
