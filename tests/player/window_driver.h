// Driving tsumiki in its window on a virtual display, as a person would: keys pressed with
// xdotool, and the game followed through its own trace as it writes it, so that each key waits
// for what the game shows rather than for a time.
#pragma once

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/types.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "run/json_value.h"
#include "run/run_process.h"

namespace tsumiki::testing {

// The id of the program's window, found with xdotool; empty while there is none.
inline std::string GameWindowOf(pid_t pid) {
  std::string command =
      "xdotool search --all --pid " + std::to_string(pid) + " --name '^Tsumiki$' 2>/dev/null";
  FILE* pipe = ::popen(command.c_str(), "r");
  if (!pipe) return {};
  char line[64] = {};
  std::string id;
  if (std::fgets(line, sizeof line, pipe)) id = line;
  ::pclose(pipe);
  while (!id.empty() && (id.back() == '\n' || id.back() == '\r'))
    id.pop_back();
  return id;
}

// True once the process catches SIGTERM, that is once the kit has started: a SIGTERM from then
// on is a close of the window, which ends the game in order.
inline bool CatchesSigterm(pid_t pid) {
  std::ifstream status("/proc/" + std::to_string(pid) + "/status");
  std::string line;
  while (std::getline(status, line)) {
    if (line.rfind("SigCgt:", 0) != 0) continue;
    unsigned long long mask = std::stoull(line.substr(7), nullptr, 16);
    return (mask >> (SIGTERM - 1)) & 1;
  }
  return false;
}

// The game's window is up and the kit has started.
inline bool GameIsUp(pid_t pid) {
  return CatchesSigterm(pid) && !GameWindowOf(pid).empty();
}

// The lines of a trace that a running program writes, read as they come.
class TraceFollower {
 public:
  explicit TraceFollower(std::filesystem::path file) : file_(std::move(file)) {}

  // Reads what was added since the last call; only whole lines count.
  const std::vector<JsonValue>& Lines() {
    std::ifstream in(file_, std::ios::binary);
    in.seekg(static_cast<std::streamoff>(read_));
    std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    std::size_t start = 0;
    for (std::size_t end = text.find('\n'); end != std::string::npos; end = text.find('\n', start)) {
      std::optional<JsonValue> line = JsonReader::Parse(std::string_view(text).substr(start, end - start));
      if (!line) ADD_FAILURE() << "a trace line is not JSON: " << text.substr(start, 200);
      if (line) lines_.push_back(std::move(*line));
      start = end + 1;
    }
    read_ += start;
    return lines_;
  }
  // The last frame written so far (0 before the first).
  int Frames() { return static_cast<int>(Lines().size()); }

 private:
  std::filesystem::path file_;
  std::size_t read_ = 0;
  std::vector<JsonValue> lines_;
};

// Keys for the game's window, through the X server's test extension, as a keyboard sends them.
class WindowKeys {
 public:
  explicit WindowKeys(std::string window) : window_(std::move(window)) {}
  void Down(const std::string& key) { Run("keydown " + key); }
  void Up(const std::string& key) { Run("keyup " + key); }
  // The same when the window may be gone already (the key ended the game).
  void UpIfThere(const std::string& key) {
    std::system(("xdotool keyup " + key + " >/dev/null 2>&1").c_str());
  }

 private:
  void Run(const std::string& what) {
    std::string command =
        "timeout 20 xdotool windowfocus --sync " + window_ + " " + what + " >/dev/null 2>&1";
    if (std::system(command.c_str()) != 0) ADD_FAILURE() << "xdotool failed: " << what;
  }
  std::string window_;
};

// Waits, within a limit that only a hung game reaches, until the trace meets the condition.
inline bool WaitForTrace(ChildProcess& game, TraceFollower& trace,
                         const std::function<bool(const std::vector<JsonValue>&)>& met,
                         std::chrono::seconds limit = std::chrono::seconds(60)) {
  return WaitWhileRunning(game, limit, [&] { return met(trace.Lines()); });
}

}  // namespace tsumiki::testing
