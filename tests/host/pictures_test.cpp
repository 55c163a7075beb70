// The pictures folder: XDG_PICTURES_DIR, then the desktop's user-dirs.dirs (read as
// data, never run), then ~/Pictures, with a fixture home.

#include "host/pictures.hpp"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <optional>
#include <string>

#include "scoped_env.hpp"

namespace pp {
namespace {

namespace fs = std::filesystem;
using testing::ScopedEnv;

struct UserDirsCase {
  const char* name;
  const char* text;
  std::optional<std::string> expected;  // "~" stands for the home folder
};

TEST(PicturesFromUserDirs, ReadsOnlyAQuotedHomeOrAbsolutePath) {
  const UserDirsCase cases[] = {
      {"a home folder", "XDG_PICTURES_DIR=\"$HOME/Bilder\"\n", "~/Bilder"},
      {"with the file's comments and other folders",
       "# written by xdg-user-dirs-update\nXDG_DESKTOP_DIR=\"$HOME/Schreibtisch\"\n"
       "XDG_PICTURES_DIR=\"$HOME/Images\"\nXDG_MUSIC_DIR=\"$HOME/Musique\"\n",
       "~/Images"},
      {"an absolute path", "XDG_PICTURES_DIR=\"/srv/photos\"", "/srv/photos"},
      {"escapes and spaces", "  XDG_PICTURES_DIR=\"$HOME/My \\\"Pics\\\" \\$x\"  \r\n",
       "~/My \"Pics\" $x"},
      {"the last line counts", "XDG_PICTURES_DIR=\"$HOME/a\"\nXDG_PICTURES_DIR=\"$HOME/b\"\n",
       "~/b"},
      {"a command is never run", "XDG_PICTURES_DIR=\"$(rm -rf ~)\"\n", std::nullopt},
      {"backquotes", "XDG_PICTURES_DIR=\"$HOME/`id`\"\n", std::nullopt},
      {"another variable", "XDG_PICTURES_DIR=\"$USER/pics\"\n", std::nullopt},
      {"braces", "XDG_PICTURES_DIR=\"${HOME}/pics\"\n", std::nullopt},
      {"a variable later on", "XDG_PICTURES_DIR=\"$HOME/$USER\"\n", std::nullopt},
      {"$HOME glued to a name", "XDG_PICTURES_DIR=\"$HOMEY/pics\"\n", std::nullopt},
      {"a relative path", "XDG_PICTURES_DIR=\"pics\"\n", std::nullopt},
      {"unquoted", "XDG_PICTURES_DIR=$HOME/pics\n", std::nullopt},
      {"text after the quotes", "XDG_PICTURES_DIR=\"$HOME/a\"; rm x\n", std::nullopt},
      {"the home folder itself switches it off", "XDG_PICTURES_DIR=\"$HOME/\"\n", std::nullopt},
      {"a longer key", "XDG_PICTURES_DIRX=\"$HOME/a\"\n", std::nullopt},
      {"a commented line", "# XDG_PICTURES_DIR=\"$HOME/a\"\n", std::nullopt},
      {"empty", "", std::nullopt},
  };
  const fs::path home = "/home/ana";
  for (const UserDirsCase& c : cases) {
    SCOPED_TRACE(c.name);
    std::optional<fs::path> want;
    if (c.expected) {
      want = c.expected->front() == '~' ? fs::path(home.string() + c.expected->substr(1))
                                        : fs::path(*c.expected);
    }
    EXPECT_EQ(pictures::picturesFromUserDirs(c.text, home), want);
  }
}

class PicturesFolder : public ::testing::Test {
 protected:
  PicturesFolder() {
    std::string templ = (fs::temp_directory_path() / "pp-pictures-XXXXXX").string();
    root = mkdtemp(templ.data()) ? fs::path(templ) : fs::path();
    home = root / "home";
    fs::create_directories(home / ".config");
  }
  ~PicturesFolder() override {
    std::error_code ec;
    fs::remove_all(root, ec);
  }
  void writeUserDirs(const fs::path& configDir, const std::string& text) {
    fs::create_directories(configDir);
    std::ofstream(configDir / "user-dirs.dirs") << text;
  }

  fs::path root, home;
  ScopedEnv homeEnv{"HOME", std::nullopt};
  ScopedEnv pictures{"XDG_PICTURES_DIR", std::nullopt};
  ScopedEnv config{"XDG_CONFIG_HOME", std::nullopt};
};

TEST_F(PicturesFolder, FollowsTheEnvironmentThenTheDesktopThenPictures) {
  ScopedEnv h("HOME", home.string());
  EXPECT_EQ(pictures::defaultFolder(), home / "Pictures");  // no user-dirs.dirs yet

  writeUserDirs(home / ".config", "XDG_PICTURES_DIR=\"$HOME/Bilder\"\n");
  EXPECT_EQ(pictures::defaultFolder(), home / "Bilder");

  {
    ScopedEnv env("XDG_PICTURES_DIR", (root / "from-env").string());
    EXPECT_EQ(pictures::defaultFolder(), root / "from-env");
  }
  {
    // user-dirs.dirs lives in XDG_CONFIG_HOME when that is set (and absolute).
    ScopedEnv cfg("XDG_CONFIG_HOME", (root / "cfg").string());
    EXPECT_EQ(pictures::defaultFolder(), home / "Pictures");
    writeUserDirs(root / "cfg", "XDG_PICTURES_DIR=\"/srv/photos\"\n");
    EXPECT_EQ(pictures::defaultFolder(), fs::path("/srv/photos"));
  }
  writeUserDirs(home / ".config", "XDG_PICTURES_DIR=\"$(touch pwned)\"\n");
  EXPECT_EQ(pictures::defaultFolder(), home / "Pictures");
  EXPECT_FALSE(fs::exists("pwned"));
}

}  // namespace
}  // namespace pp
