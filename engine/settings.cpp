#include "engine/settings.hpp"

#include <array>
#include <charconv>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string_view>
#include <system_error>
#include <vector>

#include "engine/atomic_file.hpp"
#include "engine/files.hpp"
#include "engine/folder_lock.hpp"
#include "engine/number_text.hpp"
#include "engine/platform.hpp"

namespace eng {
namespace {

constexpr std::string_view kHeader = "pebblepark-settings 1";
constexpr std::string_view kFooterWord = "end ";
constexpr std::string_view kBoolPrefix = "bool:";
constexpr std::string_view kFloatPrefix = "float:";
// Ours holds a handful of keys; anything this big is not a settings file.
constexpr std::uintmax_t kMaxFileBytes = 1 << 20;
constexpr int kMaxDamagedCopies = 1000;

using ValueMap = std::map<std::string, std::variant<bool, float>>;

std::uint64_t fnv1a64(std::string_view bytes) {
  std::uint64_t hash = 14695981039346656037ull;
  for (char c : bytes) {
    hash ^= static_cast<unsigned char>(c);
    hash *= 1099511628211ull;
  }
  return hash;
}

std::string hex16(std::uint64_t value) {
  std::array<char, 17> text{};
  std::snprintf(text.data(), text.size(), "%016llx", static_cast<unsigned long long>(value));
  return std::string(text.data(), 16);
}

bool isPlainKeyChar(unsigned char c) {
  return c >= '!' && c <= '~' && c != '%' && c != '=';
}

std::string encodeKey(std::string_view key) {
  static constexpr char kHex[] = "0123456789ABCDEF";
  std::string out;
  for (char c : key) {
    auto byte = static_cast<unsigned char>(c);
    if (isPlainKeyChar(byte)) {
      out.push_back(c);
    } else {
      out.push_back('%');
      out.push_back(kHex[byte >> 4]);
      out.push_back(kHex[byte & 0xF]);
    }
  }
  return out;
}

std::optional<int> hexDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return std::nullopt;
}

std::optional<std::string> decodeKey(std::string_view text) {
  std::string key;
  for (std::size_t i = 0; i < text.size(); ++i) {
    auto c = static_cast<unsigned char>(text[i]);
    if (isPlainKeyChar(c)) {
      key.push_back(text[i]);
      continue;
    }
    if (c != '%' || i + 2 >= text.size()) return std::nullopt;
    auto high = hexDigit(text[i + 1]);
    auto low = hexDigit(text[i + 2]);
    if (!high || !low) return std::nullopt;
    key.push_back(static_cast<char>(*high * 16 + *low));
    i += 2;
  }
  return key;
}

std::string valueText(const std::variant<bool, float>& value) {
  if (const bool* flag = std::get_if<bool>(&value)) return *flag ? "true" : "false";
  return formatFloat(std::get<float>(value));
}

std::optional<std::variant<bool, float>> parseValue(std::string_view text) {
  if (text.starts_with(kBoolPrefix)) {
    text.remove_prefix(kBoolPrefix.size());
    if (text == "true") return true;
    if (text == "false") return false;
    return std::nullopt;
  }
  if (!text.starts_with(kFloatPrefix)) return std::nullopt;
  text.remove_prefix(kFloatPrefix.size());
  float value = 0.f;
  if (!readNumber(text, value)) return std::nullopt;
  return value;
}

std::string serialise(const ValueMap& values) {
  std::string text(kHeader);
  text.push_back('\n');
  for (const auto& [key, value] : values) {
    std::string_view type = std::holds_alternative<bool>(value) ? kBoolPrefix : kFloatPrefix;
    text += encodeKey(key) + "=";
    text += type;
    text += valueText(value) + "\n";
  }
  std::uint64_t checksum = fnv1a64(text);
  text += std::string(kFooterWord) + std::to_string(values.size()) + " " + hex16(checksum) + "\n";
  return text;
}

bool onlyPrintableLines(std::string_view text) {
  for (char c : text) {
    auto byte = static_cast<unsigned char>(c);
    if (byte != '\n' && (byte < ' ' || byte > '~')) return false;
  }
  return !text.empty() && text.back() == '\n';
}

bool footerMatches(std::string_view footer, std::string_view body, std::size_t count) {
  return footer == std::string(kFooterWord) + std::to_string(count) + " " + hex16(fnv1a64(body));
}

bool parseEntry(std::string_view line, ValueMap& values) {
  std::size_t equals = line.find('=');
  if (equals == std::string_view::npos) return false;
  auto key = decodeKey(line.substr(0, equals));
  auto value = parseValue(line.substr(equals + 1));
  if (!key || !value) return false;
  return values.emplace(std::move(*key), *value).second;  // a repeated key is damage too
}

// All or nothing: any flaw anywhere and the whole file is rejected.
std::optional<ValueMap> parse(std::string_view text) {
  if (!onlyPrintableLines(text)) return std::nullopt;
  std::vector<std::string_view> lines;
  for (std::size_t start = 0; start < text.size();) {
    std::size_t end = text.find('\n', start);
    lines.push_back(text.substr(start, end - start));
    start = end + 1;
  }
  if (lines.size() < 2 || lines.front() != kHeader) return std::nullopt;
  ValueMap values;
  for (std::size_t i = 1; i + 1 < lines.size(); ++i) {
    if (!parseEntry(lines[i], values)) return std::nullopt;
  }
  std::string_view footer = lines.back();
  std::string_view body = text.substr(0, text.size() - footer.size() - 1);
  if (!footerMatches(footer, body, values.size())) return std::nullopt;
  return values;
}

std::optional<std::string> readWholeFile(const std::string& path) {
  std::error_code error;
  const std::filesystem::path file = platform::pathFromUtf8(path);
  std::uintmax_t size = std::filesystem::file_size(file, error);
  if (error || size > kMaxFileBytes) return std::nullopt;
  std::ifstream in(file, std::ios::binary);
  std::string text(static_cast<std::size_t>(size), '\0');
  if (!in.read(text.data(), static_cast<std::streamsize>(text.size()))) return std::nullopt;
  return text;
}

// Moves a damaged file to the first free "<file>.damaged-N" in its folder so that
// nothing in it is lost; returns that name, or nothing (with why) when it cannot.
std::optional<std::string> keepAside(const std::string& path, std::string& why) {
  namespace fs = std::filesystem;
  std::error_code error;
  const fs::path file = platform::pathFromUtf8(path);
  if (!fs::is_regular_file(file, error)) {
    why = "not a regular file";
    return std::nullopt;
  }
  for (int n = 1; n <= kMaxDamagedCopies; ++n) {
    std::string aside = path + ".damaged-" + std::to_string(n);
    const fs::path asideFile = platform::pathFromUtf8(aside);
    if (fs::exists(fs::symlink_status(asideFile, error))) continue;
    fs::rename(file, asideFile, error);
    if (!error) return aside;
    why = error.message();
    return std::nullopt;
  }
  why = "no free name beside it";
  return std::nullopt;
}

// Removes the temporary files a copy killed mid-write left beside `path`.
void removeLeftovers(const std::string& path) {
  namespace fs = std::filesystem;
  const fs::path file = platform::pathFromUtf8(path);
  const std::string name = platform::utf8FromPath(file.filename());
  std::error_code error;
  const fs::path folder = file.has_parent_path() ? file.parent_path() : fs::path(".");
  for (fs::directory_iterator it(folder, error), end; !error && it != end; it.increment(error)) {
    const std::string entry = platform::utf8FromPath(it->path().filename());
    std::error_code ignored;
    if (isTemporaryOf(name, entry) && !it->is_directory(ignored)) fs::remove(it->path(), ignored);
  }
}

// The file a save to `path` replaces: the one a symbolic link leads to (as the atomic
// writer resolves it), else `path` itself.
std::string fileWrittenFor(const std::string& path) {
  std::error_code error;
  const std::filesystem::path file = platform::pathFromUtf8(path);
  if (!std::filesystem::is_symlink(std::filesystem::symlink_status(file, error))) return path;
  const std::filesystem::path target = std::filesystem::canonical(file, error);
  return error ? path : platform::utf8FromPath(target);
}

}  // namespace

