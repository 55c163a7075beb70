// The word catalogues: reading PO files (continued strings, escapes, contexts, plural and
// fuzzy entries, and the faults that make a file unreadable), the languages the
// environment asks for the way gettext reads it, matching them to the catalogues there
// are, and looking texts up in the language in use.

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <map>
#include <string>
#include <vector>

#include "engine/translations.hpp"

namespace eng {
namespace {

Messages parsed(const std::string& text) {
  std::string error;
  const std::optional<Messages> m = parsePo(text, error);
  EXPECT_TRUE(m) << error;
  return m.value_or(Messages{});
}

TEST(PoFile, ReadsEntriesAsGettextDoes) {
  const Messages m = parsed(R"(# a translator's comment
msgid ""
msgstr ""
"Language: de\n"
"Content-Type: text/plain; charset=UTF-8\n"

#. TRANSLATORS: a note
#: screens/a.cpp
msgid "Stay"
msgstr "Bleiben"

msgid ""
"Leave "
"this game?"
msgstr "Dieses Spiel "
"verlassen?"

msgid "tab\there \"quoted\" back\\slash"
msgstr "Tab\tda „zitiert“ \\"

msgctxt "digit"
msgid "one"
msgstr "eins"

msgid "one"
msgstr "ein"

#, fuzzy
msgid "Quit"
msgstr "Beenden?"

#, c-format
msgid "%s min"
msgstr "%s Min."

msgid "untranslated"
msgstr ""

msgid "%s picture"
msgid_plural "%s pictures"
msgstr[0] "%s Bild"
msgstr[1] "%s Bilder"

#~ msgid "obsolete"
#~ msgstr "veraltet"
)");
  const std::map<std::string, std::string> want = {
      {"Stay", "Bleiben"},
      {"Leave this game?", "Dieses Spiel verlassen?"},
      {"tab\there \"quoted\" back\\slash", "Tab\tda „zitiert“ \\"},
      {std::string("digit") + '\4' + "one", "eins"},
      {"one", "ein"},
      {"%s min", "%s Min."},
      {"%s picture", "%s Bild"},
  };
  EXPECT_EQ(m, want);
}

TEST(PoFile, AFileThatIsNotAPoFileIsRefusedWithItsLine) {
  struct Case {
    const char* text;
    const char* error;
  };
  const Case cases[] = {
      {"msgid \"a\"\nmsgstr \"b\"\nmsgid \"a\"\nmsgstr \"c\"\n", "3: the English text \"a\" twice"},
      {"msgid \"a\"\n\nmsgid \"b\"\nmsgstr \"c\"\n", "1: an English text without a translation"},
      {"msgstr \"b\"\n", "1: a translation without its English text"},
      {"msgid \"a\nmsgstr \"b\"\n", "1: not a quoted string"},
      {"msgid \"a\\q\"\nmsgstr \"b\"\n", "1: not a quoted string"},
      {"msgid \"a\"\nmsgstr \"b\"\n\"more\" \"two\"\n", "3: not a quoted string"},
      {"\"stray\"\n", "1: a string outside an entry"},
      {"msgid \"a\"\nmsgtxt \"b\"\n", "2: unknown keyword msgtxt"},
      {"msgid\n", "1: a keyword without a string"},
      {"msgctxt \"c\"\n", "1: a context without its English text"},
  };
  for (const Case& c : cases) {
    std::string error;
    EXPECT_FALSE(parsePo(c.text, error)) << c.text;
    EXPECT_EQ(error, c.error) << c.text;
  }
}

TEST(Languages, NamesAreCutToLanguageAndRegion) {
  const std::pair<const char*, const char*> cases[] = {
      {"de", "de"},
      {"de_AT.UTF-8@euro", "de_AT"},
      {"pt-br", "pt_BR"},
      {"PT_br.utf8", "pt_BR"},
      {"es_419", "es_419"},
      {"sr@latin", "sr"},
      {"fil_PH", "fil_PH"},
      {"C", ""},
      {"", ""},
      {"x", ""},
      {"english", ""},
      {"de_", ""},
      {"../de", ""},
      {"de_A-T", ""},
  };
  for (auto [name, want] : cases) EXPECT_EQ(normaliseLanguage(name), want) << name;
}

TEST(Languages, TheEnvironmentIsReadAsGettextReadsIt) {
  using Env = std::map<std::string, std::string>;
  struct Case {
    Env env;
    std::vector<std::string> wanted;
  };
  const Case cases[] = {
      {{}, {}},
      {{{"LANG", "C"}}, {}},
      {{{"LANG", "C.UTF-8"}, {"LANGUAGE", "de"}}, {}},  // a C locale ignores LANGUAGE
      {{{"LANG", "POSIX"}}, {}},
      {{{"LANG", "ru_RU.UTF-8"}}, {"ru_RU"}},
      {{{"LANG", "ru_RU.UTF-8"}, {"LC_MESSAGES", "uk_UA.UTF-8"}}, {"uk_UA"}},
      {{{"LANG", "ru_RU.UTF-8"}, {"LC_MESSAGES", "uk_UA"}, {"LC_ALL", "fr_FR"}}, {"fr_FR"}},
      {{{"LC_ALL", "C"}, {"LANG", "de_DE"}}, {}},
      {{{"LC_ALL", ""}, {"LANG", "de_DE"}}, {"de_DE"}},  // set but empty counts as unset
      {{{"LANG", "en_GB.UTF-8"}, {"LANGUAGE", "pt_BR:pt:en"}}, {"pt_BR", "pt", "en", "en_GB"}},
      {{{"LANG", "de_DE"}, {"LANGUAGE", ":bad name::el:de_DE"}}, {"el", "de_DE"}},
  };
  for (const Case& c : cases) {
    const auto lookup = [&](const char* name) -> const char* {
      const auto it = c.env.find(name);
      return it == c.env.end() ? nullptr : it->second.c_str();
    };
    std::string shown;
    for (const auto& [k, v] : c.env) shown += k + "=" + v + " ";
    EXPECT_EQ(environmentLanguages(lookup), c.wanted) << shown;
  }
}

TEST(Languages, TheFirstWantedLanguageWithACatalogueWins) {
  const std::vector<std::string> there = {"de", "en", "pt", "pt_BR", "uk"};
  struct Case {
    std::vector<std::string> wanted;
    const char* chosen;
  };
  const Case cases[] = {
      {{}, "en"},
      {{"ja_JP"}, "en"},
      {{"de_AT"}, "de"},
      {{"pt_BR"}, "pt_BR"},
      {{"pt_PT"}, "pt"},
      {{"ja", "uk_UA", "de"}, "uk"},
      {{"en_GB", "de"}, "en"},  // English is always there: it is the texts themselves
  };
  for (const Case& c : cases) EXPECT_EQ(matchLanguage(c.wanted, there), c.chosen);
}

class TranslationsIn : public ::testing::Test {
 protected:
  void SetUp() override {
    dir = std::filesystem::temp_directory_path() /
          ("pp-translations-" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()) +
           "-" + ::testing::UnitTest::GetInstance()->current_test_info()->name());
    std::filesystem::remove_all(dir);
    std::filesystem::create_directories(dir);
  }
  void TearDown() override { std::filesystem::remove_all(dir); }
  void write(const std::string& name, const std::string& text) {
    std::ofstream(dir / name, std::ios::binary) << text;
  }
  std::filesystem::path dir;
};

TEST_F(TranslationsIn, AFolderOfCataloguesLooksTextsUpInTheLanguageInUse) {
  write("de.po", "msgid \"Stay\"\nmsgstr \"Bleiben\"\n");
  write("pt_BR.po", "msgid \"Stay\"\nmsgstr \"Ficar\"\n");
  write("broken.po", "msgid \"Stay\"\n");           // not a language name: not read at all
  write("fr.po", "msgid \"Stay\"\nmsgid \"x\"\n");  // not a PO file: left out
  write("el.txt", "msgid \"Stay\"\nmsgstr \"Μείνε\"\n");
  Translations t;
  t.loadFolder(dir.string());
  EXPECT_EQ(t.languages(), (std::vector<std::string>{"de", "en", "pt_BR"}));
  EXPECT_STREQ(t.text("Stay"), "Stay");
  t.use("de");
  EXPECT_EQ(t.language(), "de");
  EXPECT_STREQ(t.text("Stay"), "Bleiben");
  EXPECT_STREQ(t.text("Leave"), "Leave");  // untranslated: the English text
  EXPECT_EQ(t.textIn("pt_BR", "Stay"), "Ficar");
  EXPECT_EQ(t.textIn("xx", "Stay"), "Stay");
  t.use("fr");  // no catalogue: English
  EXPECT_EQ(t.language(), "en");
  EXPECT_STREQ(t.text("Stay"), "Stay");
  // A catalogue added later does not leave the one in use dangling.
  t.use("de");
  t.add("uk", {{"Stay", "Залишитися"}});
  EXPECT_STREQ(t.text("Stay"), "Bleiben");
}

TEST_F(TranslationsIn, AMissingFolderIsEnglishOnly) {
  Translations t;
  t.loadFolder((dir / "none").string());
  EXPECT_EQ(t.languages(), std::vector<std::string>{"en"});
  EXPECT_TRUE(t.has("en"));
  EXPECT_FALSE(t.has("de"));
}

}  // namespace
}  // namespace eng
