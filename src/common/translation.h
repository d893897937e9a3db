// Translations: a game played in another language without touching its files. The .po files of
// GAME/lang/<code>/ map each original text, as the game shows it, to its translation; the game
// looks a text up where it shows it or fills it into a message, and shows the original when there
// is no translation. With no language chosen nothing of lang/ is read and every lookup gives the
// original.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "records/translations.h"

namespace tsumiki {

struct Game;

// The language of a run: the --language option when given, else TSUMIKI_LANGUAGE; empty for none.
std::string ChosenLanguage(const std::optional<std::string>& option);
// A code is a folder name of letters, digits and "_-.@", not starting with a dot.
bool IsLanguageCode(std::string_view code);
// The folder of a language, as the game names files: "lang\en".
std::string LanguageFolderName(std::string_view code);

// Reads every .po file of lang/<game.translations.language>/, in the order of their names. Every
// problem is a warning naming file and line; a file with errors is left out whole, an entry that
// cannot stand for its original is left out alone.
void LoadTranslations(Game& game);
// One .po file's bytes into the table, as LoadTranslations reads each file.
void AddTranslationFile(Game& game, std::string_view bytes, std::string_view fileName);

// The translation of original as the file names it (a context), else without context; null when
// there is none.
const TranslatedText* FindTranslation(const Translations& translations, std::string_view original,
                                      std::string_view file = {});
// The text the player reads in place of original: its translation, or original itself. The view
// lives as long as original and the table.
std::string_view Translate(const Game& game, std::string_view original, std::string_view file = {});

}  // namespace tsumiki
