#include "common/translation.h"

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <filesystem>
#include <system_error>
#include <vector>

#include "common/engine_texts.h"
#include "common/message_format.h"
#include "common/po_file.h"
#include "kit/files.h"
#include "records/game.h"

namespace fs = std::filesystem;

namespace tsumiki {
namespace {

constexpr std::size_t kLongestCode = 32;

bool ValidUtf8(std::string_view text) {
  for (std::size_t i = 0; i < text.size();) {
    auto byte = static_cast<unsigned char>(text[i]);
    std::size_t length = byte < 0x80           ? 1
                         : (byte >> 5) == 0x6  ? 2
                         : (byte >> 4) == 0xE  ? 3
                         : (byte >> 3) == 0x1E ? 4
                                               : 0;
    if (length == 0 || i + length > text.size()) return false;
    char32_t cp = length == 1 ? byte : byte & (0x7F >> length);
    for (std::size_t k = 1; k < length; ++k) {
      auto next = static_cast<unsigned char>(text[i + k]);
      if ((next & 0xC0) != 0x80) return false;
      cp = (cp << 6) | (next & 0x3F);
    }
    static constexpr char32_t kSmallest[] = {0, 0, 0x80, 0x800, 0x10000};
    if (cp < kSmallest[length] || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) return false;
    i += length;
  }
  return true;
}

bool HasControlCharacter(std::string_view text) {
  return std::any_of(text.begin(), text.end(),
                     [](char c) { return static_cast<unsigned char>(c) < 0x20 || c == 0x7F; });
}

bool IsUtf8Name(std::string charset) {
  std::transform(charset.begin(), charset.end(), charset.begin(),
                 [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  // "CHARSET" is the placeholder of a template not yet filled in; libgettextpo warns of it.
  return charset.empty() || charset == "utf-8" || charset == "utf8" || charset == "charset";
}

// The engine's message templates: a translation of one of them must take the same arguments.
bool IsEngineTemplate(std::string_view original) {
  for (const EngineTextEntry& entry : kEngineTexts)
    if (original == entry.text) return original.find('%') != std::string_view::npos;
  return false;
}

std::string ContextKey(std::string context) {
  std::replace(context.begin(), context.end(), '/', '\\');
  return context;
}

// Appended piece by piece: GCC 12 warns (-Wrestrict, falsely) on "\"" + std::string(text).
std::string Quoted(std::string_view text) {
  std::string quoted = "\"";
  quoted += text;
  quoted += '"';
  return quoted;
}

// Why an entry cannot stand for its original; empty when it can. Fuzzy, obsolete and untranslated
// entries are no translations at all, and are passed over without a word.
std::string Refusal(const PoEntry& entry) {
  if (entry.plural) return "plural forms are not used by the game";
  if (!ValidUtf8(entry.original) || !ValidUtf8(entry.translation) || !ValidUtf8(entry.context))
    return "the text is not UTF-8";
  if (HasControlCharacter(entry.translation))
    return "the translation holds a line break or another control character, which the game cannot show";
  std::string why;
  if (IsEngineTemplate(entry.original) && !SameArguments(entry.original, entry.translation, why))
    return "the translation does not take the arguments of " + Quoted(entry.original) + ": " + why;
  return {};
}

// One problem a line: libgettextpo tells what follows from one fault again on its line (the
// syntax error after an unknown keyword or a cut string, each byte of one bad character), and
// a translator needs the first. Of a line with an error and a warning, the error is told; problems
// without a line are told once each.
std::vector<PoProblem> ProblemsToTell(const std::vector<PoProblem>& problems) {
  std::vector<PoProblem> told;
  for (const PoProblem& problem : problems) {
    auto same = std::find_if(told.begin(), told.end(), [&](const PoProblem& t) {
      return problem.line > 0 ? t.line == problem.line : t.line == 0 && t.what == problem.what;
    });
    if (same == told.end()) {
      told.push_back(problem);
    } else if (problem.error && !same->error) {
      *same = problem;
    }
  }
  return told;
}

}  // namespace

std::string ChosenLanguage(const std::optional<std::string>& option) {
  if (option) return *option;
  const char* chosen = std::getenv("TSUMIKI_LANGUAGE");
  return chosen ? chosen : "";
}

bool IsLanguageCode(std::string_view code) {
  if (code.empty() || code.size() > kLongestCode || code.front() == '.') return false;
  return std::all_of(code.begin(), code.end(), [](char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_' ||
           c == '-' || c == '.' || c == '@';
  });
}

std::string LanguageFolderName(std::string_view code) {
  return "lang\\" + std::string(code);
}

void AddTranslationFile(Game& game, std::string_view bytes, std::string_view fileName) {
  Diagnostics& warnings = game.warnings;
  PoFile po = ReadPoFile(bytes);
  // A file in another charset is refused for that alone: what the library finds in its bytes is
  // found through the C library's iconv (whose charsets differ between glibc and the web build)
  // and told in a charset the game does not take.
  if (po.read && !IsUtf8Name(po.charset)) {
    warnings.Warn(fileName, 0, 0, "the file is in " + po.charset + ", not UTF-8",
                  "charset=UTF-8 in the header; none of this file's translations are used");
    return;
  }
  const char* leftOut = "a well-formed .po file; none of this file's translations are used";
  for (const PoProblem& problem : ProblemsToTell(po.problems))
    warnings.Warn(fileName, problem.line, problem.column, problem.what, problem.error ? leftOut : "");
  if (po.Broken()) return;

  Translations& translations = game.translations;
  for (const PoEntry& entry : po.entries) {
    if (entry.obsolete || entry.fuzzy || entry.translation.empty()) continue;
    std::string refusal = Refusal(entry);
    if (!refusal.empty()) {
      warnings.Warn(fileName, entry.line, 0, refusal, "the original is shown");
      continue;
    }
    auto& byOriginal = translations.texts[entry.hasContext ? ContextKey(entry.context) : std::string()];
    auto [at, added] = byOriginal.try_emplace(
        entry.original, TranslatedText{entry.translation, std::string(fileName), entry.line});
    if (!added) {
      const TranslatedText& first = at->second;
      warnings.Warn(fileName, entry.line, 0,
                    Quoted(entry.original) + " is translated already, at " + first.file + ":" +
                        std::to_string(first.line),
                    "one translation of a text in one context; the first is used");
    }
  }
}

void LoadTranslations(Game& game) {
  Translations& translations = game.translations;
  translations.texts.clear();
  translations.fittedLines.clear();
  const std::string& code = translations.language;
  if (code.empty()) return;
  const std::string folderName = LanguageFolderName(code);
  if (!IsLanguageCode(code)) {
    game.warnings.Warn(folderName, 0, 0,
                       "'" + code + "' is not a language code; the game is shown as written",
                       "a folder name of letters, digits and _-.@, such as en or pt_BR");
    return;
  }
  const fs::path& root = game.kit.GameFolder();
  std::optional<fs::path> folder = ResolveGamePath(root, folderName);
  std::error_code ec;
  if (!folder || !fs::is_directory(*folder, ec)) {
    game.warnings.Warn(
        folderName, 0, 0, "there is no translation folder for language '" + code + "'",
        "a folder lang/" + code + " of .po files beside data and pict; the game is shown as written");
    return;
  }
  std::vector<std::string> names;
  for (fs::directory_iterator it(*folder, ec), end; !ec && it != end; it.increment(ec)) {
    std::string name = it->path().filename().string();
    std::string extension = it->path().extension().string();
    std::transform(extension.begin(), extension.end(), extension.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    std::error_code fileError;
    if (extension == ".po" && it->is_regular_file(fileError)) names.push_back(name);
  }
  std::sort(names.begin(), names.end());
  if (names.empty()) {
    game.warnings.Warn(folderName, 0, 0, "the translation folder holds no .po file",
                       "files such as lang/" + code + "/dialogue.po; the game is shown as written");
    return;
  }
  for (const std::string& name : names) {
    std::string fileName = folderName + "\\" + name;
    FileRead file = ReadGameFile(root, fileName);
    if (file.status != FileStatus::Ok) {
      game.warnings.Warn(fileName, 0, 0, std::string("cannot be read: ") + FileStatusText(file.status),
                         "a .po file; its texts are shown as written");
      continue;
    }
    AddTranslationFile(game, file.bytes, fileName);
  }
}

const TranslatedText* FindTranslation(const Translations& translations, std::string_view original,
                                      std::string_view file) {
  if (translations.texts.empty()) return nullptr;
  auto lookUp = [&](std::string_view context) -> const TranslatedText* {
    auto byContext = translations.texts.find(context);
    if (byContext == translations.texts.end()) return nullptr;
    auto found = byContext->second.find(original);
    return found == byContext->second.end() ? nullptr : &found->second;
  };
  if (!file.empty()) {
    if (const TranslatedText* inFile = lookUp(file)) return inFile;
  }
  return lookUp(std::string_view());
}

std::string_view Translate(const Game& game, std::string_view original, std::string_view file) {
  const TranslatedText* found = FindTranslation(game.translations, original, file);
  return found ? std::string_view(found->text) : original;
}

}  // namespace tsumiki
