// Where F12 puts its screenshots when the kit is not told.
#include <gtest/gtest.h>

#include <cstdlib>
#include <optional>
#include <string>

#include "kit/window.h"

namespace tsumiki::kit {
namespace {

// Sets or clears an environment variable for one scope, putting the old value back after.
class ScopedVariable {
 public:
  ScopedVariable(const char* name, const char* value) : name_(name) {
    if (const char* old = std::getenv(name)) old_ = old;
    if (value)
      setenv(name, value, 1);
    else
      unsetenv(name);
  }
  ~ScopedVariable() {
    if (old_)
      setenv(name_, old_->c_str(), 1);
    else
      unsetenv(name_);
  }

 private:
  const char* name_;
  std::optional<std::string> old_;
};

TEST(ScreenshotFolder, FollowsTheUsersDataFolder) {
  struct Case {
    const char* what;
    const char* dataHome;
    const char* home;
    const char* expected;
  } const cases[] = {
      {"XDG_DATA_HOME when set", "/data/home", "/home/player", "/data/home/tsumiki/screenshots"},
      {"else under HOME", nullptr, "/home/player", "/home/player/.local/share/tsumiki/screenshots"},
      {"a relative XDG_DATA_HOME is ignored, as the standard says", "relative", "/home/player",
       "/home/player/.local/share/tsumiki/screenshots"},
      {"an empty XDG_DATA_HOME too", "", "/home/player", "/home/player/.local/share/tsumiki/screenshots"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ScopedVariable dataHome("XDG_DATA_HOME", c.dataHome);
    ScopedVariable home("HOME", c.home);
    EXPECT_EQ(DefaultScreenshotFolder().string(), c.expected);
  }
}

}  // namespace
}  // namespace tsumiki::kit
