#include "engine/files.hpp"

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include "scoped_env.hpp"

namespace {

namespace fs = std::filesystem;

using pp::testing::ScopedEnv;

int countOf(const std::string& text, const std::string& what) {
  int count = 0;
  for (auto at = text.find(what); at != std::string::npos; at = text.find(what, at + 1)) ++count;
  return count;
}

class FilesTest : public testing::Test {
 protected:
  void SetUp() override {
    const auto* info = testing::UnitTest::GetInstance()->current_test_info();
    std::string name = std::string(info->test_suite_name()) + "_" + info->name();
    for (char& c : name) c = (c == '/') ? '_' : c;
    root_ = testing::TempDir() + "pp_files_" + std::to_string(getpid()) + "_" + name;
    fs::remove_all(root_);
    fs::create_directories(root_);
  }
  void TearDown() override { fs::remove_all(root_); }

  std::string root_;
};

TEST_F(FilesTest, WritablePathEndsWithSlashAndIsCreatedWithItsParents) {
  eng::Files files;
  files.setWritableDir(root_ + "/a/b/c");

  const std::string& path = files.writablePath();

  EXPECT_EQ(path, root_ + "/a/b/c/");
  EXPECT_TRUE(fs::is_directory(path));
  std::ofstream(path + "saveImage.png") << "x";
  EXPECT_TRUE(fs::exists(root_ + "/a/b/c/saveImage.png"));
}

struct DefaultDirCase {
  const char* name;
  std::optional<std::string> xdg;  // relative to the test's root unless it is relative itself
  bool xdgIsAbsolute;
  std::string expectedUnderRoot;
};

void PrintTo(const DefaultDirCase& c, std::ostream* os) {
  *os << c.name;
}

class DefaultWritableDirTest : public FilesTest,
                               public testing::WithParamInterface<DefaultDirCase> {};

TEST_P(DefaultWritableDirTest, FollowsXdgDataHomeThenHome) {
  const DefaultDirCase& c = GetParam();
  std::optional<std::string> xdg = c.xdg;
  if (xdg && c.xdgIsAbsolute) xdg = root_ + "/" + *xdg;
  ScopedEnv home("HOME", root_ + "/home");
  ScopedEnv data("XDG_DATA_HOME", xdg);

  eng::Files files;
  const std::string& path = files.writablePath();

  EXPECT_EQ(path, root_ + "/" + c.expectedUnderRoot);
  EXPECT_TRUE(fs::is_directory(path));
}

INSTANTIATE_TEST_SUITE_P(
    Env, DefaultWritableDirTest,
    testing::Values(DefaultDirCase{"xdg", "data", true, "data/pebblepark/"},
                    DefaultDirCase{"xdgWithSlash", "data/", true, "data/pebblepark/"},
                    DefaultDirCase{"noXdg", std::nullopt, false, "home/.local/share/pebblepark/"},
                    DefaultDirCase{"emptyXdg", "", false, "home/.local/share/pebblepark/"},
                    DefaultDirCase{"relativeXdg", "rel/data", false,
                                   "home/.local/share/pebblepark/"}),
    [](const auto& testCase) { return std::string(testCase.param.name); });

TEST_F(FilesTest, UncreatableWritableDirIsStillReturnedAndWarnsOnce) {
  std::ofstream(root_ + "/plainfile") << "not a directory";
  eng::Files files;
  files.setWritableDir(root_ + "/plainfile/data");

  testing::internal::CaptureStderr();
  std::string first = files.writablePath();
  std::string second = files.writablePath();
  std::string errors = testing::internal::GetCapturedStderr();

  EXPECT_EQ(first, root_ + "/plainfile/data/");
  EXPECT_EQ(second, first);
  EXPECT_EQ(countOf(errors, "warning"), 1) << errors;
}

TEST_F(FilesTest, WritableDirCreatedOnceItBecomesPossible) {
  eng::Files files;
  files.setWritableDir(root_ + "/later/data");
  std::ofstream(root_ + "/later") << "in the way";
  testing::internal::CaptureStderr();
  files.writablePath();
  testing::internal::GetCapturedStderr();

  fs::remove(root_ + "/later");
  files.writablePath();

  EXPECT_TRUE(fs::is_directory(root_ + "/later/data"));
}

TEST_F(FilesTest, AssetsDirComesFromEnvironmentElseTheBuild) {
  {
    ScopedEnv assets("PEBBLEPARK_ASSETS", root_);
    EXPECT_EQ(eng::Files().assetsDir(), root_);
  }
  for (const std::optional<std::string>& unset :
       {std::optional<std::string>(), std::optional<std::string>("")}) {
    ScopedEnv assets("PEBBLEPARK_ASSETS", unset);
    EXPECT_EQ(eng::Files().assetsDir(), PP_TEST_ASSETS_DIR);
  }
}

struct JoinCase {
  std::string dir;
  std::string name;
  std::string expected;
};

void PrintTo(const JoinCase& c, std::ostream* os) {
  *os << c.dir << " + " << c.name;
}

class AssetPathTest : public testing::TestWithParam<JoinCase> {};

TEST_P(AssetPathTest, JoinsDirectoryAndName) {
  eng::Files files;
  files.setAssetsDir(GetParam().dir);
  EXPECT_EQ(files.assetPath(GetParam().name), GetParam().expected);
}

INSTANTIATE_TEST_SUITE_P(
    Join, AssetPathTest,
    testing::Values(JoinCase{"/opt/pp/assets", "music.mp3", "/opt/pp/assets/music.mp3"},
                    JoinCase{"/opt/pp/assets/", "music.mp3", "/opt/pp/assets/music.mp3"},
                    JoinCase{"assets", "fonts/round.ttf", "assets/fonts/round.ttf"},
                    JoinCase{"/opt/pp/assets", "/tmp/x.png", "/tmp/x.png"}));

TEST_F(FilesTest, AssetExistsOnlyForRegularFiles) {
  std::ofstream(root_ + "/star.png") << "png";
  fs::create_directories(root_ + "/folder");
  eng::Files files;
  files.setAssetsDir(root_);

  EXPECT_TRUE(files.assetExists("star.png"));
  EXPECT_FALSE(files.assetExists("moon.png"));
  EXPECT_FALSE(files.assetExists("folder"));
}

// --- where the assets are, beside the program --------------------------------------

TEST_F(FilesTest, AssetsAreFoundBesideTheProgramInAnInstalledTreeOrABuildTree) {
  struct Case {
    const char* name;
    std::vector<std::string> assetDirs;  // made under the root
    std::string programDir;              // under the root
    std::string expected;                // under the root
  };
  const Case cases[] = {
      {"installed: prefix/bin beside prefix/share",
       {"usr/share/pebblepark"},
       "usr/bin",
       "usr/share/pebblepark"},
      {"build tree: a program one level deeper",
       {"build/share/pebblepark"},
       "build/tests/x",
       "build/share/pebblepark"},
      {"the nearer one wins",
       {"p/share/pebblepark", "share/pebblepark"},
       "p/bin",
       "p/share/pebblepark"},
      {"neither: the installed place", {}, "opt/pp/bin", "opt/pp/share/pebblepark"},
      {"a file is not a folder", {}, "r/q/bin", "r/q/share/pebblepark"},
  };
  fs::create_directories(root_ + "/r/q/share");
  std::ofstream(root_ + "/r/q/share/pebblepark") << "not a folder";
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    for (const std::string& d : c.assetDirs) fs::create_directories(root_ + "/" + d);
    fs::create_directories(root_ + "/" + c.programDir);
    EXPECT_EQ(eng::Files::assetsBesideProgram(root_ + "/" + c.programDir + "/"),
              fs::path(root_ + "/" + c.expected).lexically_normal().string());
  }
}

