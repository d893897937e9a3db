// The user's folders and the save folder of a game folder.
#include "kit/user_folders.h"

#include <gtest/gtest.h>

#include <map>
#include <string>

#include "support/test_game.h"

namespace fs = std::filesystem;

namespace tsumiki {
namespace {

using testing::TempGameFolder;

EnvironmentLookup Environment(const std::map<std::string, std::string>& values) {
  return [values](const char* name) -> const char* {
    auto it = values.find(name);
    return it == values.end() ? nullptr : it->second.c_str();
  };
}

// Faults caught: XDG variables not honoured, a relative XDG value honoured (it would put the saves
// wherever the game was started), the home defaults misspelt.
TEST(UserFolders, XdgFoldersThenTheHomeDefaults) {
  struct Case {
    const char* what;
    std::map<std::string, std::string> environment;
    const char* data;
    const char* config;
  };
  const Case cases[] = {
      {"both XDG folders",
       {{"XDG_DATA_HOME", "/x/data"}, {"XDG_CONFIG_HOME", "/x/config"}, {"HOME", "/h"}},
       "/x/data/tsumiki",
       "/x/config/tsumiki"},
      {"only HOME", {{"HOME", "/home/rio"}}, "/home/rio/.local/share/tsumiki", "/home/rio/.config/tsumiki"},
      {"relative XDG values are ignored",
       {{"XDG_DATA_HOME", "data"}, {"XDG_CONFIG_HOME", "./config"}, {"HOME", "/home/rio"}},
       "/home/rio/.local/share/tsumiki",
       "/home/rio/.config/tsumiki"},
      {"empty XDG values are ignored",
       {{"XDG_DATA_HOME", ""}, {"XDG_CONFIG_HOME", ""}, {"HOME", "/home/rio"}},
       "/home/rio/.local/share/tsumiki",
       "/home/rio/.config/tsumiki"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(UserDataFolder(Environment(c.environment)), fs::path(c.data));
    EXPECT_EQ(UserConfigFolder(Environment(c.environment)), fs::path(c.config));
  }
}

// Faults caught: two folders of one name sharing their saves, one folder getting other saves when
// named another way (relative, with a trailing slash, through a link), a hash that changes between
// runs, and a name that is not the folder's own.
TEST(UserFolders, TheSaveFolderIsTheFolderNameAndAHashOfWhereItIs) {
  TempGameFolder root;
  fs::create_directories(root.Path() / "a" / "game");
  fs::create_directories(root.Path() / "b" / "game");
  fs::create_directory_symlink(root.Path() / "a" / "game", root.Path() / "link");
  const fs::path data = "/saves-root";
  const fs::path a = SaveFolderFor(root.Path() / "a" / "game", data);
  const fs::path b = SaveFolderFor(root.Path() / "b" / "game", data);

  EXPECT_EQ(a.parent_path(), data / "saves");
  EXPECT_EQ(a.filename().string().rfind("game-", 0), 0u) << a;
  EXPECT_EQ(a.filename().string().size(), std::string("game-").size() + 8) << a;
  EXPECT_NE(a, b) << "the same name in two places";
  EXPECT_EQ(SaveFolderFor(root.Path() / "a" / "game" / "", data), a) << "a trailing slash";
  EXPECT_EQ(SaveFolderFor(root.Path() / "a" / "." / "game", data), a) << "a dot";
  EXPECT_EQ(SaveFolderFor(root.Path() / "link", data), a) << "a link to the folder";
  fs::path here = fs::current_path();
  fs::current_path(root.Path() / "a");
  EXPECT_EQ(SaveFolderFor("game", data), a) << "a relative name";
  fs::current_path(here);
  EXPECT_EQ(ShortPathHash("/usr/share/tsumiki/game"), ShortPathHash("/usr/share/tsumiki/game"));
  EXPECT_NE(ShortPathHash("/usr/share/tsumiki/game"), ShortPathHash("/usr/local/share/tsumiki/game"));
  EXPECT_TRUE(SaveFolderFor(root.Path(), fs::path()).empty()) << "no data folder, no save folder";
}

}  // namespace
}  // namespace tsumiki
