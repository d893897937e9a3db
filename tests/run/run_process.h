// Runs one of the game's programs as a child process, for the end-to-end tests.
#pragma once

#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <string>
#include <thread>
#include <utility>
#include <vector>

namespace tsumiki::testing {

struct ProcessOptions {
  std::filesystem::path workingDirectory;                        // empty: the test's own
  std::vector<std::pair<std::string, std::string>> environment;  // set in the child
  std::vector<std::string> unset;                                // removed in the child
  std::filesystem::path outputFile;                              // its stdout; empty: /dev/null
};

class ChildProcess {
 public:
  ChildProcess(const std::string& program, const std::vector<std::string>& arguments,
               const ProcessOptions& options, const std::filesystem::path& errorFile) {
    std::vector<std::string> argv = {program};
    argv.insert(argv.end(), arguments.begin(), arguments.end());
    pid_ = ::fork();
    if (pid_ == 0) {
      if (!options.workingDirectory.empty() && ::chdir(options.workingDirectory.c_str()) != 0) ::_exit(126);
      // A sanitizer build checks the child for leaks; those of system libraries are not ours.
      ::setenv("LSAN_OPTIONS", "print_suppressions=0:suppressions=" TSUMIKI_SOURCE_DIR "/tests/run/lsan.supp",
               0);
      for (const auto& [name, value] : options.environment)
        ::setenv(name.c_str(), value.c_str(), 1);
      for (const std::string& name : options.unset)
        ::unsetenv(name.c_str());
      int err = ::open(errorFile.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
      int nothing = ::open("/dev/null", O_RDWR);
      int out = options.outputFile.empty()
                    ? nothing
                    : ::open(options.outputFile.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
      if (err < 0 || nothing < 0 || out < 0) ::_exit(126);
      ::dup2(err, 2);
      ::dup2(out, 1);
      ::dup2(nothing, 0);
      std::vector<char*> raw;
      for (std::string& a : argv)
        raw.push_back(a.data());
      raw.push_back(nullptr);
      ::execv(program.c_str(), raw.data());
      ::_exit(127);
    }
  }
  ChildProcess(const ChildProcess&) = delete;
  ChildProcess& operator=(const ChildProcess&) = delete;
  ~ChildProcess() {
    if (pid_ > 0 && !code_) {
      ::kill(pid_, SIGKILL);
      Wait();
    }
  }

  bool Started() const { return pid_ > 0; }
  pid_t Pid() const { return pid_; }
  void Signal(int signal) const { ::kill(pid_, signal); }
  // The exit code if the child has ended, else nothing (it still runs); never waits.
  std::optional<int> Poll() {
    if (!code_ && pid_ > 0) {
      int status = 0;
      if (::waitpid(pid_, &status, WNOHANG) == pid_) code_ = Code(status);
    }
    return code_;
  }
  // The exit code once the child has ended within the time, else nothing (it still runs).
  std::optional<int> WaitFor(std::chrono::milliseconds limit) {
    auto deadline = std::chrono::steady_clock::now() + limit;
    while (!Poll() && std::chrono::steady_clock::now() < deadline)
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
    return code_;
  }
  // The exit code, or 128 + the signal that ended the child.
  int Wait() {
    if (!code_ && pid_ > 0) {
      int status = 0;
      if (::waitpid(pid_, &status, 0) == pid_) code_ = Code(status);
    }
    return code_.value_or(-1);
  }

 private:
  static int Code(int status) {
    if (WIFEXITED(status)) return WEXITSTATUS(status);
    if (WIFSIGNALED(status)) return 128 + WTERMSIG(status);
    return -1;
  }

  pid_t pid_ = -1;
  std::optional<int> code_;  // once the child has ended and been waited for
};

// Checks ready() every 20 ms until it is true, the child ends, or the limit passes; true when
// ready. The limit is a safety net for a hung child: a child that has ended is noticed at once.
template <typename Ready>
bool WaitWhileRunning(ChildProcess& child, std::chrono::milliseconds limit, Ready ready) {
  auto deadline = std::chrono::steady_clock::now() + limit;
  while (true) {
    if (ready()) return true;
    if (child.Poll() || std::chrono::steady_clock::now() >= deadline) return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
}

struct ProcessResult {
  int exitCode = -1;
  std::string errors;  // what the program wrote on stderr
};

inline std::string ReadFileText(const std::filesystem::path& file) {
  std::ifstream in(file, std::ios::binary);
  return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

// What a child wrote, for a failure message: its stderr and, when there is one, its stdout file.
inline std::string ChildOutput(const std::filesystem::path& errorFile,
                               const std::filesystem::path& outputFile = {}) {
  std::string text = "its stderr:\n" + ReadFileText(errorFile);
  if (!outputFile.empty()) text += "\nits stdout:\n" + ReadFileText(outputFile);
  return text;
}

inline ProcessResult RunProgram(const std::string& program, const std::vector<std::string>& arguments,
                                const std::filesystem::path& errorFile, const ProcessOptions& options = {}) {
  ChildProcess child(program, arguments, options, errorFile);
  ProcessResult result;
  if (!child.Started()) return result;
  result.exitCode = child.Wait();
  result.errors = ReadFileText(errorFile);
  return result;
}

}  // namespace tsumiki::testing
