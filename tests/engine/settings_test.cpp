#include "engine/settings.hpp"

#include "engine/backend/headless.hpp"

#include <gtest/gtest.h>
#include <sys/resource.h>
#include <unistd.h>

#include <csignal>

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <limits>
#include <optional>
#include <ostream>
#include <string>
#include <variant>
#include <vector>

namespace {

namespace fs = std::filesystem;

int countOf(const std::string& text, const std::string& what) {
  int count = 0;
  for (auto at = text.find(what); at != std::string::npos; at = text.find(what, at + 1)) ++count;
  return count;
}

std::string readBytes(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

void writeBytes(const std::string& path, const std::string& bytes) {
  std::ofstream(path, std::ios::binary) << bytes;
}

class SettingsTest : public testing::Test {
 protected:
  void SetUp() override {
    const auto* info = testing::UnitTest::GetInstance()->current_test_info();
    std::string name = std::string(info->test_suite_name()) + "_" + info->name();
    for (char& c : name) c = (c == '/') ? '_' : c;
    dir_ = testing::TempDir() + "pp_settings_" + std::to_string(getpid()) + "_" + name + "/";
    fs::remove_all(dir_);
    fs::create_directories(dir_);
    path_ = dir_ + "settings.txt";
  }
  void TearDown() override { fs::remove_all(dir_); }

  std::vector<std::string> filesInDir() const {
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(dir_)) {
      names.push_back(entry.path().filename().string());
    }
    return names;
  }

  std::string dir_;
  std::string path_;
};

// ---- round trip ----

struct StoredValue {
  std::string key;
  std::variant<bool, float> value;
};

std::uint32_t bitsOf(float value) {
  return std::bit_cast<std::uint32_t>(value);
}

TEST_F(SettingsTest, EveryValueReadsBackExactlyThroughTheFile) {
  const std::vector<StoredValue> values = {
      {"AdScaleRatio", 1.f},
      {"isAdLoaded", false},
      {"FullScreenAdStatus", true},
      {"third", 0.1f},
      {"smallestNormal", 1.17549435e-38f},
      {"denormal", std::numeric_limits<float>::denorm_min()},
      {"max", std::numeric_limits<float>::max()},
      {"negativeZero", -0.f},
      {"infinity", -std::numeric_limits<float>::infinity()},
      {"key with = and % and\nnewline", 0.75f},
      {"", true},
      {"\xC3\xBC"
       "nicode\x7F",
       -2.5f},
  };
  eng::Settings writer;
  writer.setFile(path_);
  for (const auto& [key, value] : values) {
    if (const bool* flag = std::get_if<bool>(&value)) {
      writer.setBool(key, *flag);
    } else {
      writer.setFloat(key, std::get<float>(value));
    }
  }
  ASSERT_TRUE(writer.flush());

  eng::Settings reader;
  reader.setFile(path_);

  for (const auto& [key, value] : values) {
    SCOPED_TRACE(key);
    ASSERT_TRUE(reader.has(key));
    if (const bool* flag = std::get_if<bool>(&value)) {
      EXPECT_EQ(reader.getBool(key, !*flag), *flag);
    } else {
      EXPECT_EQ(bitsOf(reader.getFloat(key, 123.f)), bitsOf(std::get<float>(value)));
    }
  }
}

TEST_F(SettingsTest, NanSurvivesTheFile) {
  eng::Settings writer;
  writer.setFile(path_);
  writer.setFloat("nan", std::numeric_limits<float>::quiet_NaN());
  ASSERT_TRUE(writer.flush());

  eng::Settings reader;
  reader.setFile(path_);

  EXPECT_TRUE(std::isnan(reader.getFloat("nan", 1.f)));
}

TEST_F(SettingsTest, AbsentKeyOrOtherTypeGivesTheFallback) {
  eng::Settings settings;
  settings.setBool("flag", true);
  settings.setFloat("ratio", 0.5f);

  EXPECT_FALSE(settings.has("missing"));
  EXPECT_TRUE(settings.getBool("missing", true));
  EXPECT_EQ(settings.getFloat("missing", 7.f), 7.f);
  EXPECT_EQ(settings.getFloat("flag", 7.f), 7.f);
  EXPECT_FALSE(settings.getBool("ratio", false));
  EXPECT_EQ(settings.getFloat("missing"), 0.f);
  EXPECT_FALSE(settings.getBool("missing"));

  settings.setFloat("flag", 2.f);  // a set replaces the key whatever its type was
  EXPECT_EQ(settings.getFloat("flag"), 2.f);
  EXPECT_FALSE(settings.getBool("flag", false));
}

TEST_F(SettingsTest, SetFileReplacesWhatWasInMemory) {
  eng::Settings writer;
  writer.setFile(path_);
  writer.setBool("stored", true);
  ASSERT_TRUE(writer.flush());

  eng::Settings settings;
  settings.setBool("onlyInMemory", true);
  settings.setFile(path_);

  EXPECT_TRUE(settings.getBool("stored"));
  EXPECT_FALSE(settings.has("onlyInMemory"));
}

TEST_F(SettingsTest, KeysAreListedSortedAndClearEmptiesTheFileOnlyAtTheNextFlush) {
  eng::Settings settings;
  settings.setFile(path_);
  settings.setFloat("b", 2.f);
  settings.setBool("a", true);
  settings.setFloat("c key", 3.f);
  EXPECT_EQ(settings.keys(), (std::vector<std::string>{"a", "b", "c key"}));
  ASSERT_TRUE(settings.flush());

  settings.clear();
  EXPECT_TRUE(settings.keys().empty());
  eng::Settings before;
  before.setFile(path_);
  EXPECT_EQ(before.keys().size(), 3u);
  ASSERT_TRUE(settings.flush());
  eng::Settings after;
  after.setFile(path_);
  EXPECT_TRUE(after.keys().empty());
  EXPECT_FALSE(fs::exists(path_ + ".damaged-1"));
}

// ---- atomic flush ----

TEST_F(SettingsTest, FlushLeavesOnlyTheSettingsFile) {
  eng::Settings settings;
  settings.setFile(path_);
  settings.setFloat("AdScaleRatio", 1.f);
  ASSERT_TRUE(settings.flush());
  settings.setFloat("AdScaleRatio", 0.8f);
  ASSERT_TRUE(settings.flush());

  EXPECT_EQ(filesInDir(), std::vector<std::string>{"settings.txt"});
  eng::Settings reader;
  reader.setFile(path_);
  EXPECT_EQ(reader.getFloat("AdScaleRatio"), 0.8f);
}

// A throw-away folder skips the wait for the disk, never the atomic replace.
TEST_F(SettingsTest, NonDurableFlushStillReplacesTheFileWhole) {
  eng::Settings settings;
  settings.setDurable(false);
  settings.setFile(path_);
  settings.setBool("isAdLoaded", true);
  ASSERT_TRUE(settings.flush());
  settings.setBool("isAdLoaded", false);
  ASSERT_TRUE(settings.flush());
  EXPECT_EQ(filesInDir(), std::vector<std::string>{"settings.txt"});
  eng::Settings reader;
  reader.setFile(path_);
  EXPECT_FALSE(reader.getBool("isAdLoaded", true));
}

TEST_F(SettingsTest, OnlyAHeadlessRunsOwnTemporaryFolderIsNotSynced) {
  {
    eng::Headless throwaway;
    EXPECT_FALSE(eng::settings().durable());
  }
  EXPECT_TRUE(eng::settings().durable()) << "back to normal after the run";
  eng::Headless::Options given;
  given.dataDir = dir_;
  eng::Headless kept(given);
  EXPECT_TRUE(eng::settings().durable());
}

TEST_F(SettingsTest, FailedWriteLeavesTheOldFileIntactAndKeepsValues) {
  eng::Settings settings;
  settings.setFile(path_);
  settings.setFloat("AdScaleRatio", 1.f);
  ASSERT_TRUE(settings.flush());
  const std::string before = readBytes(path_);
  // A file-size limit below the file's size: the write fails even for root (with EFBIG,
  // instead of the signal the limit otherwise sends).
  rlimit saved{};
  ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &saved), 0);
  void (*previous)(int) = std::signal(SIGXFSZ, SIG_IGN);
  rlimit tight = saved;
  tight.rlim_cur = 8;
  ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &tight), 0);

  settings.setFloat("AdScaleRatio", 0.5f);
  bool written = settings.flush();
  setrlimit(RLIMIT_FSIZE, &saved);
  std::signal(SIGXFSZ, previous);

  EXPECT_FALSE(written);
  EXPECT_EQ(readBytes(path_), before);
  EXPECT_EQ(settings.getFloat("AdScaleRatio"), 0.5f);
  EXPECT_EQ(filesInDir(), std::vector<std::string>{"settings.txt"}) << "no temporary file left";

  EXPECT_TRUE(settings.flush());
  eng::Settings reader;
  reader.setFile(path_);
  EXPECT_EQ(reader.getFloat("AdScaleRatio"), 0.5f);
}

