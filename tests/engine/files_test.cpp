#include "engine/files.hpp"

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <ostream>
#include <string>

namespace {

namespace fs = std::filesystem;

// Sets (or unsets, with nullopt) an environment variable for one scope.
class ScopedEnv {
 public:
  ScopedEnv(const char* name, std::optional<std::string> value) : name_(name) {
    if (const char* old = std::getenv(name)) old_ = old;
    if (value) {
      setenv(name, value->c_str(), 1);
    } else {
      unsetenv(name);
    }
  }
  ~ScopedEnv() {
    if (old_) {
      setenv(name_, old_->c_str(), 1);
    } else {
      unsetenv(name_);
    }
  }
  ScopedEnv(const ScopedEnv&) = delete;
  ScopedEnv& operator=(const ScopedEnv&) = delete;

 private:
  const char* name_;
  std::optional<std::string> old_;
};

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

}  // namespace
