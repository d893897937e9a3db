/*
 * Describes the player's options as a table whose rows pair a name and help text with a handler
 * that checks a value and stores it. ParsePlayerArguments hands the table to ReadOptions together
 * with a separate handler for the game folder, then checks what only the full set of options can
 * show. PlayerUsage builds its option list from the same table, so a new row reaches both parsing
 * and help. A handler refuses a value by setting error and returning false.
 */
#include "player/command_line.h"

#include <limits>

#include "run/command_line.h"

namespace fs = std::filesystem;

namespace tsumiki {
namespace {

using Row = OptionRow<PlayerOptions>;

// Only an empty name is refused here; the file is neither opened nor looked for. A second call for
// the same option replaces the earlier path.
bool TakeFile(std::optional<fs::path>& into, const char* name, const std::string& value, std::string& error) {
  if (value.empty()) {
    error = std::string(name) + " needs a file name";
    return false;
  }
  into = fs::path(value);
  return true;
}

const std::vector<Row>& PlayerOptionTable() {
  // Built once, on the first call, and shared afterwards, so the reference returned stays valid
  // for the rest of the run.
  static const std::vector<Row> table = [] {
    std::vector<Row> rows = {
        {"--fullscreen", nullptr, "start in full screen (F11 or Alt+Enter toggles it)",
         [](PlayerOptions& o, const std::string&, std::string& error) {
           // A value that is set and false means --window came earlier. Repeating --fullscreen
           // passes, and the mirrored test in the --window row catches the opposite order.
           if (o.fullScreen && !*o.fullScreen) {
             error = "--fullscreen and --window cannot go together";
             return false;
           }
           o.fullScreen = true;
           return true;
         }},
        {"--window", nullptr, "start in a window",
         [](PlayerOptions& o, const std::string&, std::string& error) {
           if (o.fullScreen && *o.fullScreen) {
             error = "--fullscreen and --window cannot go together";
             return false;
           }
           o.fullScreen = false;
           return true;
         }},
        {"--scale", "N", "the window's size: N times 640 x 480, N from 1 to 8",
         [](PlayerOptions& o, const std::string& v, std::string& error) {
           long long scale = 0;
           // 0 and 9 are both refused, and the range makes the narrowing to int lossless. The
           // bound comes from kLargestWindowScale, but the help text of this row spells out 8, so
           // the two must be changed together.
           if (!ParseWholeNumber(v, 1, kLargestWindowScale, scale)) {
             error = "--scale takes a whole number from 1 to " + std::to_string(kLargestWindowScale) +
                     ", not '" + v + "'";
             return false;
           }
           o.scale = static_cast<int>(scale);
           return true;
         }},
        {"--scaling", "MODE",
         "how the frame fills the window: integer (whole multiples, the default), fit (the largest "
         "4:3 size) or smooth (fit, blended)",
         [](PlayerOptions& o, const std::string& v, std::string& error) {
           // The result is stored before it is tested: an unknown name leaves scaling empty, and
           // that emptiness is also what the handler reports as failure.
           o.scaling = WindowScalingNamed(v);
           if (!o.scaling) error = "--scaling takes integer, fit or smooth, not '" + v + "'";
           return o.scaling.has_value();
         }},
        {"--battle", "N", "test play: battle N starts at once",
         [](PlayerOptions& o, const std::string& v, std::string& error) {
           long long battle = 0;
           // The whole 32-bit range is accepted, zero and negative numbers included, so the cast
           // below loses nothing while 2147483648 is refused. Whether such a battle exists is not
           // checked here.
           if (!ParseWholeNumber(v, std::numeric_limits<std::int32_t>::min(),
                                 std::numeric_limits<std::int32_t>::max(), battle)) {
             error = "--battle takes a battle number, not '" + v + "'";
             return false;
           }
           o.battle = static_cast<std::int32_t>(battle);
           return true;
         }},
        {"--record", "FILE", "write the play as an input script for tsumiki-run --input",
         [](PlayerOptions& o, const std::string& v, std::string& error) {
           return TakeFile(o.recordFile, "--record", v, error);
         }},
        {"--replay", "FILE", "play a recording (an input script) back in the window",
         [](PlayerOptions& o, const std::string& v, std::string& error) {
           return TakeFile(o.replayFile, "--replay", v, error);
         }},
        {"--trace", "FILE", "write one JSON line per frame, as tsumiki-run --trace does",
         [](PlayerOptions& o, const std::string& v, std::string& error) {
           return TakeFile(o.traceFile, "--trace", v, error);
         }},
        {"--timings", "FILE", "write one CSV row per frame: where its time went, in microseconds",
         [](PlayerOptions& o, const std::string& v, std::string& error) {
           return TakeFile(o.timingsFile, "--timings", v, error);
         }},
        {"--language", "CODE", "play the game in the translation CODE (also TSUMIKI_LANGUAGE)",
         [](PlayerOptions& o, const std::string& v, std::string& error) {
           // Any code that is not empty passes; whether a translation exists for it is not checked
           // here.
           if (v.empty()) {
             error = "--language needs a language code, such as --language en";
             return false;
           }
           o.language = v;
           return true;
         }},
    };
    for (Row& row : HelpAndVersionRows<PlayerOptions>())
      rows.push_back(std::move(row));
    return rows;
  }();
  return table;
}

}  // namespace

std::optional<PlayerOptions> ParsePlayerArguments(const std::vector<std::string>& arguments,
                                                  std::string& error) {
  PlayerOptions options;
  // Takes the argument that is no option. The test for an earlier folder comes first, so an empty
  // argument after a folder is reported as a second folder. Whether the folder exists is left to
  // ChooseGameFolder.
  auto plain = [](PlayerOptions& o, const std::string& argument, std::string& why) {
    if (o.gameFolder) {
      why = "one game folder only: '" + o.gameFolder->string() + "' and '" + argument + "'";
      return false;
    }
    if (argument.empty()) {
      why = "an empty game folder name";
      return false;
    }
    o.gameFolder = fs::path(argument);
    return true;
  };
  if (!ReadOptions<PlayerOptions>(arguments, PlayerOptionTable(), plain, options, error)) return std::nullopt;
  // Help and version come back before the check on pairs, so --record a --replay b --help still
  // yields options rather than an error.
  if (options.help || options.version) return options;
  // Checked after all arguments are read, so the order of the two options does not matter and
  // their handlers need not know of each other.
  if (options.recordFile && options.replayFile) {
    error = "--record and --replay cannot go together (a replay is its recording already)";
    return std::nullopt;
  }
  return options;
}

std::string PlayerUsage() {
  return "usage: tsumiki [OPTIONS] [GAME_DIR]\n"
         "Plays the game in GAME_DIR in a window. Without GAME_DIR: the working directory when it\n"
         "holds data and pict, else the installed sample game.\n"
         "\n" +
         OptionsHelp(PlayerOptionTable()) +
         "\n"
         "Keys: arrows, Enter, Space, 1 and 2 play; Escape quits (progress is saved); Tab held runs\n"
         "four frames per frame shown; F11 or Alt+Enter toggles full screen; F12 saves a screenshot.\n"
         "The window's scale, scaling and full-screen choice are remembered in\n"
         "$XDG_CONFIG_HOME/tsumiki/settings.ini (default ~/.config/tsumiki/settings.ini).\n"
         "Exit code: 0 after an orderly end, 2 for a bad argument, 255 when no window can open.\n";
}

}  // namespace tsumiki