// ---- one owner ----

TEST_F(SettingsTest, TheFirstStoreToClaimTheFolderOwnsItAndASecondNeverWrites) {
  eng::Settings first;
  first.setFile(path_);
  ASSERT_EQ(first.claimFolder(), eng::Settings::Claim::Owned) << first.claimProblem();
  first.setFloat("AdScaleRatio", 0.75f);
  ASSERT_TRUE(first.flush());
  const std::string saved = readBytes(path_);

  eng::Settings second;
  second.setFile(path_);
  EXPECT_EQ(second.claimFolder(), eng::Settings::Claim::InUse);
  EXPECT_EQ(second.getFloat("AdScaleRatio"), 0.75f) << "it still reads what is stored";
  second.setFloat("AdScaleRatio", 0.5f);
  testing::internal::CaptureStderr();
  EXPECT_FALSE(second.flush());
  EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
  EXPECT_EQ(readBytes(path_), saved);

  // Once the owner lets go, the next claim owns it.
  first.setFile(dir_ + "elsewhere.txt");
  eng::Settings third;
  third.setFile(path_);
  EXPECT_EQ(third.claimFolder(), eng::Settings::Claim::Owned);
  EXPECT_TRUE(third.flush());
}

TEST_F(SettingsTest, TheOwnerRemovesTemporaryFilesAKilledCopyLeft) {
  eng::Settings owner;
  owner.setFloat("AdScaleRatio", 1.f);
  owner.setFile(path_);
  ASSERT_TRUE(owner.flush());
  writeBytes(dir_ + "victim", "not ours");
  fs::create_symlink(dir_ + "victim", path_ + ".tmp");
  writeBytes(path_ + ".tmp-ab12cd34", "half a save");
  writeBytes(dir_ + "notes.txt.tmp", "another program's");
  eng::Settings reader;  // a store that does not own the folder touches nothing
  reader.setFile(path_);
  EXPECT_EQ(filesInDir().size(), 5u);

  ASSERT_EQ(owner.claimFolder(), eng::Settings::Claim::Owned);
  std::vector<std::string> left = filesInDir();
  std::sort(left.begin(), left.end());
  EXPECT_EQ(left, (std::vector<std::string>{"notes.txt.tmp", "settings.txt", "settings.txt.lock",
                                            "victim"}));
  EXPECT_EQ(readBytes(dir_ + "victim"), "not ours");
}