TEST_F(FilesTest, AssetsBesideTheProgramResolveALinkToTheRealFolder) {
  fs::create_directories(root_ + "/src/assets");
  fs::create_directories(root_ + "/build/share");
  fs::create_directories(root_ + "/build/main");
  fs::create_symlink(root_ + "/src/assets", root_ + "/build/share/pebblepark");
  EXPECT_EQ(eng::Files::assetsBesideProgram(root_ + "/build/main/"),
            fs::canonical(root_ + "/src/assets").string());
}

// --- the settings file in the config folder ----------------------------------------

class UserSettingsTest : public FilesTest {
 protected:
  void SetUp() override {
    FilesTest::SetUp();
    home_ = std::make_unique<ScopedEnv>("HOME", root_ + "/home");
    config_ = std::make_unique<ScopedEnv>("XDG_CONFIG_HOME", std::nullopt);
    data_ = std::make_unique<ScopedEnv>("XDG_DATA_HOME", std::nullopt);
    fs::create_directories(root_ + "/home");
  }
  void TearDown() override {
    data_.reset();
    config_.reset();
    home_.reset();
    FilesTest::TearDown();
  }
  std::string oldFile() const { return root_ + "/home/.local/share/pebblepark/settings.txt"; }
  std::string newFile() const { return root_ + "/home/.config/pebblepark/settings.txt"; }
  static void write(const std::string& path, const std::string& text) {
    fs::create_directories(fs::path(path).parent_path());
    std::ofstream(path, std::ios::binary) << text;
  }
  static std::string read(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
  }

