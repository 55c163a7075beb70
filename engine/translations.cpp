#include "engine/translations.hpp"

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "engine/platform.hpp"

namespace eng {

namespace {

constexpr std::string_view kPoSuffix = ".po";
constexpr char kContextEnd = '\4';  // gettext joins a context and its text with it
// A catalogue is a few kilobytes; anything much larger is not one of ours.
constexpr std::uintmax_t kMaxCatalogueBytes = 1 << 20;

bool startsWith(std::string_view s, std::string_view prefix) {
  return s.substr(0, prefix.size()) == prefix;
}

std::string_view trimmed(std::string_view s) {
  while (!s.empty() && std::isspace(static_cast<unsigned char>(s.front()))) s.remove_prefix(1);
  while (!s.empty() && std::isspace(static_cast<unsigned char>(s.back()))) s.remove_suffix(1);
  return s;
}

// A C string literal as PO writes it: "text", with \n, \t, \", \\ and the like.
std::optional<std::string> unquote(std::string_view s) {
  s = trimmed(s);
  if (s.size() < 2 || s.front() != '"' || s.back() != '"') return std::nullopt;
  s = s.substr(1, s.size() - 2);
  std::string out;
  for (std::size_t i = 0; i < s.size(); ++i) {
    if (s[i] == '"') return std::nullopt;
    if (s[i] != '\\') {
      out += s[i];
      continue;
    }
    if (++i == s.size()) return std::nullopt;
    switch (s[i]) {
      case 'n':
        out += '\n';
        break;
      case 't':
        out += '\t';
        break;
      case 'r':
        out += '\r';
        break;
      case 'a':
        out += '\a';
        break;
      case 'b':
        out += '\b';
        break;
      case 'f':
        out += '\f';
        break;
      case 'v':
        out += '\v';
        break;
      case '"':
      case '\\':
      case '\'':
      case '?':
        out += s[i];
        break;
      default:
        return std::nullopt;
    }
  }
  return out;
}

// One entry being read: which of its strings the next continuation line extends.
struct Entry {
  std::optional<std::string> context, id, plural, text;
  std::string* continues = nullptr;
  bool fuzzy = false;
  int line = 0;  // where it starts
  bool started() const { return context || id; }
};

class PoReader {
 public:
  std::optional<Messages> read(std::string_view text, std::string& error) {
    std::size_t start = 0;
    while (start <= text.size() && !failed_) {
      const std::size_t end = std::min(text.find('\n', start), text.size());
      ++lineNo_;
      line(trimmed(text.substr(start, end - start)));
      start = end + 1;
    }
    if (!failed_) finish();
    if (failed_) {
      error = std::to_string(lineNo_) + ": " + error_;
      return std::nullopt;
    }
    return std::move(messages_);
  }

 private:
  void line(std::string_view l) {
    if (l.empty()) return;
    if (l.front() == '#') return comment(l);
    if (l.front() == '"') return continuation(l);
    const std::size_t space = l.find_first_of(" \t");
    if (space == std::string_view::npos) return fail("a keyword without a string");
    const std::string_view keyword = l.substr(0, space);
    const std::optional<std::string> value = unquote(l.substr(space));
    if (!value) return fail("not a quoted string");
    if (keyword == "msgctxt") return begin(entry_.context, *value, entry_.started());
    if (keyword == "msgid") return begin(entry_.id, *value, entry_.id.has_value());
    if (keyword == "msgid_plural") return part(entry_.plural, *value);
    if (keyword == "msgstr" || keyword == "msgstr[0]") return part(entry_.text, *value);
    if (startsWith(keyword, "msgstr[")) {
      entry_.continues = nullptr;  // the other plural forms are not used
      return;
    }
    fail("unknown keyword " + std::string(keyword));
  }

  void comment(std::string_view l) {
    // "#, fuzzy, c-format": a fuzzy entry is a guess waiting for a translator.
    if (startsWith(l, "#,") && l.find("fuzzy") != std::string_view::npos) {
      if (entry_.started()) finish();
      entry_.fuzzy = true;
    }
  }

  void continuation(std::string_view l) {
    const std::optional<std::string> value = unquote(l);
    if (!value) return fail("not a quoted string");
    if (!entry_.continues) return fail("a string outside an entry");
    *entry_.continues += *value;
  }

  // A msgctxt, or a msgid without one, after a whole entry starts the next one.
  void begin(std::optional<std::string>& field, const std::string& value, bool endsEntry) {
    if (endsEntry) finish();
    if (!entry_.started()) entry_.line = lineNo_;
    if (field) return fail("a repeated keyword");
    field = value;
    entry_.continues = &*field;
  }

  void part(std::optional<std::string>& field, const std::string& value) {
    if (!entry_.id) return fail("a translation without its English text");
    if (field) return fail("a repeated keyword");
    field = value;
    entry_.continues = &*field;
  }

  // Faults of a whole entry are reported at its first line.
  void finish() {
    const int at = entry_.line;
    if (entry_.started() && !entry_.id) return fail("a context without its English text", at);
    if (entry_.id && !entry_.text) return fail("an English text without a translation", at);
    if (entry_.id && !entry_.id->empty() && !entry_.text->empty() && !entry_.fuzzy) {
      const std::string key =
          entry_.context ? *entry_.context + kContextEnd + *entry_.id : *entry_.id;
      if (!messages_.emplace(key, *entry_.text).second)
        return fail("the English text \"" + *entry_.id + "\" twice", at);
    }
    entry_ = Entry{};
  }