TEST_F(SettingsTest, ASettingsFileThatIsALinkStaysALinkAndItsTargetIsWritten) {
  fs::create_directories(dir_ + "kept");
  eng::Settings original;
  original.setFile(dir_ + "kept/settings.txt");
  original.setFloat("AdScaleRatio", 0.25f);
  ASSERT_TRUE(original.flush());
  fs::create_symlink("kept/settings.txt", path_);
  writeBytes(dir_ + "kept/settings.txt.tmp-ab12cd34", "half a save, beside the target");

  eng::Settings linked;
  linked.setFile(path_);
  EXPECT_EQ(linked.getFloat("AdScaleRatio"), 0.25f);
  ASSERT_EQ(linked.claimFolder(), eng::Settings::Claim::Owned) << linked.claimProblem();
  EXPECT_FALSE(fs::exists(dir_ + "kept/settings.txt.tmp-ab12cd34"));
  linked.setFloat("AdScaleRatio", 0.5f);
  ASSERT_TRUE(linked.flush());
  EXPECT_TRUE(fs::is_symlink(fs::symlink_status(path_)));
  // A store given the target itself shares the link's lock, so it never writes.
  eng::Settings direct;
  direct.setFile(dir_ + "kept/settings.txt");
  EXPECT_EQ(direct.getFloat("AdScaleRatio"), 0.5f);
  EXPECT_EQ(direct.claimFolder(), eng::Settings::Claim::InUse);
}