  std::unique_ptr<ScopedEnv> home_, config_, data_;
};

TEST_F(UserSettingsTest, AFirstRunUsesTheConfigFolderAndCreatesIt) {
  eng::Files files;
  EXPECT_EQ(files.userSettingsFile(), newFile());
  EXPECT_TRUE(fs::is_directory(root_ + "/home/.config/pebblepark"));
  EXPECT_FALSE(fs::exists(root_ + "/home/.local/share/pebblepark/settings.txt"));
}

TEST_F(UserSettingsTest, XdgConfigHomeIsFollowedWhenAbsoluteAndIgnoredWhenRelative) {
  {
    ScopedEnv config("XDG_CONFIG_HOME", root_ + "/cfg");
    EXPECT_EQ(eng::Files().userSettingsFile(), root_ + "/cfg/pebblepark/settings.txt");
  }
  ScopedEnv config("XDG_CONFIG_HOME", "relative/cfg");
  EXPECT_EQ(eng::Files().userSettingsFile(), newFile());
}

TEST_F(UserSettingsTest, AnOldFileMovesOnceWithItsContent) {
  write(oldFile(), "old settings");
  EXPECT_EQ(eng::Files().userSettingsFile(), newFile());
  EXPECT_EQ(read(newFile()), "old settings");
  EXPECT_FALSE(fs::exists(oldFile()));
  // Later runs find it in its new place; a file that reappears at the old place (an
  // older version run since) is left alone and never replaces it.
  write(oldFile(), "from an older version");
  EXPECT_EQ(eng::Files().userSettingsFile(), newFile());
  EXPECT_EQ(read(newFile()), "old settings");
  EXPECT_EQ(read(oldFile()), "from an older version");
}

TEST_F(UserSettingsTest, TheOldPlaceFollowsXdgDataHome) {
  ScopedEnv data("XDG_DATA_HOME", root_ + "/data");
  write(root_ + "/data/pebblepark/settings.txt", "from data home");
  EXPECT_EQ(eng::Files().userSettingsFile(), newFile());
  EXPECT_EQ(read(newFile()), "from data home");
}

TEST_F(UserSettingsTest, WhenTheMoveFailsTheOldFileStaysAndIsUsed) {
  write(oldFile(), "keep me");
  std::ofstream(root_ + "/home/.config") << "a file where the config folder should be";
  testing::internal::CaptureStderr();
  EXPECT_EQ(eng::Files().userSettingsFile(), oldFile());
  const std::string err = testing::internal::GetCapturedStderr();
  EXPECT_NE(err.find("cannot move the settings"), std::string::npos) << err;
  EXPECT_EQ(read(oldFile()), "keep me");
}

TEST_F(UserSettingsTest, WithoutAHomeTheWritableDirectoryKeepsThem) {
  ScopedEnv noHome("HOME", std::nullopt);
  eng::Files files;
  files.setWritableDir(root_ + "/w");
  EXPECT_EQ(files.userSettingsFile(), root_ + "/w/settings.txt");
}

}  // namespace