  void fail(std::string what, int line = 0) {
    if (failed_) return;
    failed_ = true;
    error_ = std::move(what);
    if (line > 0) lineNo_ = line;
  }

  Messages messages_;
  Entry entry_;
  int lineNo_ = 0;
  bool failed_ = false;
  std::string error_;
};

}  // namespace

std::optional<Messages> parsePo(std::string_view text, std::string& error) {
  return PoReader().read(text, error);
}

std::string normaliseLanguage(std::string_view name) {
  name = name.substr(0, name.find_first_of(".@"));
  std::string out;
  bool region = false;
  for (char c : name) {
    const auto u = static_cast<unsigned char>(c);
    if ((c == '_' || c == '-') && !region && !out.empty()) {
      region = true;
      out += '_';
    } else if (std::isalpha(u)) {
      out += static_cast<char>(region ? std::toupper(u) : std::tolower(u));
    } else if (!(region && std::isdigit(u))) {  // "es_419" is a region too
      return {};
    } else {
      out += c;
    }
  }
  const std::size_t language = out.find('_');
  const std::size_t letters = std::min(language, out.size());
  if (letters < 2 || letters > 3 || out.back() == '_') return {};
  return out;
}

std::vector<std::string> environmentLanguages(const EnvironmentLookup& getenv) {
  const auto value = [&](const char* name) {
    const char* v = getenv(name);
    return std::string(v ? v : "");
  };
  std::string locale;
  for (const char* name : {"LC_ALL", "LC_MESSAGES", "LANG"})
    if (locale.empty()) locale = value(name);
  if (locale.empty() || locale == "C" || locale == "POSIX" || startsWith(locale, "C.")) return {};
  std::vector<std::string> wanted;
  const auto want = [&](std::string_view name) {
    std::string code = normaliseLanguage(trimmed(name));
    if (!code.empty() && std::find(wanted.begin(), wanted.end(), code) == wanted.end())
      wanted.push_back(std::move(code));
  };
  const std::string list = value("LANGUAGE");
  std::stringstream entries(list);
  for (std::string entry; std::getline(entries, entry, ':');) want(entry);
  want(locale);
  return wanted;
}

std::string matchLanguage(const std::vector<std::string>& wanted,
                          const std::vector<std::string>& available) {
  const auto there = [&](const std::string& code) {
    return std::find(available.begin(), available.end(), code) != available.end();
  };
  for (const std::string& code : wanted) {
    if (there(code)) return code;
    const std::string language = code.substr(0, code.find('_'));
    if (language == kEnglish || there(language)) return language;
  }
  return kEnglish;
}

void Translations::loadFolder(const std::string& dir) {
  std::error_code ec;
  std::vector<std::filesystem::path> files;
  for (const auto& entry : std::filesystem::directory_iterator(platform::pathFromUtf8(dir), ec))
    if (entry.path().extension() == kPoSuffix) files.push_back(entry.path());
  std::sort(files.begin(), files.end());
  for (const std::filesystem::path& path : files) {
    const std::string code = normaliseLanguage(path.stem().string());
    if (code.empty() || code != path.stem().string()) continue;  // not LANGUAGE.po
    const std::uintmax_t size = std::filesystem::file_size(path, ec);
    std::ifstream in(path, std::ios::binary);
    std::string error = "cannot read it";
    std::optional<Messages> messages;
    if (in && !ec && size <= kMaxCatalogueBytes) {
      const std::string text((std::istreambuf_iterator<char>(in)),
                             std::istreambuf_iterator<char>());
      messages = parsePo(text, error);
    } else if (size > kMaxCatalogueBytes) {
      error = "larger than a catalogue can be";
    }
    if (!messages) {
      std::fprintf(stderr, "translations: %s left out: %s\n", platform::utf8FromPath(path).c_str(),
                   error.c_str());
      continue;
    }
    add(code, std::move(*messages));
  }
}

void Translations::add(const std::string& language, Messages messages) {
  catalogues_[language] = std::move(messages);
  use(current_);  // the map may have moved the catalogue in use
}

void Translations::clear() {
  catalogues_.clear();
  use(kEnglish);
}

std::vector<std::string> Translations::languages() const {
  std::vector<std::string> out{kEnglish};
  for (const auto& [code, messages] : catalogues_)
    if (code != kEnglish) out.push_back(code);
  std::sort(out.begin(), out.end());
  return out;
}

bool Translations::has(const std::string& language) const {
  return language == kEnglish || catalogues_.count(language) > 0;
}

void Translations::use(const std::string& language) {
  current_ = has(language) ? language : kEnglish;
  const auto it = catalogues_.find(current_);
  inUse_ = it == catalogues_.end() ? nullptr : &it->second;
}

const char* Translations::text(const char* english) const {
  if (!inUse_ || !english) return english;
  const auto it = inUse_->find(english);
  return it == inUse_->end() ? english : it->second.c_str();
}

std::string Translations::textIn(const std::string& language, const std::string& english) const {
  const auto it = catalogues_.find(language);
  if (it == catalogues_.end()) return english;
  const auto found = it->second.find(english);
  return found == it->second.end() ? english : found->second;
}

Translations& translations() {
  static Translations instance;
  return instance;
}

}  // namespace eng
