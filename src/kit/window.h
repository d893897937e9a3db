// The window back end: an SDL window showing the finished frame, and its keyboard and controller.
#pragma once

#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "kit/window_scaling.h"

namespace tsumiki::kit {

struct Surface;

class Window {
 public:
  // Opens the window, scale times 640 x 480 (0: the largest whole multiple that fits the display,
  // at most 4), showing the frame as `scaling` says; nothing (and error says why) when there is no
  // display.
  static std::unique_ptr<Window> Open(bool fullScreen, int scale, std::filesystem::path screenshotFolder,
                                      std::string& error, WindowScaling scaling = WindowScaling::Integer);
  ~Window();
  Window(const Window&) = delete;
  Window& operator=(const Window&) = delete;

  // Hands a copy of the frame to the window's own thread, which uploads and shows it, then waits
  // out the rest of its 1/60 s; under vsync it waits instead for the frame before to be taken.
  void Present(const Surface& frame);
  // Handles the pending events; true once the window has been asked to close. The keys read from
  // one pump to the next are those held at the pump and those pressed since the one before.
  bool Pump();
  bool IsKeyDown(int keyCode) const;
  // What the window shows of the frame, read back from its renderer, one pixel per frame pixel
  // (0xFFRRGGBB, 640 x 480 rows).
  bool ReadBack(std::uint32_t* pixels);
  // The whole of what the renderer draws, bars included, at the size of its output.
  bool ReadOutput(std::vector<std::uint32_t>& pixels, int& width, int& height);
  bool FullScreen() const;  // as asked for by the game, F11 or Alt+Enter
  // The window's size as a whole multiple of 640 x 480 (at least 1), as it last was out of full
  // screen: what the player would have the window open at next time.
  int Scale() const;
  void SetFullScreen(bool on);
  // True when Present waits for the display's refresh, false when it paces itself.
  bool UsesVsync() const;
  // How long the last Present waited, for vsync or to pace itself, in microseconds: all of it but
  // the hand-over. The window thread, once woken, may run on the game thread's core; the time it
  // takes there before the frame's 1/60 s is up is waiting too, and only what runs past it is not.
  std::int64_t LastPaceMicroseconds() const;

 private:
  struct Impl;
  explicit Window(std::unique_ptr<Impl> impl);
  std::unique_ptr<Impl> impl_;
};

// Where F12 puts screenshots when the kit is not told: the user's data folder.
std::filesystem::path DefaultScreenshotFolder();

}  // namespace tsumiki::kit