TEST_F(SettingsTest, UnwritableDirectoryWarnsOnceAndKeepsValues) {
  writeBytes(dir_ + "blocker", "a file, not a directory");
  eng::Settings settings;
  settings.setFile(dir_ + "blocker/settings.txt");

  testing::internal::CaptureStderr();
  settings.setBool("isAdLoaded", true);
  bool first = settings.flush();
  settings.setFloat("AdScaleRatio", 0.9f);
  bool second = settings.flush();
  bool third = settings.flush();
  std::string errors = testing::internal::GetCapturedStderr();

  EXPECT_FALSE(first);
  EXPECT_FALSE(second);
  EXPECT_FALSE(third);
  EXPECT_EQ(countOf(errors, "warning"), 1) << errors;
  EXPECT_TRUE(settings.getBool("isAdLoaded"));
  EXPECT_EQ(settings.getFloat("AdScaleRatio"), 0.9f);
}

TEST_F(SettingsTest, WithoutAFileFlushWritesNothing) {
  eng::Settings settings;
  settings.setBool("isAdLoaded", true);

  EXPECT_FALSE(settings.flush());
  EXPECT_TRUE(settings.getBool("isAdLoaded"));
}

// ---- damaged files ----

struct DamageCase {
  const char* name;
  // From a valid file's bytes to what is on disk; nullopt: no file at all.
  std::function<std::optional<std::string>(const std::string&)> damage;
};

std::string replaced(std::string text, const std::string& from, const std::string& to) {
  auto at = text.find(from);
  if (at != std::string::npos) text.replace(at, from.size(), to);
  return text;
}

std::string garbage() {
  std::string bytes;
  for (int i = 0; i < 1024; ++i) bytes.push_back(static_cast<char>((i * 37 + 11) & 0xFF));
  return bytes;
}

const DamageCase kDamageCases[] = {
    {"missing", [](const std::string&) { return std::optional<std::string>(); }},
    {"empty", [](const std::string&) { return std::optional<std::string>(""); }},
    {"truncatedMidLine",
     [](const std::string& valid) {
       return std::optional(valid.substr(0, valid.find("float:") + 3));
     }},
    {"truncatedAtLineEnd",
     [](const std::string& valid) { return std::optional(valid.substr(0, valid.find("end "))); }},
    {"truncatedFooter",
     [](const std::string& valid) { return std::optional(valid.substr(0, valid.size() - 4)); }},
    {"binaryGarbage", [](const std::string&) { return std::optional(garbage()); }},
    {"garbageAfterValidFile",
     [](const std::string& valid) { return std::optional(valid + "x=y\n"); }},
    {"wrongHeader",
     [](const std::string& valid) {
       return std::optional(replaced(valid, "pebblepark-settings 1", "pebblepark-settings 2"));
     }},
    {"editedValue",
     [](const std::string& valid) { return std::optional(replaced(valid, "0.25", "0.75")); }},
    {"nulInside",
     [](const std::string& valid) {
       return std::optional(replaced(valid, "isAdLoaded", std::string("isAd\0oaded", 10)));
     }},
};

void PrintTo(const DamageCase& c, std::ostream* os) {
  *os << c.name;
}

class DamagedSettingsFileTest : public SettingsTest,
                                public testing::WithParamInterface<DamageCase> {};

TEST_P(DamagedSettingsFileTest, ReadsAsNoKeysAndIsRepairedByTheNextFlush) {
  eng::Settings writer;
  writer.setFile(path_);
  writer.setBool("isAdLoaded", true);
  writer.setFloat("AdScaleRatio", 0.25f);
  ASSERT_TRUE(writer.flush());
  std::optional<std::string> onDisk = GetParam().damage(readBytes(path_));
  fs::remove(path_);
  if (onDisk) writeBytes(path_, *onDisk);

  eng::Settings settings;
  testing::internal::CaptureStderr();
  settings.setFile(path_);
  std::string errors = testing::internal::GetCapturedStderr();

  EXPECT_FALSE(settings.has("isAdLoaded"));
  EXPECT_FALSE(settings.has("AdScaleRatio"));
  EXPECT_EQ(settings.getFloat("AdScaleRatio", 3.f), 3.f);
  EXPECT_EQ(countOf(errors, "warning"), onDisk ? 1 : 0) << errors;
  // The damaged bytes are kept beside it under a new name, which the warning gives.
  const std::string aside = path_ + ".damaged-1";
  EXPECT_EQ(fs::exists(aside), onDisk.has_value());
  if (onDisk) {
    EXPECT_EQ(readBytes(aside), *onDisk);
    EXPECT_NE(errors.find(aside), std::string::npos) << errors;
  }

  settings.setBool("FullScreenAdStatus", true);
  ASSERT_TRUE(settings.flush());
  eng::Settings reader;
  reader.setFile(path_);
  EXPECT_TRUE(reader.getBool("FullScreenAdStatus"));
  EXPECT_FALSE(reader.has("isAdLoaded"));
}

