// What tsumiki remembers between runs: the window's scale, its scaling and the full-screen choice, in
// settings.ini of the user's configuration folder ($XDG_CONFIG_HOME/tsumiki).
//
//   [window]
//   scale = 2
//   scaling = fit
//   fullscreen = false
//
// A value that is missing or cannot be read leaves its choice to the command line and the display.
#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "kit/window_scaling.h"

namespace tsumiki {

struct WindowSettings {
  std::optional<int> scale;  // 1 to kLargestWindowScale
  std::optional<bool> fullScreen;
  // Last, and given its start value, so that {scale, fullScreen} still reads without a warning.
  std::optional<WindowScaling> scaling = std::nullopt;

  bool operator==(const WindowSettings&) const = default;
};

constexpr const char* kSettingsFileName = "settings.ini";

// Reads the file's text; every line it cannot use is named in problems ("line 3: ...").
WindowSettings ParseSettings(std::string_view text, std::vector<std::string>& problems);
std::string FormatSettings(const WindowSettings& settings);

// What the run started with and how it ended: a choice is remembered when the player made it (an
// option given, the window resized to another scale, full screen toggled); otherwise the file's
// value stands, so a run in which nothing was chosen leaves the file as it was, or absent.
struct WindowChoices {
  WindowSettings loaded;                       // from the file
  std::optional<int> scaleOption;              // --scale
  std::optional<WindowScaling> scalingOption;  // --scaling
  std::optional<bool> screenOption;            // --fullscreen or --window
  int openedScale = 0;                         // the window's scale when it opened
  bool openedFullScreen = false;
  int endedScale = 0;  // the window's scale at the end, as it last was in a window
  bool endedFullScreen = false;
};
WindowSettings SettingsToRemember(const WindowChoices& choices);

// Reads and writes the file; a problem is one line on stderr, never fatal.
WindowSettings LoadSettings(const std::filesystem::path& file);
bool SaveSettings(const std::filesystem::path& file, const WindowSettings& settings, std::string& error);

}  // namespace tsumiki
