#pragma once
// The app's words in the reader's language. Texts are written in English in the code
// and looked up at run time in gettext catalogues (one PO file per language), so a
// translator works in the format and tools translators know. An English text that a
// catalogue does not translate stays English.

#include <functional>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace eng {

// English text (with its context, if any, before a '\4') → translation.
using Messages = std::map<std::string, std::string>;

// The translated messages of one PO file. Fuzzy and untranslated entries are left out, as
// gettext leaves them out; the header (the empty English text) too. A plural entry keeps
// its first form. Nullopt, with `error` as "LINE: what", when the file is not a PO file.
std::optional<Messages> parsePo(std::string_view text, std::string& error);

// The languages the environment asks for, most wanted first, the way gettext reads it: the
// locale is the first set of LC_ALL, LC_MESSAGES and LANG; "C" or "POSIX" (or none) is
// English, whatever LANGUAGE says; otherwise LANGUAGE's colon-separated list comes first,
// then the locale. Each name is cut to language and region ("de_AT.UTF-8@euro" → "de_AT").
using EnvironmentLookup = std::function<const char*(const char* name)>;
std::vector<std::string> environmentLanguages(const EnvironmentLookup& getenv);
// "pt-br", "PT_br.utf8" → "pt_BR"; empty for something that is not a language name.
std::string normaliseLanguage(std::string_view name);
// The first wanted language that there is a catalogue for; a regional one ("pt_BR") falls
// back to its language ("pt"). English when none matches.
std::string matchLanguage(const std::vector<std::string>& wanted,
                          const std::vector<std::string>& available);

inline constexpr const char* kEnglish = "en";

class Translations {
 public:
  // Reads every LANGUAGE.po in `dir`; a file that cannot be read or parsed is left out
  // with a warning. English is always there: it is the texts themselves.
  void loadFolder(const std::string& dir);
  void add(const std::string& language, Messages messages);
  void clear();

  // Every language there is, sorted, English included.
  std::vector<std::string> languages() const;
  bool has(const std::string& language) const;

  // The language texts are looked up in from now on; an unknown one is English.
  void use(const std::string& language);
  const std::string& language() const { return current_; }

  // `english` in the language in use (itself when untranslated); the pointer lives as
  // long as the catalogues.
  const char* text(const char* english) const;
  std::string textIn(const std::string& language, const std::string& english) const;

 private:
  std::map<std::string, Messages> catalogues_;
  std::string current_ = kEnglish;
  const Messages* inUse_ = nullptr;
};

// The process-wide instance.
Translations& translations();

// The text in the language in use.
inline const char* tr(const char* english) {
  return translations().text(english);
}
// Marks an English text for the translators' template where it is written down (a
// table), to be looked up with tr() where it is shown.
constexpr const char* translatable(const char* english) {
  return english;
}

}  // namespace eng
