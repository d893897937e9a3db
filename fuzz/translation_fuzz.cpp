// A translation's .po file: read by libgettextpo into the table, then every translation used as
// the game uses it, as a template filled with names and numbers and as a text fitted to its place.
#include <string>
#include <string_view>
#include <vector>

#include "common/engine_texts.h"
#include "common/message_format.h"
#include "common/text_fit.h"
#include "common/translation.h"
#include "fuzz_check.h"
#include "fuzz_game.h"
#include "records/game.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace tsumiki;
  Game& game = fuzz::FuzzGame();
  fuzz::ForgetWarnings(game);
  game.translations = Translations{};
  AddTranslationFile(game, fuzz::Bytes(data, size), "lang\\fuzz\\fuzz.po");

  for (const Diagnostic& d : game.warnings.All())
    FUZZ_REQUIRE(d.file == "lang\\fuzz\\fuzz.po" && d.line >= 0 && d.what.find('\n') == std::string::npos);

  int texts = 0;
  for (const auto& [context, byOriginal] : game.translations.texts) {
    FUZZ_REQUIRE(context.find('/') == std::string::npos);
    for (const auto& [original, translated] : byOriginal) {
      // What the table holds can be drawn: one line of text.
      for (char c : translated.text)
        FUZZ_REQUIRE(static_cast<unsigned char>(c) >= 0x20 && c != 0x7F);
      FUZZ_REQUIRE(!translated.text.empty());
      // Bounded: fitting measures every word of a text, and a fuzzed text may be long.
      if (++texts <= 8) FitLines(game.kit, translated.text, TextPlaces::DialogueText, 0);
    }
  }
  // Every template filled as the game fills it: a translation that took other arguments than
  // its original was refused, so no conversion is left unfilled.
  for (const EngineTextEntry& entry : kEngineTexts) {
    std::vector<Conversion> wanted;
    std::string why;
    FUZZ_REQUIRE(ReadConversions(entry.text, wanted, why));
    std::string kinds;
    for (const Conversion& c : wanted)
      kinds += c.kind;
    const std::string_view shown = Translate(game, entry.text);
    std::string line = kinds == "s"     ? FormatMessage(shown, {"Rio"})
                       : kinds == "ss"  ? FormatMessage(shown, {"Rio", "Sword"})
                       : kinds == "ssd" ? FormatMessage(shown, {"Rio", "Strength", 12})
                       : kinds == "sdd" ? FormatMessage(shown, {"Strength", 75, -3})
                       : kinds == "d"   ? FormatMessage(shown, {3})
                                        : FormatMessage(shown, {});
    if (shown.find("%%") == std::string_view::npos) FUZZ_REQUIRE(line.find('%') == std::string::npos);
  }
  return 0;
}
