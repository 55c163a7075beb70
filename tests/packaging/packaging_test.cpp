// What a family and a packager get: `cmake --install` to a temporary prefix, the
// installed program run headless from another folder (and after its prefix moved) with
// no asset flag, the desktop entry and AppStream data through their validators, and the
// Debian package's files and dependencies.

#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string>
#include <vector>

#include "shell.hpp"

namespace pp {
namespace {

namespace fs = std::filesystem;
using testing::quoted;
using testing::runShell;

constexpr const char* kAppId = "org.pebblepark.playtime";
constexpr int kIconSizes[] = {16, 24, 32, 48, 64, 128, 256};

std::string readFile(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

// Every file an install puts under the prefix (beside the assets), relative to it.
std::vector<std::string> expectedFiles() {
  std::vector<std::string> files = {
      "bin/pebblepark",
      "share/pebblepark/music.mp3",
      "share/pebblepark/NOTICE",
      "share/pebblepark/MANIFEST.txt",
      std::string("share/applications/") + kAppId + ".desktop",
      std::string("share/metainfo/") + kAppId + ".metainfo.xml",
      std::string("share/icons/hicolor/scalable/apps/") + kAppId + ".svg",
      "share/man/man6/pebblepark.6.gz",
      "share/doc/pebblepark/LICENSE",
      "share/doc/pebblepark/NOTICE",
      "share/doc/pebblepark/copyright",
  };
  for (int size : kIconSizes) {
    const std::string side = std::to_string(size);
    files.push_back("share/icons/hicolor/" + side + "x" + side + "/apps/" + kAppId + ".png");
  }
  return files;
}

class Packaging : public ::testing::Test {
 protected:
  Packaging() {
    std::string templ = (fs::temp_directory_path() / "pebblepark-pkg-XXXXXX").string();
    dir = mkdtemp(templ.data()) ? fs::path(templ) : fs::path();
  }
  ~Packaging() override {
    std::error_code ec;
    fs::remove_all(dir, ec);
  }

  // Runs the program under `prefix` headless for four seconds from a folder of its
  // own, with PEBBLEPARK_ASSETS unset so only its own place can give it assets.
  testing::ShellResult runInstalled(const fs::path& program) {
    fs::create_directories(dir / "elsewhere");
    return runShell("cd " + quoted((dir / "elsewhere").string()) + " && env -u PEBBLEPARK_ASSETS " +
                    quoted(program.string()) + " --headless --trace --seconds 4 2>" +
                    quoted((dir / "err.txt").string()));
  }
  void expectPlays(const fs::path& program) {
    const auto r = runInstalled(program);
    EXPECT_EQ(r.status, 0) << readFile(dir / "err.txt");
    EXPECT_NE(r.out.find("3.000 scene MainScreen\n"), std::string::npos) << r.out;
    EXPECT_NE(r.out.find("4.000 exit 0\n"), std::string::npos) << r.out;
    EXPECT_EQ(readFile(dir / "err.txt"), "");  // no missing picture, sound or font
  }

  fs::path dir;
};

TEST_F(Packaging, InstallPutsEverythingUnderThePrefixAndTheProgramFindsItsOwnAssets) {
  const fs::path prefix = dir / "prefix";
  const auto install = runShell(quoted(PP_CMAKE) + " --install " + quoted(PP_BUILD_DIR) +
                                " --strip --prefix " + quoted(prefix.string()) + " >/dev/null");
  ASSERT_EQ(install.status, 0);
  for (const std::string& file : expectedFiles())
    EXPECT_TRUE(fs::is_regular_file(prefix / file)) << file;
  // Every asset the app uses is there, not only the music.
  std::istringstream manifest(readFile(prefix / "share/pebblepark/MANIFEST.txt"));
  int assets = 0;
  for (std::string name; std::getline(manifest, name); ++assets)
    EXPECT_TRUE(fs::is_regular_file(prefix / "share/pebblepark" / name)) << name;
  EXPECT_GT(assets, 200);

  // No path of the machine that built it is in the program: surely not the asset
  // folder's, and none at all unless the sanitizers' own reports name source files.
  const std::string binary = readFile(prefix / "bin/pebblepark");
  EXPECT_EQ(binary.find(PP_SOURCE_DIR "/assets"), std::string::npos);
  EXPECT_EQ(binary.find(PP_BUILD_DIR), std::string::npos);
#ifndef PP_SANITIZED
  EXPECT_EQ(binary.find(PP_SOURCE_DIR), std::string::npos);
#endif

  expectPlays(prefix / "bin/pebblepark");
  // Any prefix: the same tree moved elsewhere still plays.
  fs::rename(prefix, dir / "moved");
  expectPlays(dir / "moved/bin/pebblepark");

  // The desktop entry and the AppStream data pass their validators as installed.
  const fs::path share = dir / "moved/share";
  EXPECT_EQ(runShell("desktop-file-validate " +
                     quoted((share / "applications" / (std::string(kAppId) + ".desktop")).string()))
                .status,
            0)
      << "desktop-file-validate (desktop-file-utils) must pass";
  EXPECT_EQ(
      runShell("appstreamcli validate --no-net --pedantic " +
               quoted((share / "metainfo" / (std::string(kAppId) + ".metainfo.xml")).string()))
          .status,
      0)
      << "appstreamcli validate (appstream) must pass";
}

TEST_F(Packaging, TheDebianPackageHoldsTheInstallAndNeedsOnlyRuntimeLibraries) {
  const auto pack = runShell("cd " + quoted(PP_BUILD_DIR) + " && " + quoted(PP_CPACK) +
                             " -G DEB -B " + quoted(dir.string()) + " >/dev/null");
  ASSERT_EQ(pack.status, 0);
  fs::path deb;
  for (const auto& e : fs::directory_iterator(dir))
    if (e.path().extension() == ".deb") deb = e.path();
  ASSERT_FALSE(deb.empty()) << "cpack made no .deb";

  const auto fields = runShell("dpkg-deb -f " + quoted(deb.string()) + " Package Depends");
  ASSERT_EQ(fields.status, 0);
  EXPECT_NE(fields.out.find("Package: pebblepark\n"), std::string::npos) << fields.out;
  const auto at = fields.out.find("Depends: ");
  ASSERT_NE(at, std::string::npos) << fields.out;
  const std::string depends = fields.out.substr(at);
  for (const char* library : {"libsdl2-2.0-0", "libsdl2-image-2.0-0", "libsdl2-mixer-2.0-0",
                              "libsdl2-ttf-2.0-0", "libstdc++6", "libc6"})
    EXPECT_NE(depends.find(library), std::string::npos) << library << " in " << depends;
  for (const char* buildOnly : {"-dev", "jdk", "java", "gtest", "benchmark", "cmake"})
    EXPECT_EQ(depends.find(buildOnly), std::string::npos) << buildOnly << " in " << depends;

  const auto listing = runShell("dpkg-deb -c " + quoted(deb.string()));
  ASSERT_EQ(listing.status, 0);
  for (const std::string& file : expectedFiles())
    EXPECT_NE(listing.out.find(" ./usr/" + file + "\n"), std::string::npos) << file;

  // Unpacked anywhere, the packaged program plays with its packaged assets.
  const fs::path root = dir / "root";
  ASSERT_EQ(runShell("dpkg-deb -x " + quoted(deb.string()) + " " + quoted(root.string())).status,
            0);
  expectPlays(root / "usr/bin/pebblepark");
}

}  // namespace
}  // namespace pp
