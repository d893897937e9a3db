// The translation table of the chosen language: each original text, as the game shows it, with its
// translation.
#pragma once

#include <functional>
#include <map>
#include <string>
#include <unordered_map>
#include <vector>

namespace tsumiki {

struct TranslatedText {
  std::string text;
  std::string file;  // the .po file, as "lang\en\battle.po"
  int line = 0;      // of its msgid
};

struct Translations {
  std::string language;  // the chosen code; empty: the game as written
  // By context, then by original. The context of an entry without msgctxt is empty; a msgctxt
  // names a data file, kept with backslashes as the game names its files ("data\s長老.txt").
  std::map<std::string, std::map<std::string, TranslatedText, std::less<>>, std::less<>> texts;
  // The lines fitted translations are drawn in, by place and text: measured once, drawn each frame.
  mutable std::unordered_map<std::string, std::vector<std::string>> fittedLines;

  bool Any() const { return !texts.empty(); }
};

}  // namespace tsumiki
