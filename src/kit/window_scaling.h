// How the window shows the 640 x 480 frame on a window or a screen of another size.
#pragma once

#include <optional>
#include <string_view>

namespace tsumiki {

enum class WindowScaling {
  Integer,  // the largest whole multiple that fits, letterboxed: a square block for every pixel
  Fit,      // the largest size of the frame's own 4:3 shape that fits, the nearest pixel shown
  Smooth,   // the size of Fit, the pixels blended linearly
};

// The names the command line and the settings file use: "integer", "fit", "smooth".
inline const char* WindowScalingName(WindowScaling scaling) {
  switch (scaling) {
    case WindowScaling::Fit:
      return "fit";
    case WindowScaling::Smooth:
      return "smooth";
    case WindowScaling::Integer:
      break;
  }
  return "integer";
}

inline std::optional<WindowScaling> WindowScalingNamed(std::string_view name) {
  for (WindowScaling scaling : {WindowScaling::Integer, WindowScaling::Fit, WindowScaling::Smooth})
    if (name == WindowScalingName(scaling)) return scaling;
  return std::nullopt;
}

}  // namespace tsumiki