INSTANTIATE_TEST_SUITE_P(Damage, DamagedSettingsFileTest, testing::ValuesIn(kDamageCases),
                         [](const auto& testCase) { return std::string(testCase.param.name); });

TEST_F(SettingsTest, EachDamagedFileIsKeptUnderItsOwnName) {
  const std::string damaged[] = {"first damage", "second damage", "third damage"};
  for (const std::string& bytes : damaged) {
    writeBytes(path_, bytes);
    eng::Settings settings;
    testing::internal::CaptureStderr();
    settings.setFile(path_);
    testing::internal::GetCapturedStderr();
    settings.setBool("Music", true);
    ASSERT_TRUE(settings.flush());
  }
  for (int n = 1; n <= 3; ++n)
    EXPECT_EQ(readBytes(path_ + ".damaged-" + std::to_string(n)), damaged[n - 1]) << n;
  EXPECT_EQ(filesInDir().size(), 4u);
}

TEST_F(SettingsTest, ADamagedStoreThatCannotBeKeptAsideIsNeverWrittenOver) {
  // A directory where the file should be cannot be moved aside as a file copy.
  fs::create_directories(path_);
  writeBytes(path_ + "/inside", "keep me");
  eng::Settings settings;
  testing::internal::CaptureStderr();
  settings.setFile(path_);
  const std::string errors = testing::internal::GetCapturedStderr();
  EXPECT_NE(errors.find("could not be kept aside"), std::string::npos) << errors;
  settings.setBool("Music", true);
  EXPECT_FALSE(settings.flush());
  EXPECT_TRUE(settings.getBool("Music"));  // still in memory
  EXPECT_EQ(readBytes(path_ + "/inside"), "keep me");
  EXPECT_FALSE(fs::exists(path_ + ".tmp"));
}

// ---- observer ----

struct ObservedCase {
  const char* name;
  std::function<void(eng::Settings&)> set;
  std::string expectedText;
};

const ObservedCase kObservedCases[] = {
    {"tenth", [](eng::Settings& s) { s.setFloat("k", 0.1f); }, "0.1"},
    {"one", [](eng::Settings& s) { s.setFloat("k", 1.f); }, "1"},
    {"smallestNormal", [](eng::Settings& s) { s.setFloat("k", 1.17549435e-38f); }, "1.1754944e-38"},
    {"large", [](eng::Settings& s) { s.setFloat("k", 1e10f); }, "1e+10"},
    {"negative", [](eng::Settings& s) { s.setFloat("k", -0.8f); }, "-0.8"},
    {"true", [](eng::Settings& s) { s.setBool("k", true); }, "true"},
    {"false", [](eng::Settings& s) { s.setBool("k", false); }, "false"},
};

void PrintTo(const ObservedCase& c, std::ostream* os) {
  *os << c.name;
}

class SettingsObserverTest : public testing::TestWithParam<ObservedCase> {};

TEST_P(SettingsObserverTest, SeesKeyAndValueAsText) {
  std::vector<std::pair<std::string, std::string>> seen;
  eng::Settings settings;
  settings.setObserver(
      [&](const std::string& key, const std::string& value) { seen.emplace_back(key, value); });

  GetParam().set(settings);

  ASSERT_EQ(seen.size(), 1u);
  EXPECT_EQ(seen[0].first, "k");
  EXPECT_EQ(seen[0].second, GetParam().expectedText);
}

INSTANTIATE_TEST_SUITE_P(Text, SettingsObserverTest, testing::ValuesIn(kObservedCases),
                         [](const auto& testCase) { return std::string(testCase.param.name); });

}  // namespace