Settings::Settings() = default;
Settings::~Settings() = default;
Settings::Settings(Settings&&) noexcept = default;
Settings& Settings::operator=(Settings&&) noexcept = default;

std::string formatFloat(float value) {
  return shortestText(value);
}

void Settings::setFile(std::string path) {
  file_ = std::move(path);
  warnedWrite_ = false;
  protectsDamaged_ = false;
  ownedElsewhere_ = false;
  lock_.reset();
  claimProblem_.clear();
  values_.clear();
  std::error_code error;
  if (!std::filesystem::exists(platform::pathFromUtf8(file_), error))
    return;  // first run: nothing stored yet
  auto text = readWholeFile(file_);
  auto parsed = text ? parse(*text) : std::nullopt;
  if (parsed) {
    values_ = std::move(*parsed);
    return;
  }
  std::string why;
  if (const auto aside = keepAside(file_, why)) {
    std::fprintf(stderr,
                 "warning: settings file %s is damaged; kept it as %s and starting with no "
                 "settings\n",
                 file_.c_str(), aside->c_str());
    return;
  }
  // Never write over what could not be kept: the values stay in memory only.
  protectsDamaged_ = true;
  std::fprintf(stderr,
               "warning: settings file %s is damaged and could not be kept aside (%s); starting "
               "with no settings, which are not saved over it\n",
               file_.c_str(), why.c_str());
}

