// The atomic writer replaces only regular files (or makes new ones), writes a link's
// regular file and keeps the link, never follows a link planted for its temporary file,
// and lets two writers of one file never show a reader anything but a whole file.

#include "engine/atomic_file.hpp"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>

#include <atomic>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <thread>
#include <vector>

namespace eng {
namespace {

namespace fs = std::filesystem;

std::string readBytes(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

class AtomicFile : public ::testing::Test {
 protected:
  AtomicFile() {
    std::string templ = (fs::temp_directory_path() / "pp_atomic_XXXXXX").string();
    dir = mkdtemp(templ.data()) ? fs::path(templ) : fs::path();
  }
  ~AtomicFile() override {
    std::error_code ec;
    fs::remove_all(dir, ec);
  }
  std::vector<std::string> names() const {
    std::vector<std::string> found;
    for (const auto& entry : fs::directory_iterator(dir))
      found.push_back(entry.path().filename().string());
    std::sort(found.begin(), found.end());
    return found;
  }
  fs::path dir;
};

TEST_F(AtomicFile, TargetsThatAreNoRegularFileAreRefusedAndLeftAlone) {
  struct Case {
    const char* name;
    fs::file_type type;
    bool (*make)(const fs::path&);
  };
  const Case cases[] = {
      {"fifo", fs::file_type::fifo,
       [](const fs::path& p) { return ::mkfifo(p.c_str(), 0600) == 0; }},
      {"folder", fs::file_type::directory,
       [](const fs::path& p) { return fs::create_directory(p); }},
      {"dangling", fs::file_type::symlink,
       [](const fs::path& p) {
         fs::create_symlink(p.parent_path() / "nothing-here", p);
         return true;
       }},
      // A device like /dev/full (only root may make one).
      {"device", fs::file_type::character,
       [](const fs::path& p) { return ::mknod(p.c_str(), S_IFCHR | 0600, makedev(1, 7)) == 0; }},
  };
  int made = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const fs::path target = dir / c.name;
    if (!c.make(target)) {
      EXPECT_EQ(c.type, fs::file_type::character) << "could not make the fixture";
      continue;
    }
    ++made;
    const std::string problem = writeFileAtomically(target.string(), "bytes");
    EXPECT_NE(problem.find("not writing " + target.string()), std::string::npos) << problem;
    EXPECT_EQ(fs::symlink_status(target).type(), c.type);
  }
  EXPECT_GE(made, 3);
  EXPECT_FALSE(fs::exists(dir / "nothing-here"));
  // Nothing but the fixtures: no temporary file was left.
  EXPECT_EQ(names().size(), static_cast<std::size_t>(made));
}

TEST_F(AtomicFile, ALinkToARegularFileHasThatFileWrittenAndStaysALink) {
  fs::create_directories(dir / "real");
  const fs::path file = dir / "real" / "settings.txt";
  std::ofstream(file) << "old";
  fs::permissions(file, fs::perms::owner_read | fs::perms::owner_write);
  const fs::path link = dir / "settings.txt";
  fs::create_symlink(fs::path("real") / "settings.txt", link);

  EXPECT_EQ(writeFileAtomically(link.string(), "new bytes"), "");
  EXPECT_TRUE(fs::is_symlink(fs::symlink_status(link)));
  EXPECT_EQ(readBytes(file), "new bytes");
  EXPECT_EQ(fs::status(file).permissions() & fs::perms::all,
            fs::perms::owner_read | fs::perms::owner_write);
  EXPECT_EQ(names(), (std::vector<std::string>{"real", "settings.txt"}));
  EXPECT_EQ(std::distance(fs::directory_iterator(dir / "real"), fs::directory_iterator()), 1);
}

TEST_F(AtomicFile, ALinkPlantedUnderTheOldTemporaryNameIsNeverFollowed) {
  const fs::path victim = dir / "victim";
  std::ofstream(victim) << "precious";
  const fs::path target = dir / "settings.txt";
  fs::create_symlink(victim, dir / "settings.txt.tmp");

  EXPECT_EQ(writeFileAtomically(target.string(), "saved"), "");
  EXPECT_EQ(readBytes(victim), "precious");
  EXPECT_EQ(readBytes(target), "saved");
  EXPECT_TRUE(fs::is_symlink(fs::symlink_status(dir / "settings.txt.tmp")));
}

// Two writers of one file (two copies of the app once shared one temporary name, and
// a reader saw half-written files): every read is one writer's whole file.
TEST_F(AtomicFile, TwoWritersNeverShowAReaderAPartFile) {
  const fs::path target = dir / "settings.txt";
  const std::string first(3000, 'a'), second(5000, 'b');
  ASSERT_EQ(writeFileAtomically(target.string(), first, false), "");
  std::atomic<bool> done{false};
  std::atomic<int> failures{0};
  auto writer = [&](const std::string& bytes) {
    for (int i = 0; i < 300; ++i)
      if (!writeFileAtomically(target.string(), bytes, false).empty()) ++failures;
  };
  int reads = 0, torn = 0;
  std::thread a(writer, first), b(writer, second);
  std::thread reader([&] {
    while (!done) {
      const std::string seen = readBytes(target);
      ++reads;
      if (seen != first && seen != second) ++torn;
    }
  });
  a.join();
  b.join();
  done = true;
  reader.join();
  EXPECT_EQ(failures, 0);
  EXPECT_EQ(torn, 0) << "of " << reads << " reads";
  EXPECT_GT(reads, 0);
  EXPECT_EQ(names(), std::vector<std::string>{"settings.txt"});
}

TEST(TemporaryNames, OnlyTheWritersOwnNamesForThatFileCount) {
  const std::string file = "settings.txt";
  EXPECT_TRUE(isTemporaryOf(file, "settings.txt.tmp"));
  EXPECT_TRUE(isTemporaryOf(file, std::string("settings.txt") + kTemporarySuffix + "ab12cd34"));
  for (const char* other : {"settings.txt", "settings.txt.lock", "settings.txt.damaged-1",
                            "settings.txt.tmp-short", "other.txt.tmp", "settings.txt.tmpx"})
    EXPECT_FALSE(isTemporaryOf(file, other)) << other;
}

}  // namespace
}  // namespace eng
