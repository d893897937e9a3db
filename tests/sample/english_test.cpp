// The sample game in English: battle 1 won by the battle policy and the elder's menu, both
// replayed through tsumiki-run with --language en, the battle's messages read in the trace and the
// dialogue on a screenshot; and with no language chosen, the game exactly as written.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <regex>
#include <set>
#include <string>
#include <vector>

#include "common/event_queue.h"
#include "common/po_file.h"
#include "records/game_state.h"
#include "run/json_value.h"
#include "run/run_process.h"
#include "run/trace_file.h"
#include "sample/sample_game.h"
#include "support/test_game.h"

namespace fs = std::filesystem;

namespace tsumiki::testing {
namespace {

// Whether a line holds kana or kanji (or full-width forms): what an English player cannot read.
bool HasJapanese(const std::string& text) {
  for (std::size_t i = 0; i < text.size();) {
    auto lead = static_cast<unsigned char>(text[i]);
    std::size_t length = lead < 0x80 ? 1 : lead < 0xE0 ? 2 : lead < 0xF0 ? 3 : 4;
    char32_t cp = length == 1 ? lead : lead & (0x7F >> length);
    for (std::size_t k = 1; k < length && i + k < text.size(); ++k)
      cp = (cp << 6) | (static_cast<unsigned char>(text[i + k]) & 0x3F);
    if ((cp >= 0x3040 && cp <= 0x30FF) || (cp >= 0x4E00 && cp <= 0x9FFF) || (cp >= 0xFF00 && cp <= 0xFFEF))
      return true;
    i += length;
  }
  return false;
}

// The English battle messages as patterns: each template of the sample's game.po, %s any name, %d a
// number.
std::vector<std::regex> EnglishMessagePatterns() {
  std::ifstream in(fs::path(TSUMIKI_SOURCE_DIR) / "game" / "lang" / "en" / "game.po", std::ios::binary);
  std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  PoFile po = ReadPoFile(bytes);
  EXPECT_FALSE(po.Broken());
  std::vector<std::regex> patterns;
  for (const PoEntry& entry : po.entries) {
    if (entry.translation.find('%') == std::string::npos) continue;
    std::string pattern;
    for (std::size_t i = 0; i < entry.translation.size(); ++i) {
      char c = entry.translation[i];
      if (c == '%' && i + 1 < entry.translation.size() && entry.translation[i + 1] == 's') {
        pattern += ".+";
        ++i;
      } else if (c == '%' && i + 1 < entry.translation.size() && entry.translation[i + 1] == 'd') {
        pattern += "-?[0-9]+";
        ++i;
      } else if (std::string("\\^$.|?*+()[]{}").find(c) != std::string::npos) {
        pattern += std::string("\\") + c;
      } else {
        pattern += c;
      }
    }
    patterns.emplace_back(pattern);
  }
  return patterns;
}

// The keys that win battle 1, chosen in process by the battle policy on the Japanese game (the
// language changes no key), and the five quiet frames after it.
const std::vector<std::uint32_t>& BattleKeys() {
  static const std::vector<std::uint32_t> keys = [] {
    TempGameFolder played;
    CopySampleGame(played.Path());
    BattlePolicy policy;
    AutoPlayer player(played.Path(), [&](const Game& game, int, std::uint32_t previous) {
      return policy.Keys(game, previous);
    });
    EXPECT_TRUE(player.Started());
    PushEvent(player.State(), kStartBattle, 1);
    bool began = false;
    EXPECT_TRUE(player.RunUntil(
        [&](const Game& game) {
          began = began || game.gameState == GameState::Battle;
          return began && game.gameState != GameState::Battle;
        },
        40000));
    player.RunUntil([](const Game&) { return false; }, 5);
    std::vector<std::uint32_t> chosen = player.KeysByFrame();
    player.Exit();
    return chosen;
  }();
  return keys;
}

struct Replayed {
  std::vector<JsonValue> trace;
  std::string traceBytes;
  std::string shotBytes;
  std::string errors;
  int exitCode = -1;
};

// No language from the environment of whoever runs the tests.
ProcessOptions NoLanguage() {
  ProcessOptions options;
  options.unset = {"TSUMIKI_LANGUAGE"};
  return options;
}

struct RunOf {
  std::vector<std::string> arguments;  // --language and the like
  ProcessOptions options = NoLanguage();
  std::function<void(const fs::path&)> prepare;  // changes the copy of the game first
};

// Battle 1 won by the policy's keys, through tsumiki-run on a fresh copy of the sample game.
Replayed ReplayBattle(const RunOf& run) {
  TempGameFolder game;
  CopySampleGame(game.Path());
  if (run.prepare) run.prepare(game.Path());
  fs::path script = game.Path() / "battle.txt";
  std::ofstream(script, std::ios::binary) << InputScriptText(BattleKeys());
  fs::path traceFile = game.Path() / "trace.jsonl";
  std::vector<std::string> arguments = {"--game",  game.Path().string(), "--input",  script.string(),
                                        "--trace", traceFile.string(),   "--battle", "1"};
  arguments.insert(arguments.end(), run.arguments.begin(), run.arguments.end());
  ProcessResult result = RunProgram(TSUMIKI_RUN_BINARY, arguments, game.Path() / "errors.txt", run.options);
  Replayed replayed;
  replayed.exitCode = result.exitCode;
  replayed.errors = result.errors;
  replayed.trace = ReadTraceFile(traceFile);
  replayed.traceBytes = ReadFileText(traceFile);
  return replayed;
}

// The README's dialogue: the elder of Mizube with his menu of four questions open, on the last
// frame of its input script.
Replayed ReplayDialogue(const RunOf& run) {
  TempGameFolder game;
  CopySampleGame(game.Path());
  if (run.prepare) run.prepare(game.Path());
  fs::path script = fs::path(TSUMIKI_SOURCE_DIR) / "tools" / "screenshots" / "dialogue.txt";
  std::ifstream in(script);
  int frames = 0;
  for (std::string line; std::getline(in, line);) {
    if (line.empty() || line[0] == '#') continue;
    frames += std::stoi(line);
  }
  fs::path shotFile = game.Path() / "shot.png";
  std::vector<std::string> arguments = {"--game",  game.Path().string(),
                                        "--input", script.string(),
                                        "--shot",  std::to_string(frames) + "=" + shotFile.string()};
  arguments.insert(arguments.end(), run.arguments.begin(), run.arguments.end());
  ProcessResult result = RunProgram(TSUMIKI_RUN_BINARY, arguments, game.Path() / "errors.txt", run.options);
  Replayed replayed;
  replayed.exitCode = result.exitCode;
  replayed.errors = result.errors;
  replayed.shotBytes = ReadFileText(shotFile);
  return replayed;
}

// Faults caught: a battle message left in Japanese, or one that no English template made (a
// template filled wrongly, a name put in untranslated); the translation changing how the battle
// goes: its messages must come at the same frames as in Japanese.
TEST(SampleInEnglish, TheBattleMessagesInTheTraceAreEnglish) {
  Replayed japanese = ReplayBattle({});
  Replayed english = ReplayBattle({{"--language", "en"}, NoLanguage(), {}});
  ASSERT_EQ(english.exitCode, 0) << english.errors;
  EXPECT_EQ(english.errors.find("lang\\"), std::string::npos) << "the English files load without a warning";
  EXPECT_EQ(english.errors, japanese.errors) << "and warn of nothing else";
  ASSERT_EQ(english.trace.size(), japanese.trace.size());
  ASSERT_GT(english.trace.size(), 1u);

  std::vector<std::regex> patterns = EnglishMessagePatterns();
  ASSERT_GE(patterns.size(), 9u);
  std::set<std::string> seen;
  int changes = 0;
  for (std::size_t i = 1; i < english.trace.size(); ++i) {
    const JsonValue& now = english.trace[i];
    const std::string& line = now["log"]["current"].text;
    bool changed = line != english.trace[i - 1]["log"]["current"].text;
    bool changedInJapanese =
        japanese.trace[i]["log"]["current"].text != japanese.trace[i - 1]["log"]["current"].text;
    EXPECT_EQ(changed, changedInJapanese) << "frame " << now["frame"].number;
    if (!changed || line.empty()) continue;
    ++changes;
    seen.insert(line);
    EXPECT_FALSE(HasJapanese(line)) << line;
    bool made = false;
    for (const std::regex& pattern : patterns)
      made = made || std::regex_match(line, pattern);
    EXPECT_TRUE(made) << "no English template makes \"" << line << "\"";
  }
  EXPECT_GT(changes, 10) << "the battle was fought";
  EXPECT_EQ(seen.count("Big Slime and company attack! The battle begins."), 1u);
  EXPECT_EQ(seen.count("Rio moves."), 1u);
  EXPECT_EQ(seen.count("Victory over Big Slime and company!"), 1u);
  // The trace keeps the records as read: the names of the combatants are the data's.
  EXPECT_EQ(english.trace.back()["battle"]["party"][0]["name"].text, "リオ");
}

// Faults caught: the dialogue window drawn untranslated, or the translation disturbing anything
// else on the screen. Set TSUMIKI_KEEP_SHOTS to a folder to keep the English screenshot.
TEST(SampleInEnglish, TheDialogueOnAScreenshotIsEnglishAndNothingElseChanges) {
  Replayed japanese = ReplayDialogue({});
  Replayed english = ReplayDialogue({{"--language", "en"}, NoLanguage(), {}});
  ASSERT_EQ(english.exitCode, 0) << english.errors;
  ASSERT_FALSE(english.shotBytes.empty());
  if (const char* keep = std::getenv("TSUMIKI_KEEP_SHOTS"))
    std::ofstream(fs::path(keep) / "english_dialogue.png", std::ios::binary) << english.shotBytes;

  // Read back by a kit of their own.
  TempGameFolder shots;
  shots.WriteBytes("pict\\en.png", english.shotBytes);
  shots.WriteBytes("pict\\ja.png", japanese.shotBytes);
  HeadlessGame viewer(shots.Path());
  int en = viewer.kit->LoadImageFile("pict\\en.png", 0);
  int ja = viewer.kit->LoadImageFile("pict\\ja.png", 0);
  ASSERT_GT(en, 0);
  ASSERT_GT(ja, 0);
  auto differing = [&](int x0, int y0, int x1, int y1) {
    int count = 0;
    for (int y = y0; y < y1; ++y)
      for (int x = x0; x < x1; ++x)
        count += viewer.kit->PixelAt(en, x, y) != viewer.kit->PixelAt(ja, x, y) ? 1 : 0;
    return count;
  };
  // The four options stand from y 300 to 420 at x 300 to 560; their labels from x 340.
  EXPECT_EQ(differing(0, 0, 640, 300), 0) << "the field above the menu";
  EXPECT_EQ(differing(0, 300, 300, 380), 0) << "the field beside the menu";
  EXPECT_EQ(differing(0, 380, 100, 480), 0) << "the window's left edge and the portrait";
  EXPECT_GT(differing(340, 305, 550, 325), 50) << "the first option's label";
  EXPECT_GT(differing(100, 405, 630, 425), 50) << "the speaker";
  EXPECT_GT(differing(100, 435, 630, 455), 50) << "the text";
}

// Faults caught: anything of lang/ read when no language is chosen (a broken .po file there would
// be warned about), or any byte of a trace or a screenshot that differs from the game without a
// lang folder; an empty TSUMIKI_LANGUAGE, or an empty --language, taken for a language.
TEST(SampleInEnglish, WithNoLanguageTheGameIsExactlyAsWritten) {
  auto withoutLang = [](const fs::path& game) { fs::remove_all(game / "lang"); };
  auto withBrokenLang = [](const fs::path& game) {
    std::ofstream(game / "lang" / "en" / "broken.po", std::ios::binary) << "msgid \"x\nmsgstr";
  };
  ProcessOptions emptyLanguage;
  emptyLanguage.environment = {{"TSUMIKI_LANGUAGE", ""}};
  ProcessOptions english;
  english.environment = {{"TSUMIKI_LANGUAGE", "en"}};

  RunOf bare{{}, NoLanguage(), withoutLang};
  Replayed battle = ReplayBattle(bare);
  Replayed dialogue = ReplayDialogue(bare);
  ASSERT_EQ(battle.exitCode, 0) << battle.errors;
  ASSERT_FALSE(dialogue.shotBytes.empty());
  struct Case {
    const char* what;
    RunOf run;
    bool same;
  };
  const Case cases[] = {
      {"no option, no TSUMIKI_LANGUAGE", {{}, NoLanguage(), withBrokenLang}, true},
      {"an empty TSUMIKI_LANGUAGE", {{}, emptyLanguage, withBrokenLang}, true},
      {"an empty --language over TSUMIKI_LANGUAGE=en", {{"--language", ""}, english, withBrokenLang}, true},
      {"TSUMIKI_LANGUAGE=en", {{}, english, withBrokenLang}, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Replayed battleRun = ReplayBattle(c.run);
    Replayed dialogueRun = ReplayDialogue(c.run);
    EXPECT_EQ(battleRun.exitCode, 0);
    if (c.same) {
      EXPECT_EQ(battleRun.errors, battle.errors) << "nothing of lang/ was looked at";
      EXPECT_TRUE(battleRun.traceBytes == battle.traceBytes) << "the trace, byte for byte";
      EXPECT_TRUE(dialogueRun.shotBytes == dialogue.shotBytes) << "the screenshot, byte for byte";
    } else {
      EXPECT_NE(battleRun.errors.find("lang\\en\\broken.po"), std::string::npos) << battleRun.errors;
      EXPECT_FALSE(battleRun.traceBytes == battle.traceBytes);
      EXPECT_FALSE(dialogueRun.shotBytes == dialogue.shotBytes);
    }
  }
}

}  // namespace
}  // namespace tsumiki::testing
