// Runs one of the game's programs as a child process, for the end-to-end tests.
#pragma once

#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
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

// With TSUMIKI_RECORD_RUNS naming a folder, each run of the headless runner is kept there as it
// starts, in a folder of its own: its arguments, working directory, environment and output files,
// and a copy of every test folder it names as it is before the run. tests/web/replay_runs plays
// the runs again through two runners and compares all they leave.
inline void RecordRun(const std::string& program, const std::vector<std::string>& arguments,
                      const std::filesystem::path& errorFile, const ProcessOptions& options) {
  namespace fs = std::filesystem;
  const char* records = std::getenv("TSUMIKI_RECORD_RUNS");
  if (records == nullptr || *records == '\0' || program != TSUMIKI_RUN_BINARY) return;
  std::error_code ec;
  fs::create_directories(records, ec);
  std::string pattern = (fs::path(records) / "run-XXXXXX").string();
  if (::mkdtemp(pattern.data()) == nullptr) return;
  const fs::path record = pattern;
  const fs::path directory = options.workingDirectory.empty() ? fs::current_path() : options.workingDirectory;
  // The test folders (TempGameFolder's and the sample game's copies), wherever an argument (after
  // a '=' too), the working directory or an output file names one; nothing else is copied, nor
  // put back by the replay.
  std::vector<std::string> folders;
  auto collect = [&](const std::string& text) {
    for (const char* prefix : {"tsumiki-test-", "tsumiki-sample-"}) {
      const std::string temp = (fs::temp_directory_path() / prefix).string();
      for (std::size_t at = text.find(temp); at != std::string::npos; at = text.find(temp, at + 1)) {
        std::size_t end = text.find('/', at + temp.size());
        std::string folder = text.substr(at, end == std::string::npos ? std::string::npos : end - at);
        if (fs::is_directory(folder) && std::find(folders.begin(), folders.end(), folder) == folders.end())
          folders.push_back(folder);
      }
    }
  };
  for (const std::string& argument : arguments)
    collect(argument);
  collect(directory.string() + "/");
  collect(errorFile.string());
  collect(options.outputFile.string());
  std::ofstream list(record / "arguments", std::ios::binary);
  for (const std::string& argument : arguments)
    list << argument << '\0';
  std::ofstream(record / "directory", std::ios::binary) << directory.string();
  std::ofstream(record / "stderr-file", std::ios::binary) << errorFile.string();
  std::ofstream(record / "stdout-file", std::ios::binary) << options.outputFile.string();
  std::ofstream environment(record / "environment", std::ios::binary);
  for (const auto& [name, value] : options.environment)
    environment << name << '=' << value << '\0';
  std::ofstream unset(record / "unset", std::ios::binary);
  for (const std::string& name : options.unset)
    unset << name << '\0';
  std::ofstream names(record / "folders", std::ios::binary);
  for (std::size_t i = 0; i < folders.size(); ++i) {
    names << folders[i] << '\0';
    fs::copy(folders[i], record / ("folder-" + std::to_string(i)),
             fs::copy_options::recursive | fs::copy_options::copy_symlinks, ec);
  }
}

inline ProcessResult RunProgram(const std::string& program, const std::vector<std::string>& arguments,
                                const std::filesystem::path& errorFile, const ProcessOptions& options = {}) {
  RecordRun(program, arguments, errorFile, options);
  ChildProcess child(program, arguments, options, errorFile);
  ProcessResult result;
  if (!child.Started()) return result;
  result.exitCode = child.Wait();
  result.errors = ReadFileText(errorFile);
  return result;
}

}  // namespace tsumiki::testing
