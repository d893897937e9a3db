// Only the files whose names say they draw (…_screen, …_window, …_view) call the kit's drawing
// operations, so that a file's name tells whether it paints. The kit itself is the one exception.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace tsumiki::testing {
namespace {

// The kit's operations that draw into a draw target or change how the next draws come out.
const std::regex kDrawingCall(
    R"((\.|->)\s*(SetDrawTarget|ClearDrawTarget|DrawImage|DrawImageRegion|DrawImageStretched|DrawImageGrid|)"
    R"(DrawImageRegionStretched|DrawImageFile|SetDrawBrightness|SetBlendMode|DrawTextLine|DrawTextWithFont)\s*\()");

bool NameSaysItDraws(const fs::path& file) {
  const std::string stem = file.stem().string();
  for (const char* ending : {"_screen", "_window", "_view"}) {
    const std::string suffix = ending;
    if (stem.size() > suffix.size() && stem.compare(stem.size() - suffix.size(), suffix.size(), suffix) == 0)
      return true;
  }
  return false;
}

// The lines of a source text that call a drawing operation, comments left out: "line: text".
std::vector<std::string> DrawingCalls(const std::string& source) {
  std::vector<std::string> calls;
  std::istringstream in(source);
  std::string line;
  for (int number = 1; std::getline(in, line); ++number) {
    std::string code = line.substr(0, line.find("//"));
    if (std::regex_search(code, kDrawingCall)) calls.push_back(std::to_string(number) + ": " + line);
  }
  return calls;
}

// Every drawing call in src/ outside the kit and outside a file named for drawing.
std::vector<std::string> MisplacedDrawingCalls(const fs::path& sourceFolder) {
  std::vector<std::string> misplaced;
  for (const fs::directory_entry& entry : fs::recursive_directory_iterator(sourceFolder)) {
    const fs::path& file = entry.path();
    if (!entry.is_regular_file() || (file.extension() != ".cpp" && file.extension() != ".h")) continue;
    if (fs::relative(file, sourceFolder).begin()->string() == "kit" || NameSaysItDraws(file)) continue;
    std::ifstream in(file, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    for (const std::string& call : DrawingCalls(text.str()))
      misplaced.push_back(fs::relative(file, sourceFolder).string() + ":" + call);
  }
  return misplaced;
}

// Fault caught: painting that creeps back into a model file (a loader, the turn flow, the main
// loop), where a newcomer would not look for it.
TEST(DrawingFiles, OnlyScreenWindowAndViewFilesCallTheKitsDrawing) {
  std::vector<std::string> misplaced = MisplacedDrawingCalls(fs::path(TSUMIKI_SOURCE_DIR) / "src");
  std::string shown;
  for (const std::string& call : misplaced)
    shown += "  src/" + call + "\n";
  EXPECT_TRUE(misplaced.empty()) << "drawing outside a _screen, _window or _view file:\n" << shown;
}

// Faults caught: a scan that misses a call (through a pointer, with spaces before the bracket) or
// that flags what is no call (a comment, a longer name, a file named for drawing).
TEST(DrawingFiles, TheScanFindsCallsAndOnlyCalls) {
  struct Case {
    const char* what;
    const char* source;
    std::size_t calls;
  };
  const Case cases[] = {
      {"a call through a reference", "  kit.DrawImage(0, 0, image, 1);\n", 1},
      {"a call through a pointer", "  game.kit->DrawTextLine(1, 2, text, white, 0);\n", 1},
      {"a space before the bracket", "  kit.SetDrawTarget (kBackBuffer);\n", 1},
      {"a call in a comment only", "  // kit.DrawImage(0, 0, image, 1) was here\n", 0},
      {"not a drawing operation", "  kit.LoadImageFile(name, 0);\n  kit.ImageSize(image, w, h);\n", 0},
      {"a free function of the same name", "void DrawImageOfTheDay(int x);\nDrawImage(1);\n", 0},
      {"two calls on two lines", "kit.ClearDrawTarget();\nx = 1;\nkit.SetBlendMode(2, 255);\n", 2},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(DrawingCalls(c.source).size(), c.calls);
  }
  struct Name {
    const char* file;
    bool draws;
  };
  const Name names[] = {{"battle/battle_screen.cpp", true}, {"conversation/dialogue_window.h", true},
                        {"board/board_view.cpp", true},     {"board/board.cpp", false},
                        {"app/screen.cpp", false},          {"field/city_map.cpp", false}};
  for (const Name& n : names) {
    SCOPED_TRACE(n.file);
    EXPECT_EQ(NameSaysItDraws(n.file), n.draws);
  }
}

}  // namespace
}  // namespace tsumiki::testing
