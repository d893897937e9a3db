// Which game folder tsumiki plays.
#include "player/game_folder.h"

#include <gtest/gtest.h>

#include <fstream>
#include <string>

#include "support/test_game.h"

namespace fs = std::filesystem;

namespace tsumiki {
namespace {

using testing::TempGameFolder;

// Faults caught: GAME_DIR not winning, a working directory that holds a game not played (the way
// the game has always been started), a half game (data without pict) taken for one, the installed
// sample game not found or found before the build's own, a missing folder started anyway.
TEST(GameFolderChoice, TheNamedFolderThenTheWorkingDirectoryThenTheSampleGame) {
  TempGameFolder root;
  auto make = [&](const std::string& name, bool data, bool pict) {
    fs::path folder = root.Path() / name;
    fs::create_directories(folder);
    if (data) fs::create_directories(folder / "data");
    if (pict) fs::create_directories(folder / "pict");
    return folder;
  };
  const fs::path game = make("game", true, true);
  const fs::path halfGame = make("half", true, false);
  const fs::path empty = make("empty", false, false);
  const fs::path installed = make("usr/share/tsumiki/game", true, true);
  const fs::path built = make("usr/bin/game", true, true);
  fs::create_directories(root.Path() / "usr" / "bin");
  std::vector<fs::path> samples = SampleGameCandidates(root.Path() / "usr" / "bin" / "tsumiki");
  ASSERT_EQ(samples.size(), 2u);
  EXPECT_EQ(samples[0], installed) << "<prefix>/bin/tsumiki plays <prefix>/share/tsumiki/game";
  EXPECT_EQ(samples[1], built) << "then the folder the build assembles beside the program";

  struct Case {
    const char* what;
    std::optional<fs::path> named;
    fs::path working;
    std::vector<fs::path> samples;
    fs::path chosen;  // empty: refused
    const char* error;
  };
  const Case cases[] = {
      {"GAME_DIR wins over a game in the working directory", empty, game, samples, empty, ""},
      {"GAME_DIR without data or pict still runs", halfGame, empty, samples, halfGame, ""},
      {"GAME_DIR that does not exist", root.Path() / "none", game, samples, {}, "no such folder"},
      {"the working directory holding a game", std::nullopt, game, samples, game, ""},
      {"a working directory with data but no pict", std::nullopt, halfGame, samples, installed, ""},
      {"elsewhere: the installed sample game", std::nullopt, empty, samples, installed, ""},
      {"not installed: the build's own", std::nullopt, empty, {root.Path() / "none", built}, built, ""},
      {"no game anywhere", std::nullopt, empty, {root.Path() / "none"}, {}, "tsumiki GAME_DIR"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    GameFolderChoice choice = ChooseGameFolder(c.named, c.working, c.samples);
    EXPECT_EQ(choice.folder, c.chosen);
    EXPECT_NE(choice.error.find(c.error), std::string::npos) << choice.error;
    EXPECT_EQ(choice.error.empty(), !c.chosen.empty());
  }
  std::ofstream(root.Path() / "file") << "x";
  GameFolderChoice file = ChooseGameFolder(root.Path() / "file", game, samples);
  EXPECT_TRUE(file.folder.empty());
  EXPECT_NE(file.error.find("not a folder"), std::string::npos) << file.error;
}

}  // namespace
}  // namespace tsumiki
