// A virtual X display (Xvfb) of one test's own: no two tests share a display, its keyboard focus or
// its windows, so they can run side by side.
#pragma once

#include <sys/types.h>

#include <filesystem>
#include <string>

namespace tsumiki::testing {

class VirtualDisplay {
 public:
  // Starts Xvfb on a free display number that the server picks itself (-displayfd), so that many
  // displays can start at once without two of them taking the same number; returns once the
  // server accepts clients, or once it has failed. Access needs the cookie in its own
  // authority file.
  VirtualDisplay();
  // Ends the server and removes its files.
  ~VirtualDisplay();
  VirtualDisplay(const VirtualDisplay&) = delete;
  VirtualDisplay& operator=(const VirtualDisplay&) = delete;

  // True once the server is running; otherwise Error says why not.
  bool Ready() const { return !name_.empty(); }
  const std::string& Error() const { return error_; }
  // The display's name, ":N".
  const std::string& Name() const { return name_; }
  // Points this process, and every program it starts from now on, at this display (DISPLAY and
  // XAUTHORITY; WAYLAND_DISPLAY is removed so that nothing reaches for another display).
  void Use() const;

 private:
  void Start();
  void Stop();

  std::filesystem::path folder_;  // the authority file and the server's log
  pid_t server_ = -1;
  std::string name_;
  std::string error_;
};

}  // namespace tsumiki::testing
