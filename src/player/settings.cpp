/*
 * Turns the settings file into a WindowSettings and back, and decides at the end of a run which
 * values it should hold. LoadSettings passes the whole text to ParseSettings, which reports a line
 * it cannot use and carries on with the next. SettingsToRemember later lays the player's choices
 * over the loaded values, and SaveSettings formats the result and swaps it in for the old file. A
 * value nobody chose stays an empty optional all the way through and is not written.
 */
#include "player/settings.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <iterator>
#include <system_error>

#include "player/command_line.h"
#include "run/command_line.h"

namespace fs = std::filesystem;

namespace tsumiki {
namespace {

// The result points into the text it was given and must not outlive it. Counting '\r' as blank
// lets files with Windows line ends read the same.
std::string_view Trimmed(std::string_view text) {
  auto blank = [](char c) { return c == ' ' || c == '\t' || c == '\r'; };
  while (!text.empty() && blank(text.front()))
    text.remove_prefix(1);
  while (!text.empty() && blank(text.back()))
    text.remove_suffix(1);
  return text;
}

// Matches exact lower-case words, so "True" is refused; the optional keeps a refused value apart
// from a plain false.
std::optional<bool> ParseYesNo(std::string_view value) {
  if (value == "true" || value == "yes" || value == "1") return true;
  if (value == "false" || value == "no" || value == "0") return false;
  return std::nullopt;
}

}  // namespace

// When a name is repeated the last usable value wins: "scale = 2" followed by "scale = x" reports
// the second line and keeps 2. Names ahead of the first section header have an empty section and
// are passed over.
WindowSettings ParseSettings(std::string_view text, std::vector<std::string>& problems) {
  WindowSettings settings;
  std::string section;
  int lineNumber = 0;
  while (!text.empty()) {
    std::size_t end = text.find('\n');
    std::string_view line = Trimmed(text.substr(0, end));
    // Drops the line and its newline; a last line without one takes the rest of the text, which is
    // what ends the loop.
    text.remove_prefix(end == std::string_view::npos ? text.size() : end + 1);
    // Counted before any line is skipped, so blank lines and comments count and the reported
    // number matches the file.
    ++lineNumber;
    auto problem = [&](const std::string& what) {
      problems.push_back("line " + std::to_string(lineNumber) + ": " + what);
    };
    if (line.empty() || line[0] == '#' || line[0] == ';') continue;
    if (line.front() == '[') {
      // A lone "[" fails here too, so what passes has at least two characters and the size - 2
      // below cannot wrap around.
      if (line.back() != ']') {
        problem("a section name without its ]");
        continue;
      }
      section = std::string(Trimmed(line.substr(1, line.size() - 2)));
      continue;
    }
    // Only the first = divides the line; later ones belong to the value. The form is checked
    // before the section, so a malformed line is reported in any section.
    std::size_t equals = line.find('=');
    if (equals == std::string_view::npos) {
      // Appended piece by piece: GCC 12 warns (-Wrestrict, falsely) on "'" + std::string(line).
      std::string said = "'";
      said += line;
      problem(said + "' is not NAME = VALUE");
      continue;
    }
    std::string_view name = Trimmed(line.substr(0, equals));
    std::string_view value = Trimmed(line.substr(equals + 1));
    // Other sections and names are left for other versions of the game.
    if (section != "window") continue;
    if (name == "scale") {
      long long scale = 0;
      // The upper bound also makes the narrowing to int lossless.
      if (ParseWholeNumber(value, 1, kLargestWindowScale, scale))
        settings.scale = static_cast<int>(scale);
      else
        problem("scale '" + std::string(value) + "' is not a whole number from 1 to " +
                std::to_string(kLargestWindowScale));
    } else if (name == "scaling") {
      if (std::optional<WindowScaling> scaling = WindowScalingNamed(value))
        settings.scaling = scaling;
      else
        problem("scaling '" + std::string(value) + "' is not integer, fit or smooth");
    } else if (name == "fullscreen") {
      if (std::optional<bool> on = ParseYesNo(value))
        settings.fullScreen = on;
      else
        problem("fullscreen '" + std::string(value) + "' is neither true nor false");
    }
  }
  return settings;
}

// Uses the names and the true/false spelling that ParseSettings accepts; the two have to change
// together.
std::string FormatSettings(const WindowSettings& settings) {
  std::string out = "# Written by tsumiki when it ends: the window as the player left it.\n[window]\n";
  if (settings.scale) out += "scale = " + std::to_string(*settings.scale) + "\n";
  if (settings.scaling) out += std::string("scaling = ") + WindowScalingName(*settings.scaling) + "\n";
  if (settings.fullScreen)
    out += std::string("fullscreen = ") + (*settings.fullScreen ? "true" : "false") + "\n";
  return out;
}

WindowSettings SettingsToRemember(const WindowChoices& c) {
  WindowSettings remembered = c.loaded;
  // Keeps the scale at the end, not the one asked for: --scale 3 resized to 2 remembers 2. With no
  // option, opening and ending at 2 leaves the file's value, even an absent one.
  if (c.scaleOption || c.endedScale != c.openedScale) remembered.scale = c.endedScale;
  // The scaling changes only on the command line.
  if (c.scalingOption) remembered.scaling = c.scalingOption;
  // Full screen switched on and off again ends as it opened, so without an option it counts as no
  // choice.
  if (c.screenOption || c.endedFullScreen != c.openedFullScreen) remembered.fullScreen = c.endedFullScreen;
  // A scale ParseSettings would refuse on the next start is not stored; the loaded one comes back.
  if (remembered.scale && (*remembered.scale < 1 || *remembered.scale > kLargestWindowScale))
    remembered.scale = c.loaded.scale;
  return remembered;
}

WindowSettings LoadSettings(const fs::path& file) {
  std::ifstream in(file, std::ios::binary);
  // A file that cannot be opened, as before the first save, gives empty settings without a
  // message.
  if (!in) return {};
  std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  std::vector<std::string> problems;
  WindowSettings settings = ParseSettings(text, problems);
  for (const std::string& problem : problems)
    std::fprintf(stderr, "tsumiki: %s: %s (ignored)\n", file.c_str(), problem.c_str());
  return settings;
}

bool SaveSettings(const fs::path& file, const WindowSettings& settings, std::string& error) {
  std::error_code ec;
  // A folder that already exists is not an error here.
  fs::create_directories(file.parent_path(), ec);
  if (ec) {
    error = "cannot create " + file.parent_path().string() + ": " + ec.message();
    return false;
  }
  // A new file renamed over the old one: an end cut short leaves the old settings, never half.
  std::string temporary = file.string() + ".XXXXXX";
  // Writes the chosen name over the X's in place, hence the writable data(). The file sits beside
  // the target because a rename cannot cross file systems.
  int fd = ::mkstemp(temporary.data());
  if (fd < 0) {
    error = "cannot create a file beside " + file.string() + ": " + std::strerror(errno);
    return false;
  }
  std::string text = FormatSettings(settings);
  std::size_t written = 0;
  bool ok = true;
  // One write may take only part of the text, so the next starts where it stopped; a call
  // interrupted by a signal is repeated.
  while (ok && written < text.size()) {
    ssize_t n = ::write(fd, text.data() + written, text.size() - written);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) ok = false;
    if (n > 0) written += static_cast<std::size_t>(n);
  }
  // mkstemp creates the file for its owner alone, so the mode is widened. The fsync comes before
  // the rename, so the final name does not point at data still unwritten.
  ok = ok && ::fchmod(fd, 0644) == 0 && ::fsync(fd) == 0;
  // close stands first in the expression so that it runs even after a failure and the descriptor
  // is not leaked.
  ok = ::close(fd) == 0 && ok;
  if (!ok || std::rename(temporary.c_str(), file.c_str()) != 0) {
    // Built before the unlink, which could overwrite errno.
    error = "cannot write " + file.string() + ": " + std::strerror(errno);
    ::unlink(temporary.c_str());
    return false;
  }
  return true;
}

}  // namespace tsumiki