Settings::Claim Settings::claimFolder() {
  if (file_.empty()) return Claim::Unlocked;
  if (lock_) return Claim::Owned;
  // A linked settings file is written where the link leads, so that is the folder to own:
  // a copy given the link and one given its target then share one lock.
  const std::string written = fileWrittenFor(file_);
  auto lock = std::make_unique<FolderLock>(written + ".lock");
  claimProblem_ = lock->problem();
  switch (lock->outcome()) {
    case FolderLock::Outcome::Held:
      lock_ = std::move(lock);
      ownedElsewhere_ = false;
      removeLeftovers(written);
      return Claim::Owned;
    case FolderLock::Outcome::HeldElsewhere:
      ownedElsewhere_ = true;
      return Claim::InUse;
    case FolderLock::Outcome::Unavailable:
      break;
  }
  return Claim::Unlocked;
}

void Settings::useDefaultFile() {
  setFile(files().writablePath() + Files::kSettingsFileName);
}

void Settings::store(const std::string& key, Value value) {
  values_.insert_or_assign(key, value);
  if (observer_) observer_(key, valueText(value));
}

void Settings::setBool(const std::string& key, bool value) {
  store(key, value);
}

void Settings::setFloat(const std::string& key, float value) {
  store(key, value);
}

bool Settings::getBool(const std::string& key, bool fallback) const {
  auto found = values_.find(key);
  if (found == values_.end()) return fallback;
  const bool* flag = std::get_if<bool>(&found->second);
  return flag != nullptr ? *flag : fallback;
}

float Settings::getFloat(const std::string& key, float fallback) const {
  auto found = values_.find(key);
  if (found == values_.end()) return fallback;
  const float* number = std::get_if<float>(&found->second);
  return number != nullptr ? *number : fallback;
}

bool Settings::has(const std::string& key) const {
  return values_.contains(key);
}

std::vector<std::string> Settings::keys() const {
  std::vector<std::string> out;
  out.reserve(values_.size());
  for (const auto& entry : values_) out.push_back(entry.first);
  return out;
}

void Settings::clear() {
  values_.clear();
}

bool Settings::flush() {
  if (file_.empty() || protectsDamaged_ || ownedElsewhere_) return false;
  std::string problem = writeFileAtomically(file_, serialise(values_), durable_);
  if (problem.empty()) return true;
  if (!warnedWrite_) {
    warnedWrite_ = true;
    std::fprintf(stderr, "warning: settings not saved (kept in memory): %s\n", problem.c_str());
  }
  return false;
}

Settings& settings() {
  static Settings instance;
  return instance;
}

}  // namespace eng
