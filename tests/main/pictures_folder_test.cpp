// Where a run's saved and shared pictures go: a headless run never writes into the
// user's pictures folder unless told to.

#include <gtest/gtest.h>

#include <string>

#include "main/options.hpp"

namespace pp::program {
namespace {

TEST(PicturesFolder, HeadlessRunsKeepThemInTheirDataFolderUnlessAFolderIsGiven) {
  const Parsed plain = parseOptions({"--headless"});
  const Parsed given = parseOptions({"--headless", "--pictures-dir", "/srv/shots"});
  ASSERT_TRUE(plain.options && given.options);
  EXPECT_EQ(picturesFolder(*plain.options, false, "/tmp/pebblepark-x"),
            "/tmp/pebblepark-x/Pictures");
  EXPECT_EQ(picturesFolder(*given.options, false, "/tmp/pebblepark-x"), "/srv/shots");
  // In a window: the given folder, else the desktop's own (empty here).
  EXPECT_EQ(picturesFolder(*given.options, true, ""), "/srv/shots");
  EXPECT_EQ(picturesFolder(*plain.options, true, "/home/a/.local/share/pebblepark"), "");
  EXPECT_FALSE(parseOptions({"--pictures-dir", ""}).options);
  EXPECT_FALSE(parseOptions({"--pictures-dir"}).options);
}

}  // namespace
}  // namespace pp::program
