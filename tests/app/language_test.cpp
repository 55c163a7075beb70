// Which language the parents' words are in: this run's choice over the stored one over
// the system's over English, a stored choice that no catalogue has read as none, and the
// stored number that names a language.

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <limits>
#include <map>
#include <optional>
#include <string>

#include "app/language.hpp"
#include "engine/settings.hpp"
#include "engine/translations.hpp"

namespace pp {
namespace {

// The locale variables for one test, put back afterwards.
class Locale {
 public:
  explicit Locale(const std::map<std::string, std::string>& env) {
    for (const char* name : kNames) {
      if (const char* v = std::getenv(name)) saved_[name] = v;
      unsetenv(name);
    }
    for (const auto& [name, value] : env) setenv(name.c_str(), value.c_str(), 1);
  }
  ~Locale() {
    for (const char* name : kNames) unsetenv(name);
    for (const auto& [name, value] : saved_) setenv(name.c_str(), value.c_str(), 1);
  }

 private:
  static constexpr const char* kNames[] = {"LC_ALL", "LC_MESSAGES", "LANG", "LANGUAGE"};
  std::map<std::string, std::string> saved_;
};

class LanguageChoice : public ::testing::Test {
 protected:
  void SetUp() override {
    eng::translations().clear();
    for (const char* code : {"de", "pt", "pt_BR", "uk"}) eng::translations().add(code, {});
    eng::settings().setFloat(kLanguageKey, 0);
    clearLanguageOverride();
  }
  void TearDown() override {
    clearLanguageOverride();
    eng::settings().setFloat(kLanguageKey, 0);
    eng::translations().clear();
  }
};

TEST_F(LanguageChoice, TheSystemsLanguageIsTheOneWithACatalogueElseEnglish) {
  const std::pair<std::map<std::string, std::string>, const char*> cases[] = {
      {{}, "en"},
      {{{"LANG", "C"}}, "en"},
      {{{"LANG", "C.UTF-8"}, {"LANGUAGE", "de"}}, "en"},
      {{{"LANG", "de_DE.UTF-8"}}, "de"},
      {{{"LANG", "de_CH.UTF-8"}}, "de"},
      {{{"LANG", "pt_BR.UTF-8"}}, "pt_BR"},
      {{{"LANG", "pt_PT.UTF-8"}}, "pt"},
      {{{"LANG", "ja_JP.UTF-8"}}, "en"},
      {{{"LANG", "de_DE.UTF-8"}, {"LC_MESSAGES", "uk_UA.UTF-8"}}, "uk"},
      {{{"LANG", "de_DE.UTF-8"}, {"LC_ALL", "C"}}, "en"},
      {{{"LANG", "en_US.UTF-8"}, {"LANGUAGE", "ja:uk:de"}}, "uk"},
      {{{"LANG", "de_DE.UTF-8"}, {"LANGUAGE", "en_GB:de"}}, "en"},
  };
  for (const auto& [env, want] : cases) {
    Locale locale(env);
    EXPECT_EQ(systemLanguage(), want);
    EXPECT_EQ(languageChoice(), want);
  }
}

TEST_F(LanguageChoice, ThisRunsChoiceBeatsTheStoredOneWhichBeatsTheSystem) {
  Locale locale(std::map<std::string, std::string>{{"LANG", "de_DE.UTF-8"}});
  storeLanguage("uk");
  EXPECT_EQ(languageChoice(), "uk");
  EXPECT_EQ(eng::translations().language(), "uk");  // applied at once
  EXPECT_TRUE(setLanguageOverride("pt"));
  EXPECT_EQ(languageChoice(), "pt");
  EXPECT_FALSE(setLanguageOverride("xx"));
  EXPECT_FALSE(setLanguageOverride(""));
  EXPECT_EQ(languageChoice(), "pt");
  // A parent's choice replaces this run's too.
  storeLanguage("en");
  EXPECT_EQ(languageChoice(), "en");
  // One there is no catalogue for is ignored.
  storeLanguage("fr");
  EXPECT_EQ(languageChoice(), "en");
  // A stored language whose catalogue has gone, or a number that names none, is none.
  eng::settings().setFloat(kLanguageKey, *languageNumber("fr"));
  EXPECT_EQ(languageChoice(), "de");
  for (float bad : {-3.f, 0.5f, 5.f, 1e9f, std::numeric_limits<float>::quiet_NaN()}) {
    eng::settings().setFloat(kLanguageKey, bad);
    EXPECT_EQ(languageChoice(), "de") << bad;
  }
  eng::settings().setBool(kLanguageKey, true);
  EXPECT_EQ(languageChoice(), "de");
  EXPECT_EQ(languageList(), "de, en, pt, pt_BR, uk");
}

TEST(LanguageNumber, EveryLanguageNameShapeHasItsOwnExactNumber) {
  std::map<float, std::string> seen;
  for (const char* code :
       {"en", "de", "zz", "aa", "fil", "zzz", "pt_BR", "de_AT", "zzz_ZZ", "aa_AA", "el", "uk"}) {
    const std::optional<float> n = languageNumber(code);
    ASSERT_TRUE(n) << code;
    EXPECT_LT(*n, 16777216.f) << code;  // exact in a float, so it is stored as it is
    EXPECT_EQ(languageOfNumber(*n), code);
    EXPECT_TRUE(seen.emplace(*n, code).second) << code << " and " << seen[*n];
  }
  for (const char* bad : {"", "e", "engl", "en_", "en_G", "en_GBR", "es_419", "EN", "d1"})
    EXPECT_FALSE(languageNumber(bad)) << bad;
  for (float n : {0.f, -1.f, 1.f, 27.f, 729.f, 730.f, 2.5f, 2e7f})
    EXPECT_EQ(languageOfNumber(n), "") << n;
}

}  // namespace
}  // namespace pp
