#include "support/virtual_display.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>
#include <thread>
#include <vector>

namespace fs = std::filesystem;

namespace tsumiki::testing {
namespace {

// A safety net for a server that neither starts nor fails; a working one is ready within a second.
constexpr auto kStartLimit = std::chrono::seconds(60);
constexpr auto kStopLimit = std::chrono::seconds(10);

std::string ReadAll(const fs::path& file) {
  std::ifstream in(file, std::ios::binary);
  return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

void PutField(std::string& out, const std::string& bytes) {
  out += static_cast<char>((bytes.size() >> 8) & 0xFF);
  out += static_cast<char>(bytes.size() & 0xFF);
  out += bytes;
}

// An authority file with one cookie for any address and any display number (family "wild",
// empty number): the client finds it whatever number the server picks, and the server accepts
// every cookie of the file it is given.
bool WriteAuthority(const fs::path& file, std::string& error) {
  std::ifstream random("/dev/urandom", std::ios::binary);
  std::string cookie(16, '\0');
  if (!random.read(cookie.data(), static_cast<std::streamsize>(cookie.size()))) {
    error = "cannot read /dev/urandom for the display's cookie";
    return false;
  }
  std::string entry = "\xFF\xFF";  // FamilyWild
  PutField(entry, "");             // address
  PutField(entry, "");             // display number
  PutField(entry, "MIT-MAGIC-COOKIE-1");
  PutField(entry, cookie);
  std::ofstream out(file, std::ios::binary);
  out.write(entry.data(), static_cast<std::streamsize>(entry.size()));
  out.close();
  if (!out) {
    error = "cannot write " + file.string();
    return false;
  }
  return true;
}

}  // namespace

VirtualDisplay::VirtualDisplay() {
  Start();
}

VirtualDisplay::~VirtualDisplay() {
  Stop();
}

void VirtualDisplay::Start() {
  std::string pattern = (fs::temp_directory_path() / "tsumiki-display-XXXXXX").string();
  if (!::mkdtemp(pattern.data())) {
    error_ = "cannot make a folder for the display: " + std::string(std::strerror(errno));
    return;
  }
  folder_ = pattern;
  const fs::path authority = folder_ / "Xauthority";
  const fs::path log = folder_ / "Xvfb.log";
  if (!WriteAuthority(authority, error_)) return;

  int ends[2];
  if (::pipe2(ends, O_CLOEXEC) != 0) {
    error_ = "cannot make a pipe: " + std::string(std::strerror(errno));
    return;
  }
  // Everything the child needs is made before the fork: it only opens, duplicates and executes.
  std::vector<std::string> argv = {
      "Xvfb",     "-displayfd", std::to_string(ends[1]), "-screen", "0", "1280x1024x24", "-nolisten", "tcp",
      "-noreset", "-auth",      authority.string()};
  std::vector<char*> raw;
  for (std::string& a : argv)
    raw.push_back(a.data());
  raw.push_back(nullptr);
  const pid_t parent = ::getpid();
  server_ = ::fork();
  if (server_ == 0) {
    // The server ends with the test, even when the test is killed.
    ::prctl(PR_SET_PDEATHSIG, SIGTERM);
    if (::getppid() != parent) ::_exit(126);
    ::fcntl(ends[1], F_SETFD, 0);  // the number is written here, so it stays open across exec
    int out = ::open(log.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    int nothing = ::open("/dev/null", O_RDONLY);
    if (out < 0 || nothing < 0) ::_exit(126);
    ::dup2(nothing, 0);
    ::dup2(out, 1);
    ::dup2(out, 2);
    ::execvp("Xvfb", raw.data());
    ::_exit(127);
  }
  ::close(ends[1]);
  if (server_ < 0) {
    ::close(ends[0]);
    error_ = "cannot start Xvfb: " + std::string(std::strerror(errno));
    return;
  }

  // The server writes its number, and a line end, once it accepts clients; the pipe ends without
  // one when it fails.
  std::string said;
  const auto deadline = std::chrono::steady_clock::now() + kStartLimit;
  bool ended = false;
  while (said.find('\n') == std::string::npos && !ended) {
    auto left =
        std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
    if (left.count() <= 0) break;
    pollfd wait{ends[0], POLLIN, 0};
    int ready = ::poll(&wait, 1, static_cast<int>(left.count()));
    if (ready < 0 && errno == EINTR) continue;
    if (ready <= 0) break;
    char buffer[32];
    ssize_t got = ::read(ends[0], buffer, sizeof buffer);
    if (got < 0 && errno == EINTR) continue;
    if (got <= 0) {
      ended = true;
    } else {
      said.append(buffer, static_cast<std::size_t>(got));
    }
  }
  ::close(ends[0]);
  std::size_t end = said.find('\n');
  if (end != std::string::npos && end > 0 && said.find_first_not_of("0123456789") == end) {
    name_ = ":" + said.substr(0, end);
    return;
  }
  int status = 0;
  bool exited = ::waitpid(server_, &status, WNOHANG) == server_;
  if (!exited) {
    ::kill(server_, SIGKILL);
    ::waitpid(server_, &status, 0);
  }
  server_ = -1;
  if (exited && WIFEXITED(status) && WEXITSTATUS(status) == 127) {
    error_ = "Xvfb is not installed (scripts/setup installs it)";
  } else if (exited) {
    error_ = "Xvfb ended before it accepted clients; it said:\n" + ReadAll(log);
  } else {
    error_ = "Xvfb did not accept clients within " + std::to_string(kStartLimit.count()) + " s; it said:\n" +
             ReadAll(log);
  }
}

void VirtualDisplay::Stop() {
  if (server_ > 0) {
    ::kill(server_, SIGTERM);
    const auto deadline = std::chrono::steady_clock::now() + kStopLimit;
    int status = 0;
    bool ended = false;
    while (!ended && std::chrono::steady_clock::now() < deadline) {
      ended = ::waitpid(server_, &status, WNOHANG) == server_;
      if (!ended) std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    if (!ended) {
      ::kill(server_, SIGKILL);
      ::waitpid(server_, &status, 0);
    }
    server_ = -1;
  }
  if (!name_.empty()) {
    const char* display = std::getenv("DISPLAY");
    if (display && name_ == display) {
      ::unsetenv("DISPLAY");
      ::unsetenv("XAUTHORITY");
    }
  }
  if (!folder_.empty()) {
    std::error_code ec;
    fs::remove_all(folder_, ec);
  }
}

void VirtualDisplay::Use() const {
  ::setenv("DISPLAY", name_.c_str(), 1);
  ::setenv("XAUTHORITY", (folder_ / "Xauthority").c_str(), 1);
  ::unsetenv("WAYLAND_DISPLAY");
}

}  // namespace tsumiki::testing
