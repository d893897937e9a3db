// A game folder from a stranger, played through tsumiki-run: every attack below is a small folder
// made here, and for each the game must warn in readable lines, stay within a few hundred MB
// (the peak of the child process, as the kernel counts it), end normally and keep the progress
// file whole. Then the signals and a broken stderr, and the system calls of a save.
#include <fcntl.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <optional>
#include <regex>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "support/test_game.h"

namespace tsumiki::testing {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

constexpr const char* kProgress = "data\\clearstage.txt";
// Written on purpose in another layout than the game writes, so that the exit's write shows.
constexpr const char* kProgressAsPlanted = "3 2 3 5";
constexpr const char* kProgressAsWritten = "3\n2\n3\n5\n";

std::string Slurp(const fs::path& file) {
  std::ifstream in(file, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

enum class ErrorStream { File, BrokenPipe, Closed };

struct Outcome {
  int exitCode = -1;  // 128 + signal when killed
  long peakMegabytes = 0;
  std::string errors;
};

// tsumiki-run as a child process, its stderr kept in a file (or broken, or closed).
class GameProcess {
 public:
  GameProcess(const fs::path& folder, const std::vector<std::string>& arguments,
              ErrorStream errors = ErrorStream::File, const std::vector<std::string>& wrapper = {})
      : errorFile_(folder.parent_path() / (folder.filename().string() + "-stderr.txt")) {
    std::vector<std::string> argv = wrapper;
    argv.push_back(TSUMIKI_RUN_BINARY);
    argv.push_back("--game");
    argv.push_back(folder.string());
    argv.insert(argv.end(), arguments.begin(), arguments.end());
    int brokenPipe[2] = {-1, -1};
    if (errors == ErrorStream::BrokenPipe && ::pipe(brokenPipe) != 0) return;
    pid_ = ::fork();
    if (pid_ != 0) {
      if (brokenPipe[0] >= 0) ::close(brokenPipe[0]);
      if (brokenPipe[1] >= 0) ::close(brokenPipe[1]);
      return;
    }
    // The child: what the game itself does about SIGPIPE is under test, so it starts as usual.
    ::signal(SIGPIPE, SIG_DFL);
    ::setenv("LSAN_OPTIONS", "print_suppressions=0:suppressions=" TSUMIKI_SOURCE_DIR "/tests/run/lsan.supp",
             0);
    // A sanitizer keeps freed memory aside for a while; kept small, it does not hide the game's own peak.
    std::string asan = "quarantine_size_mb=8:thread_local_quarantine_size_kb=64";
    if (const char* given = std::getenv("ASAN_OPTIONS")) asan = std::string(given) + ":" + asan;
    // The leak checker cannot run under a tracer (strace).
    if (!wrapper.empty() && wrapper[0] == "strace") asan += ":detect_leaks=0";
    ::setenv("ASAN_OPTIONS", asan.c_str(), 1);
    int nothing = ::open("/dev/null", O_RDWR);
    ::dup2(nothing, 0);
    ::dup2(nothing, 1);
    if (errors == ErrorStream::File) {
      int err = ::open(errorFile_.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
      ::dup2(err, 2);
    } else if (errors == ErrorStream::BrokenPipe) {
      ::close(brokenPipe[0]);  // nobody will ever read what the game writes
      ::dup2(brokenPipe[1], 2);
    } else {
      ::close(2);
    }
    std::vector<char*> raw;
    for (std::string& a : argv)
      raw.push_back(a.data());
    raw.push_back(nullptr);
    ::execvp(raw[0], raw.data());
    ::_exit(127);
  }
  GameProcess(const GameProcess&) = delete;
  GameProcess& operator=(const GameProcess&) = delete;
  ~GameProcess() {
    if (pid_ > 0 && !done_) {
      ::kill(pid_, SIGKILL);
      Wait();
    }
  }

  bool Started() const { return pid_ > 0; }
  void Signal(int signal) const { ::kill(pid_, signal); }
  bool Running() {
    if (done_) return false;
    int status = 0;
    struct rusage usage {};
    if (::wait4(pid_, &status, WNOHANG, &usage) != pid_) return true;
    Finish(status, usage);
    return false;
  }
  Outcome Wait() {
    if (!done_) {
      int status = 0;
      struct rusage usage {};
      if (::wait4(pid_, &status, 0, &usage) == pid_) Finish(status, usage);
    }
    outcome_.errors = Slurp(errorFile_);
    return outcome_;
  }

 private:
  void Finish(int status, const struct rusage& usage) {
    done_ = true;
    outcome_.exitCode = WIFEXITED(status)     ? WEXITSTATUS(status)
                        : WIFSIGNALED(status) ? 128 + WTERMSIG(status)
                                              : -1;
    outcome_.peakMegabytes = usage.ru_maxrss / 1024;  // the child's peak resident set, in kilobytes
  }

  fs::path errorFile_;
  pid_t pid_ = -1;
  bool done_ = false;
  Outcome outcome_;
};

// Waits, as a safety net for a hung child only, until ready() holds or the child ends.
bool WaitUntil(GameProcess& game, const std::function<bool()>& ready) {
  auto deadline = std::chrono::steady_clock::now() + 120s;
  while (std::chrono::steady_clock::now() < deadline) {
    if (ready()) return true;
    if (!game.Running()) return false;
    std::this_thread::sleep_for(20ms);
  }
  return false;
}

// A small game: a 40 x 40 city of ground, a party of one, no skills, three battles won.
void MakeGame(const TempGameFolder& folder) {
  std::string city = "40 40\n";
  for (int row = 0; row < 40; ++row) {
    for (int column = 0; column < 40; ++column)
      city += "0 ";
    city += "\n";
  }
  folder.WriteText("data\\city1.txt", city + "0\n");
  folder.WriteText("data\\charactersheet\\first.txt", "1\nhero\n");
  folder.WriteText("data\\charactersheet\\hero-save.txt", "ziz 勇者\n50 50 50 50 50 50 50 50 50\n0 0\n0\n");
  folder.WriteBytes(kProgress, kProgressAsPlanted);
}

// Every line the game wrote is one readable warning: no byte that a terminal would act on.
::testing::AssertionResult ReadableLines(const std::string& errors) {
  std::istringstream lines(errors);
  std::string line;
  while (std::getline(lines, line)) {
    if (line.rfind("tsumiki: ", 0) != 0) return ::testing::AssertionFailure() << "not a warning: " << line;
    for (char c : line)
      if (static_cast<unsigned char>(c) < 0x20 || c == 0x7F)
        return ::testing::AssertionFailure() << "a control byte in: " << line;
    if (line.size() > 400) return ::testing::AssertionFailure() << "a line of " << line.size() << " bytes";
  }
  return ::testing::AssertionSuccess();
}

std::string BigEndian(std::uint32_t value, int bytes) {
  std::string out;
  for (int i = bytes - 1; i >= 0; --i)
    out += static_cast<char>((value >> (8 * i)) & 0xFF);
  return out;
}

// About 1.2 KB of JPEG whose frame header claims the size.
std::string JpegBomb(std::uint32_t width, std::uint32_t height) {
  std::string app = "JFIF" + std::string(1, '\0') + std::string(1000, 'm');
  return "\xFF\xD8\xFF\xE0" + BigEndian(static_cast<std::uint32_t>(app.size() + 2), 2) + app + "\xFF\xC0" +
         BigEndian(11, 2) + "\x08" + BigEndian(height, 2) + BigEndian(width, 2) + "\x01\x01\x11\x00" +
         "\xFF\xDA" + BigEndian(8, 2) + std::string("\x01\x01\x00\x00\x3f\x00", 6) + std::string(150, 'x') +
         "\xFF\xD9";
}

// The 118-byte header of a 24-bit BMP claiming the size.
std::string BmpBomb(std::uint32_t width, std::uint32_t height) {
  auto little = [](std::uint32_t v, int bytes) {
    std::string out;
    for (int i = 0; i < bytes; ++i)
      out += static_cast<char>((v >> (8 * i)) & 0xFF);
    return out;
  };
  std::string out = "BM" + little(118, 4) + little(0, 4) + little(54, 4) + little(40, 4) + little(width, 4) +
                    little(height, 4) + little(1, 2) + little(24, 2);
  out.resize(118, '\0');
  return out;
}

std::string CityOfTiles(int count) {
  std::string city = std::to_string(count) + " 1\n";
  for (int tile = 0; tile < count; ++tile)
    city += std::to_string(tile) + " ";
  return city + "\n0\n";
}

struct Attack {
  const char* what;
  std::function<void(const TempGameFolder& game, const TempGameFolder& outside)> plant;
  std::vector<std::string> arguments;
  const char* warning;  // part of a warning the game must give; "" for none in particular
  long limitMegabytes;
  // What must hold afterwards besides the exit code; by default the progress file is as written.
  std::function<void(const TempGameFolder& game, const TempGameFolder& outside)> check;
  const char* absent = nullptr;  // part of a warning the game must not give
};

void ProgressKept(const TempGameFolder& game, const TempGameFolder&) {
  EXPECT_FALSE(fs::is_symlink(game.FilePath(kProgress)));
  EXPECT_EQ(Slurp(game.FilePath(kProgress)), kProgressAsWritten);
}

TEST(UntrustedFolder, EveryAttackIsWarnedAboutBoundedAndLosesNothing) {
  const std::vector<Attack> attacks = {
      {"a link planted as the save's temporary file",
       [](const TempGameFolder& g, const TempGameFolder& o) {
         o.WriteBytes("victim.txt", "the player's own file");
         fs::create_symlink(o.FilePath("victim.txt"), g.FilePath("data\\clearstage.txt.tmp"));
       },
       {"--frames", "5"},
       "",
       300,
       [](const TempGameFolder& g, const TempGameFolder& o) {
         EXPECT_EQ(Slurp(o.FilePath("victim.txt")), "the player's own file");
         ProgressKept(g, o);
       }},
      {"the progress file as a link out of the folder",
       [](const TempGameFolder& g, const TempGameFolder& o) {
         o.WriteBytes("progress.txt", "3 7 8 9");
         fs::remove(g.FilePath(kProgress));
         fs::create_symlink(o.FilePath("progress.txt"), g.FilePath(kProgress));
       },
       {"--frames", "5"},
       "data/clearstage.txt is a link that leads outside the game folder",
       300,
       [](const TempGameFolder& g, const TempGameFolder& o) {
         EXPECT_EQ(Slurp(o.FilePath("progress.txt")), "3 7 8 9") << "neither read nor written through";
         EXPECT_FALSE(fs::is_symlink(g.FilePath(kProgress)));
         EXPECT_EQ(Slurp(g.FilePath(kProgress)), "0\n");
       }},
      {"a data file as a link out of the folder",
       [](const TempGameFolder& g, const TempGameFolder& o) {
         o.WriteText("city.txt", "1 1\n0\n0\n");
         fs::remove(g.FilePath("data\\city1.txt"));
         fs::create_symlink(o.FilePath("city.txt"), g.FilePath("data\\city1.txt"));
       },
       {"--frames", "5"},
       "data\\city1.txt: the city file cannot be read (data/city1.txt is a link that leads outside",
       300,
       ProgressKept},
      {"the whole data folder as a link out of the folder",
       [](const TempGameFolder& g, const TempGameFolder& o) {
         fs::rename(g.FilePath("data"), o.FilePath("data"));
         fs::create_symlink(o.FilePath("data"), g.FilePath("data"));
       },
       {"--frames", "5"},
       "data is a link that leads outside the game folder",
       300,
       [](const TempGameFolder&, const TempGameFolder& o) {
         EXPECT_EQ(Slurp(o.FilePath(kProgress)), kProgressAsPlanted) << "not written through the link";
         for (const auto& entry : fs::directory_iterator(o.FilePath("data")))
           EXPECT_EQ(entry.path().filename().string().find(".tmp"), std::string::npos) << entry.path();
       }},
      {"a 1.2 KB JPEG tile claiming 20000 x 20000",
       [](const TempGameFolder& g, const TempGameFolder&) {
         g.WriteText("data\\city1.txt", CityOfTiles(1));
         g.WriteBytes("pict\\000.jpg", JpegBomb(20000, 20000));
       },
       {"--frames", "5"},
       "pict\\000.jpg: claims a picture of 20000 x 20000 pixels",
       300,
       ProgressKept},
      {"a 118-byte BMP header claiming 30000 x 30000 under a .jpg name",
       [](const TempGameFolder& g, const TempGameFolder&) {
         g.WriteText("data\\city1.txt", CityOfTiles(1));
         g.WriteBytes("pict\\000.jpg", BmpBomb(30000, 30000));
       },
       {"--frames", "5"},
       "pict\\000.jpg: is a BMP picture, not a PNG or JPEG picture",
       300,
       ProgressKept},
      {"twelve real 4096 x 4096 tiles, 768 MB decoded",
       [](const TempGameFolder& g, const TempGameFolder&) {
         g.WriteText("data\\city1.txt", CityOfTiles(12));
         g.WritePicture("pict\\000.jpg", 4096, 4096, 0xFF405060u);
         for (int tile = 1; tile < 12; ++tile) {
           std::string name =
               std::string("pict\\") + (tile < 10 ? "00" : "0") + std::to_string(tile) + ".jpg";
           fs::copy_file(g.FilePath("pict\\000.jpg"), g.FilePath(name));
         }
       },
       {"--frames", "5"},
       "",
       450,
       ProgressKept,
       "tsumiki: pict\\0"},
      {"a city file one byte over 16 MB",
       [](const TempGameFolder& g, const TempGameFolder&) {
         g.WriteBytes("data\\city1.txt", "1 1\n0\n0\n" + std::string((16u << 20) - 8 + 1, ' '));
       },
       {"--frames", "5"},
       "data\\city1.txt: the city file cannot be read (over 16 MB",
       200,
       ProgressKept},
      {"a scenario of 16 MB of the shortest nodes, talked to",
       [](const TempGameFolder& g, const TempGameFolder&) {
         std::string city = "40 40\n";
         for (int cell = 0; cell < 1600; ++cell)
           city += "0 ";
         g.WriteText("data\\city1.txt", city + "\n1\n0 man 1 31 13 big\n");
         constexpr int kNodes = 1650000;
         std::string scenario = std::to_string(kNodes) + "\n";
         scenario.reserve(static_cast<std::size_t>(kNodes) * 10 + 32);
         for (int node = 0; node < kNodes; ++node)
           scenario += "0 0 0 0 x\n";
         g.WriteBytes("data\\sbig.txt", scenario + "0 man village\n0\n");
         g.WriteBytes("input.txt", "5 -\n1 Enter\n20 -\n");
       },
       {"--frames", "30", "--input", "INPUT"},
       "",
       400,
       ProgressKept},
      {"a 10 MB token where a number is due",
       [](const TempGameFolder& g, const TempGameFolder&) {
         g.WriteBytes("data\\city1.txt", "x" + std::string(10u << 20, '9') + " 1\n");
       },
       {"--frames", "5"},
       "'x999999999999999999999999999999999999999...' (10485761 bytes) is not a number",
       200,
       ProgressKept},
      {"NUL bytes inside a number",
       [](const TempGameFolder& g, const TempGameFolder&) {
         g.WriteBytes("data\\city1.txt", std::string("4\0"
                                                     "0 1\n0\n0\n",
                                                     10));
       },
       {"--frames", "5"},
       "'4\\00' is not a number",
       200,
       ProgressKept},
      {"escape sequences in a picture name",
       [](const TempGameFolder& g, const TempGameFolder&) {
         g.WriteBytes("data\\city1.txt", "1 1\n0\n1\n0 \x1b[2J\x1b]0;owned\x07 1 0 0 s\n");
       },
       {"--frames", "5"},
       "pict\\manpic\\\\x1b[2J\\x1b]0;owned\\x07s.png",
       200,
       ProgressKept},
  };
  for (const Attack& attack : attacks) {
    SCOPED_TRACE(attack.what);
    TempGameFolder game;
    TempGameFolder outside;
    MakeGame(game);
    attack.plant(game, outside);
    std::vector<std::string> arguments = attack.arguments;
    for (std::string& a : arguments)
      if (a == "INPUT") a = game.FilePath("input.txt").string();
    // The peak is measured by /usr/bin/time, a fresh small process that starts the game: the peak
    // the kernel gives a child forked from this test would count the test's own memory too.
    fs::path peakFile = game.Path().parent_path() / (game.Path().filename().string() + "-peak.txt");
    bool timed = ::access("/usr/bin/time", X_OK) == 0;
    std::vector<std::string> wrapper;
    if (timed) wrapper = {"/usr/bin/time", "-f", "%M", "-o", peakFile.string()};
    GameProcess process(game.Path(), arguments, ErrorStream::File, wrapper);
    ASSERT_TRUE(process.Started());
    Outcome outcome = process.Wait();
    if (timed) outcome.peakMegabytes = std::atol(Slurp(peakFile).c_str()) / 1024;
    fs::remove(peakFile);
    EXPECT_EQ(outcome.exitCode, 0) << outcome.errors.substr(0, 2000);
    EXPECT_LT(outcome.peakMegabytes, attack.limitMegabytes);
    std::cout << "[ measured ] " << attack.what << ": peak " << outcome.peakMegabytes << " MB\n";
    EXPECT_TRUE(ReadableLines(outcome.errors));
    EXPECT_NE(outcome.errors.find(attack.warning), std::string::npos) << outcome.errors.substr(0, 2000);
    if (attack.absent) {
      EXPECT_EQ(outcome.errors.find(attack.absent), std::string::npos) << outcome.errors.substr(0, 2000);
    }
    attack.check(game, outside);
  }
}

// A closed terminal (SIGHUP), a kill (SIGTERM) and Ctrl+C (SIGINT) all end the game through its
// orderly exit, which writes the progress file.
TEST(UntrustedFolder, SignalsEndTheGameOrderly) {
  struct Case {
    const char* what;
    int signal;
  } const cases[] = {
      {"SIGHUP, a closed terminal or a logout", SIGHUP},
      {"SIGTERM", SIGTERM},
      {"SIGINT", SIGINT},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    TempGameFolder game;
    MakeGame(game);
    fs::path trace = game.FilePath("trace.jsonl");
    GameProcess process(game.Path(), {"--frames", "100000000", "--trace", trace.string()});
    ASSERT_TRUE(process.Started());
    ASSERT_TRUE(WaitUntil(process, [&] { return Slurp(trace).find('\n') != std::string::npos; }));
    process.Signal(c.signal);
    Outcome outcome = process.Wait();
    EXPECT_EQ(outcome.exitCode, 0);
    EXPECT_EQ(Slurp(game.FilePath(kProgress)), kProgressAsWritten) << "the exit wrote the progress file";
  }
}

// Warnings that cannot be shown never end the game: stderr a pipe that nobody reads (SIGPIPE), or
// closed altogether (where the progress file must not take over its descriptor and the warnings).
TEST(UntrustedFolder, ABrokenStderrNeverEndsTheGame) {
  struct Case {
    const char* what;
    ErrorStream errors;
  } const cases[] = {
      {"a pipe whose reader is gone", ErrorStream::BrokenPipe},
      {"a closed descriptor", ErrorStream::Closed},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    TempGameFolder game;
    MakeGame(game);
    // A missing city and skill files: warnings at start-up and later.
    fs::remove(game.FilePath("data\\city1.txt"));
    GameProcess process(game.Path(), {"--frames", "5"}, c.errors);
    ASSERT_TRUE(process.Started());
    Outcome outcome = process.Wait();
    EXPECT_EQ(outcome.exitCode, 0);
    EXPECT_EQ(Slurp(game.FilePath(kProgress)), kProgressAsWritten);
  }
}

// The save's system calls, as the kernel sees them: a new temporary file (exclusive, no link
// followed), the bytes, its fsync, the rename over the progress file, then the folder's fsync.
TEST(UntrustedFolder, TheSaveWritesFlushesRenamesAndFlushesTheFolderInThatOrder) {
  if (std::system("strace -V > /dev/null 2>&1") != 0)
    GTEST_SKIP() << "strace is not installed (scripts/setup)";
  TempGameFolder game;
  MakeGame(game);
  fs::path log = game.Path().parent_path() / (game.Path().filename().string() + "-strace.txt");
  // One log a thread (log.PID): the game's other threads (a font opened in the background) would
  // otherwise split the save's calls into "unfinished" and "resumed" halves.
  GameProcess process(game.Path(), {"--frames", "2"}, ErrorStream::File,
                      {"strace", "-ff", "-qq", "-o", log.string(), "-e",
                       "trace=openat,openat2,write,fsync,fdatasync,close,rename,renameat,renameat2"});
  ASSERT_TRUE(process.Started());
  Outcome outcome = process.Wait();
  std::string saving;  // the log of the thread that saves
  for (const fs::directory_entry& entry : fs::directory_iterator(log.parent_path())) {
    if (entry.path().filename().string().rfind(log.filename().string() + ".", 0) != 0) continue;
    std::string thread = Slurp(entry.path());
    if (thread.find("clearstage.txt.tmp-") != std::string::npos) saving = thread;
    std::error_code ec;
    fs::remove(entry.path(), ec);
  }
  ASSERT_EQ(outcome.exitCode, 0) << saving.substr(0, 2000);
  EXPECT_EQ(Slurp(game.FilePath(kProgress)), kProgressAsWritten);

  std::vector<std::string> calls;
  std::istringstream lines(saving);
  for (std::string line; std::getline(lines, line);)
    calls.push_back(line);
  std::smatch m;
  std::optional<std::size_t> opened, written, flushed, renamed, folderFlushed;
  std::string file, folder;
  const std::regex create(
      R"(openat\((\d+|AT_FDCWD), "clearstage\.txt\.tmp-[A-Za-z0-9]{6}", ([^)]*)\) = (\d+))");
  for (std::size_t i = 0; i < calls.size(); ++i) {
    const std::string& call = calls[i];
    if (!opened && std::regex_search(call, m, create)) {
      opened = i;
      folder = m[1];
      file = m[3];
      EXPECT_NE(m[2].str().find("O_CREAT"), std::string::npos) << call;
      EXPECT_NE(m[2].str().find("O_EXCL"), std::string::npos) << call;
      EXPECT_NE(m[2].str().find("O_NOFOLLOW"), std::string::npos) << call;
    } else if (opened && !written &&
               call.find("write(" + file + ", \"3\\n2\\n3\\n5\\n\"") != std::string::npos) {
      written = i;
    } else if (written && !flushed && call.find("fsync(" + file + ")") != std::string::npos) {
      flushed = i;
    } else if (
        flushed && !renamed &&
        std::regex_search(
            call, m,
            std::regex(
                R"(renameat2?\((\d+), "clearstage\.txt\.tmp-[A-Za-z0-9]{6}", (\d+), "clearstage\.txt".*= 0)"))) {
      renamed = i;
      EXPECT_EQ(m[1].str(), folder);
      EXPECT_EQ(m[2].str(), folder);
    } else if (renamed && !folderFlushed &&
               std::regex_search(call, std::regex("fsync\\(" + folder + "\\)\\s+= 0"))) {
      folderFlushed = i;
    }
  }
  EXPECT_TRUE(opened) << "no exclusive temporary file";
  EXPECT_TRUE(written) << "the bytes were not written to it";
  EXPECT_TRUE(flushed) << "no fsync of the file before the rename";
  EXPECT_TRUE(renamed) << "no rename over the progress file after the fsync";
  EXPECT_TRUE(folderFlushed) << "no fsync of the folder after the rename";
}

}  // namespace
}  // namespace tsumiki::testing
