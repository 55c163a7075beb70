#include "app/language.hpp"

#include <cmath>
#include <cstdlib>

#include "engine/files.hpp"
#include "engine/label.hpp"
#include "engine/platform.hpp"
#include "engine/settings.hpp"
#include "engine/translations.hpp"

namespace pp {

namespace {

constexpr const char* kCatalogueFolder = "po";
// Draws the letters of the catalogues that the app's own font lacks (Cyrillic, Greek and
// Latin letters with some marks).
constexpr const char* kFallbackFont = "Comfortaa-Bold.ttf";
// Each catalogue translates this to its language's own name.
// TRANSLATORS: not the word "English" but your language's name in your language
// ("Deutsch", "Français"): the settings screen lists every language by its own name.
constexpr const char* kOwnName = eng::translatable("English");
constexpr int kBase = 27;
constexpr int kPair = kBase * kBase;  // two letters

std::string& override() {
  static std::string code;
  return code;
}

// Letters (a = 1) as the base-27 digits of one number; -1 for anything but a-z.
int lettersValue(const std::string& letters) {
  int n = 0;
  for (char c : letters) {
    if (c < 'a' || c > 'z') return -1;
    n = n * kBase + (c - 'a' + 1);
  }
  return n;
}

std::string valueLetters(int n, int count) {
  std::string out(static_cast<std::size_t>(count), '?');
  for (int i = count - 1; i >= 0; --i, n /= kBase) {
    const int digit = n % kBase;
    if (digit == 0) return {};
    out[static_cast<std::size_t>(i)] = static_cast<char>('a' + digit - 1);
  }
  return n == 0 ? out : std::string{};
}

std::string toLower(std::string s) {
  for (char& c : s) c = static_cast<char>(c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c);
  return s;
}

std::string storedLanguage() {
  const float n = eng::settings().getFloat(kLanguageKey, 0.f);
  const std::string code = languageOfNumber(n);
  return eng::translations().has(code) ? code : std::string{};
}

// A Windows program is seldom started with locale variables: then the user's display
// language ("de-DE"), where the system has one apart from them, is the choice.
std::vector<std::string> displayLanguages() {
  for (const char* name : {"LC_ALL", "LC_MESSAGES", "LANG"})
    if (const char* v = std::getenv(name); v && *v) return {};
  std::string code = eng::normaliseLanguage(eng::platform::displayLanguage());
  if (code.empty()) return {};
  return {code};
}

// The languages the system asks for, most wanted first.
std::vector<std::string> wantedLanguages() {
  std::vector<std::string> wanted = eng::environmentLanguages(std::getenv);
  if (wanted.empty()) wanted = displayLanguages();
  return wanted;
}

}  // namespace

void loadLanguages() {
  eng::translations().clear();
  eng::translations().loadFolder(eng::files().assetPath(kCatalogueFolder));
  eng::setFallbackFonts({kFallbackFont});
}

std::vector<std::string> languageCodes() {
  return eng::translations().languages();
}

std::string languageList() {
  std::string out;
  for (const std::string& code : languageCodes()) out += (out.empty() ? "" : ", ") + code;
  return out;
}

bool setLanguageOverride(const std::string& code) {
  if (!eng::translations().has(code)) return false;
  override() = code;
  return true;
}

void clearLanguageOverride() {
  override().clear();
}

std::string systemLanguage() {
  return eng::matchLanguage(wantedLanguages(), languageCodes());
}

std::string languageChoice() {
  if (!override().empty()) return override();
  if (std::string stored = storedLanguage(); !stored.empty()) return stored;
  return systemLanguage();
}

void applyLanguage() {
  eng::translations().use(languageChoice());
}

void storeLanguage(const std::string& code) {
  const std::optional<float> number = languageNumber(code);
  if (!number || !eng::translations().has(code)) return;
  override().clear();
  eng::settings().setFloat(kLanguageKey, *number);
  eng::settings().flush();
  applyLanguage();
}

std::string languageName(const std::string& code) {
  return eng::translations().textIn(code, kOwnName);
}

std::optional<float> languageNumber(const std::string& code) {
  const std::size_t cut = code.find('_');
  const std::string language = code.substr(0, cut);
  const std::string region = cut == std::string::npos ? "" : toLower(code.substr(cut + 1));
  if (language.size() < 2 || language.size() > 3) return std::nullopt;
  if (cut != std::string::npos && region.size() != 2) return std::nullopt;
  const int l = lettersValue(language), r = region.empty() ? 0 : lettersValue(region);
  if (l < 0 || r < 0) return std::nullopt;
  return static_cast<float>(l * kPair + r);
}

std::string languageOfNumber(float number) {
  if (!(number >= 1.f) || number >= 16777216.f || std::floor(number) != number) return {};
  const int n = static_cast<int>(number);
  const int l = n / kPair, r = n % kPair;
  std::string language = valueLetters(l, l < kPair ? 2 : 3);
  if (language.empty()) return {};
  if (r == 0) return language;
  std::string region = valueLetters(r, 2);
  if (region.empty()) return {};
  for (char& c : region) c = static_cast<char>(c - 'a' + 'A');
  return language + "_" + region;
}

}  // namespace pp
