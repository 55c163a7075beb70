#pragma once
// Which language the parents' words are shown in: a parent's choice on the settings
// screen (stored with the app's settings), or this run's `--settings language=CODE`, else
// the system's (the environment's locale), else English.

#include <optional>
#include <string>
#include <vector>

namespace pp {

// The `--settings` key, and the stored setting's key.
inline constexpr const char* kLanguageKey = "language";

// Reads the catalogues in the asset folder's po/ folder, and lets labels draw the letters
// the app's font lacks in a font that has them.
void loadLanguages();
// Every language there is, sorted ("de", "el", "en", ...), and the same as one line.
std::vector<std::string> languageCodes();
std::string languageList();

// For this run only, over what is stored; false (nothing changes) when there is no such
// language.
bool setLanguageOverride(const std::string& code);
void clearLanguageOverride();

// The language in force now, and the one the system asks for.
std::string languageChoice();
std::string systemLanguage();
// Looks texts up in languageChoice() from now on.
void applyLanguage();
// Stores a parent's choice and applies it; it replaces this run's choice too. An unknown
// language is ignored.
void storeLanguage(const std::string& code);

// A language's name in itself ("Deutsch"), as its catalogue gives it.
std::string languageName(const std::string& code);

// The stored setting is a number (the store keeps numbers and switches): 0 for none, else
// the letters of "ll", "lll", "ll_CC" or "lll_CC" as base-27 digits (a = 1), which stay
// below 2^24 and so are exact in a float. Nothing for a name of another shape.
std::optional<float> languageNumber(const std::string& code);
std::string languageOfNumber(float number);

}  // namespace pp
