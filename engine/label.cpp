#include "engine/label.hpp"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <map>
#include <set>
#include <string>
#include <system_error>
#include <utility>

#include <SDL.h>
#include <SDL_ttf.h>

#include "engine/files.hpp"
#include "engine/platform.hpp"
#include "engine/sdl_owners.hpp"
#include "engine/sprite.hpp"
#include "engine/texture.hpp"

namespace eng {

namespace {

using SurfacePtr = OwnedSurface;

// The font that stands in for one that is missing or damaged, so text is never blank
// (the parents' gate is all words and digits): a plain, freely licensed font the app
// ships beside its own.
constexpr const char* kFallbackFont = "DejaVuSans.ttf";

// Open fonts by (path, size in points); a path that failed once is not tried again, and
// its text is drawn in the fallback font.
class FontCache {
 public:
  ~FontCache() {
    // Fonts must be closed before TTF_Quit shuts the library down.
    for (auto& entry : fonts_) TTF_CloseFont(entry.second);
    fonts_.clear();
    if (initialised_) TTF_Quit();
  }

  // The font at `path`; when it cannot be used, the fallback font standing in for it,
  // unless `standIn` is false.
  TTF_Font* get(const std::string& path, int size, bool standIn = true) {
    if (!init()) return nullptr;
    const auto key = std::make_pair(path, size);
    if (auto it = fonts_.find(key); it != fonts_.end()) return it->second;
    if (!standIn && failed_.count(path)) return nullptr;
    if (auto it = standIns_.find(key); it != standIns_.end()) return standIn ? it->second : nullptr;
    if (!failed_.count(path)) {
      std::string problem;
      if (TTF_Font* font = openUsable(path, size, problem)) {
        fonts_.emplace(key, font);
        return font;
      }
      failed_.insert(path);
      warnUnusable(path, problem);
    }
    if (!standIn) return nullptr;
    const std::string fallback = files().assetPath(kFallbackFont);
    TTF_Font* fallbackFont = fallback == path ? nullptr : get(fallback, size);
    if (fallbackFont) standIns_.emplace(key, fallbackFont);
    return fallbackFont;
  }

 private:
  bool init() {
    if (initialised_) return true;
    if (TTF_Init() != 0) {
      if (!warnedInit_) std::fprintf(stderr, "label: TrueType unavailable: %s\n", TTF_GetError());
      warnedInit_ = true;
      return false;
    }
    initialised_ = true;
    return true;
  }

  // The font at `path`, only when it is a regular file that opens and draws letters and
  // digits: a truncated or damaged file can open and still draw nothing.
  static TTF_Font* openUsable(const std::string& path, int size, std::string& problem) {
    std::error_code error;
    const std::filesystem::path file = platform::pathFromUtf8(path);
    if (!std::filesystem::is_regular_file(file, error)) {  // a pipe would never end
      problem = std::filesystem::exists(file, error) ? "not a regular file" : "no such file";
      return nullptr;
    }
    if (!tablesWithinFile(path, problem)) return nullptr;
    TTF_Font* font = TTF_OpenFont(path.c_str(), size);
    if (!font) {
      problem = TTF_GetError();
      return nullptr;
    }
    const OwnedSurface probe(TTF_RenderUTF8_Blended(font, "Aa09", SDL_Color{255, 255, 255, 255}));
    const bool draws = probe && probe->w > 0 && TTF_GlyphIsProvided32(font, 'A') &&
                       TTF_GlyphIsProvided32(font, '0');
    if (draws) return font;
    problem = "it draws no letters or digits";
    TTF_CloseFont(font);
    return nullptr;
  }

  // A font file cut short still opens, and draws nothing for the glyphs past the cut:
  // every table its directory lists must lie within the file.
  static bool tablesWithinFile(const std::string& path, std::string& problem) {
    std::error_code error;
    const std::filesystem::path file = platform::pathFromUtf8(path);
    const std::uintmax_t size = std::filesystem::file_size(file, error);
    std::ifstream in(file, std::ios::binary);
    unsigned char head[12] = {};
    if (error || !in.read(reinterpret_cast<char*>(head), sizeof head)) {
      problem = "it is cut short";
      return false;
    }
    const auto be = [](const unsigned char* p, int n) {
      std::uint32_t v = 0;
      for (int i = 0; i < n; ++i) v = v << 8 | p[i];
      return v;
    };
    if (std::memcmp(head, "ttcf", 4) == 0) return true;  // a collection: left to the library
    const unsigned tables = be(head + 4, 2);
    for (unsigned i = 0; i < tables; ++i) {
      unsigned char entry[16] = {};
      if (!in.read(reinterpret_cast<char*>(entry), sizeof entry)) {
        problem = "it is cut short in its table directory";
        return false;
      }
      const std::uint64_t end = std::uint64_t{be(entry + 8, 4)} + be(entry + 12, 4);
      if (end > size) {
        problem = "it is cut short (its tables run past its end)";
        return false;
      }
    }
    return true;
  }

  static void warnUnusable(const std::string& path, const std::string& problem) {
    const bool isFallback = platform::pathFromUtf8(path).filename() == kFallbackFont;
    std::fprintf(stderr, "warning: font %s cannot be used (%s); %s\n", path.c_str(),
                 problem.c_str(),
                 isFallback ? "its text is not drawn"
                            : (std::string("drawing its text in ") + kFallbackFont).c_str());
  }

  std::map<std::pair<std::string, int>, TTF_Font*> fonts_;  // owned
  // The fallback font's copies standing in for a failed path (owned in fonts_).
  std::map<std::pair<std::string, int>, TTF_Font*> standIns_;
  std::set<std::string> failed_;
  bool initialised_ = false;
  bool warnedInit_ = false;
};

FontCache& fonts() {
  static FontCache cache;
  return cache;
}

std::vector<std::string>& fallbackFonts() {
  static std::vector<std::string> names;
  return names;
}

// The code points of UTF-8 text; a malformed byte stands for itself.
std::vector<Uint32> codePoints(const std::string& text) {
  std::vector<Uint32> out;
  for (std::size_t i = 0; i < text.size();) {
    const auto lead = static_cast<unsigned char>(text[i]);
    const int more = lead < 0x80       ? 0
                     : lead >> 5 == 6  ? 1
                     : lead >> 4 == 14 ? 2
                     : lead >> 3 == 30 ? 3
                                       : -1;
    Uint32 c = more == 0   ? lead
               : more == 1 ? lead & 0x1fu
               : more == 2 ? lead & 0x0fu
                           : lead & 0x07u;
    std::size_t n = 1;
    for (int k = 0; more > 0 && k < more; ++k, ++n) {
      const std::size_t at = i + n;
      if (at >= text.size() || (static_cast<unsigned char>(text[at]) & 0xc0) != 0x80) {
        c = lead;
        n = 1;
        break;
      }
      c = (c << 6) | (static_cast<unsigned char>(text[at]) & 0x3fu);
    }
    out.push_back(more < 0 ? lead : c);
    i += n;
  }
  return out;
}

bool hasEveryLetter(TTF_Font* font, const std::vector<Uint32>& letters) {
  // Line breaks and other controls are layout, not letters.
  return std::all_of(letters.begin(), letters.end(),
                     [font](Uint32 c) { return c < 0x20 || TTF_GlyphIsProvided32(font, c); });
}

int wrapAlignOf(TextHAlign a) {
  switch (a) {
    case TextHAlign::Left:
      return TTF_WRAPPED_ALIGN_LEFT;
    case TextHAlign::Right:
      return TTF_WRAPPED_ALIGN_RIGHT;
    case TextHAlign::Centre:
      break;
  }
  return TTF_WRAPPED_ALIGN_CENTER;
}

// Glyphs are rendered white so that the text colour can be applied per vertex.
SurfacePtr renderText(TTF_Font* font, const std::string& text, TextHAlign align, int wrapWidth) {
  TTF_SetFontWrappedAlign(font, wrapAlignOf(align));
  return SurfacePtr(TTF_RenderUTF8_Blended_Wrapped(
      font, text.c_str(), SDL_Color{255, 255, 255, 255}, static_cast<Uint32>(wrapWidth)));
}

bool fitsBox(const SDL_Surface* s, Size box) {
  return static_cast<float>(s->w) <= box.width && static_cast<float>(s->h) <= box.height;
}

// Whether every word of the text is as narrow as `width` in `font`: wrapping breaks a
// wider word inside it, which a shrinking label avoids by shrinking further.
bool wordsFit(TTF_Font* font, const std::string& text, float width) {
  constexpr const char* kBreaks = " \t\r\n";
  for (std::size_t start = 0; start < text.size();) {
    const std::size_t end = std::min(text.find_first_of(kBreaks, start), text.size());
    int w = 0, h = 0;
    if (end > start && TTF_SizeUTF8(font, text.substr(start, end - start).c_str(), &w, &h) == 0 &&
        static_cast<float>(w) > width)
      return false;
    start = end + 1;
  }
  return true;
}

bool fitsWhole(TTF_Font* font, const SDL_Surface* s, const std::string& text, Size box) {
  return fitsBox(s, box) && wordsFit(font, text, box.width);
}

int pointsOf(float size) {
  // Rounds to whole points with a floor of 1: 12.5 gives 13, and 0.3 gives 1.
  return std::max(1, static_cast<int>(std::lround(size)));
}

struct Rendered {
  SurfacePtr surface;
  int points = 0;  // the font size it was rendered at
};

// The text at `requested` points; with a box to fit, at the largest size whose wrapped
// text fits it with no word broken (size 1 when even that does not).
Rendered renderFitting(const std::string& path, TTF_Font* font, int requested,
                       const std::string& text, TextHAlign align, int wrap,
                       std::optional<Size> fit) {
  Rendered r{renderText(font, text, align, wrap), requested};
  if (!r.surface || !fit || fitsWhole(font, r.surface.get(), text, *fit)) return r;
  int lo = 1, hi = requested - 1;
  Rendered best{nullptr, 1};
  while (lo <= hi) {
    const int mid = (lo + hi) / 2;
    TTF_Font* f = fonts().get(path, mid);
    SurfacePtr trial = f ? renderText(f, text, align, wrap) : nullptr;
    if (trial && fitsWhole(f, trial.get(), text, *fit)) {
      best = {std::move(trial), mid};
      lo = mid + 1;
    } else {
      hi = mid - 1;
    }
  }
  if (!best.surface) {
    TTF_Font* f = fonts().get(path, 1);
    best.surface = f ? renderText(f, text, align, wrap) : nullptr;
  }
  return best;
}

// The same text with `density` times the points and wrap width, for a frame that shows
// that many pixels per design point, drawn into the design rendering's rect. Hinting at
// the larger size moves widths a little, so a line that just fits its wrap width at the
// design size can break differently there: then the wrap nearest the scaled one (within
// a few percent) that gives the design's lines is used. Nothing when none does, and the
// design rendering is the right picture, if a softer one.
SurfacePtr renderDense(const std::string& path, const std::string& text, TextHAlign align,
                       int points, int wrap, float density, const SDL_Surface& design) {
  const auto scaled = [density](int n) {
    return static_cast<int>(std::lround(static_cast<float>(n) * density));
  };
  TTF_Font* font = fonts().get(path, scaled(points));
  if (!font) return nullptr;
  // A moved break changes the line count (a line's height); hinting alone moves widths
  // by a few pixels.
  const int width = scaled(design.w), height = scaled(design.h);
  const int widthSlack = std::max(4, width * 3 / 100);
  const int lineSlack = TTF_FontLineSkip(font) / 2;
  // Negative: fewer lines than the design; positive: more.
  const auto linesOff = [&](const SDL_Surface& s) {
    return s.h > height + lineSlack ? 1 : s.h < height - lineSlack ? -1 : 0;
  };
  const int scaledWrap = wrap > 0 ? scaled(wrap) : 0;
  SurfacePtr dense = renderText(font, text, align, scaledWrap);
  if (dense && wrap > 0 && linesOff(*dense) != 0) {
    // Lines only get fewer as the wrap widens.
    const bool widen = linesOff(*dense) > 0;
    int lo = widen ? scaledWrap + 1 : std::max(1, scaledWrap - widthSlack);
    int hi = widen ? scaledWrap + widthSlack : scaledWrap - 1;
    dense.reset();
    while (lo <= hi) {
      const int mid = lo + (hi - lo) / 2;
      SurfacePtr trial = renderText(font, text, align, mid);
      if (!trial) break;
      const int off = linesOff(*trial);
      if (off > 0 || (off == 0 && !widen)) lo = mid + 1;
      if (off < 0 || (off == 0 && widen)) hi = mid - 1;
      if (off == 0) dense = std::move(trial);
    }
  }
  if (!dense || linesOff(*dense) != 0 || std::abs(dense->w - width) > widthSlack) return nullptr;
  return dense;
}

struct FontChoice {
  TTF_Font* font = nullptr;  // a fallback to draw in, or none: the label's own
  std::string name;
  bool everyLetter = true;
};

// The label's own font when it has every letter of `text`, else the first fallback that
// has them all.
FontChoice fontForLetters(const std::string& text, TTF_Font* own, int points) {
  const std::vector<Uint32> letters = codePoints(text);
  if (hasEveryLetter(own, letters)) return {};
  for (const std::string& name : fallbackFonts()) {
    // A fallback that cannot be used is passed over, not stood in for.
    TTF_Font* f = fonts().get(files().assetPath(name), points, false);
    if (f && hasEveryLetter(f, letters)) return {f, name, true};
  }
  return {nullptr, {}, false};
}

}  // namespace

void setFallbackFonts(std::vector<std::string> names) {
  fallbackFonts() = std::move(names);
}

Label::Label() {
  setAnchor({0.5f, 0.5f});
}

Label::Label(std::string text, std::string font, float fontSize)
    : text_(std::move(text)), font_(std::move(font)), fontSize_(fontSize) {
  setAnchor({0.5f, 0.5f});
  rerender();
}

// Defined here because the header only declares Texture, and unique_ptr needs the complete type to
// delete it.
Label::~Label() = default;

void Label::setText(std::string text) {
  if (text == text_) return;
  text_ = std::move(text);
  rerender();
}

void Label::setFont(std::string font) {
  if (font == font_) return;
  font_ = std::move(font);
  rerender();
}

void Label::setFontSize(float size) {
  if (size == fontSize_) return;
  fontSize_ = size;
  rerender();
}

void Label::setHorizontalAlignment(TextHAlign a) {
  if (a == hAlign_) return;
  hAlign_ = a;
  // Lines of wrapped text are aligned inside the rendered picture.
  rerender();
}

void Label::setAlignment(TextHAlign h, TextVAlign v) {
  // Vertical alignment only moves the finished picture, so just the horizontal one can cause a new
  // rendering.
  setVerticalAlignment(v);
  setHorizontalAlignment(h);
}

void Label::setDimensions(Size box) {
  if (box_ && *box_ == box) return;
  box_ = box;
  rerender();
}

void Label::clearDimensions() {
  if (!box_) return;
  box_.reset();
  rerender();
}

void Label::setOverflow(TextOverflow mode) {
  if (mode == overflow_) return;
  overflow_ = mode;
  rerender();
}

void Label::rerender() {
  drawingChanged();
  texture_.reset();
  textSize_ = {};
  renderedSize_ = fontSize_;
  density_ = textures().pictureScale();
  fontOk_ = false;
  everyLetter_ = true;
  drawnFont_ = font_;
  if (!font_.empty()) {
    std::string path = files().assetPath(font_);
    const int requested = pointsOf(fontSize_);
    const int wrap = box_ ? std::max(1, static_cast<int>(box_->width)) : 0;
    TTF_Font* font = fonts().get(path, requested);
    fontOk_ = font != nullptr;
    if (font && !text_.empty()) {
      const FontChoice choice = fontForLetters(text_, font, requested);
      if (choice.font) {
        path = files().assetPath(choice.name);
        font = choice.font;
        drawnFont_ = choice.name;
      }
      everyLetter_ = choice.everyLetter;
    }
    if (font && !text_.empty()) {
      const bool shrink = box_ && overflow_ == TextOverflow::Shrink;
      Rendered design =
          renderFitting(path, font, requested, text_, hAlign_, wrap, shrink ? box_ : std::nullopt);
      renderedSize_ = static_cast<float>(design.points);
      if (design.surface) {
        // The layout comes from the design-size rendering only, so a sharper picture
        // cannot move or resize anything.
        textSize_ = {static_cast<float>(design.surface->w), static_cast<float>(design.surface->h)};
        SurfacePtr dense = density_ > 1.f ? renderDense(path, text_, hAlign_, design.points, wrap,
                                                        density_, *design.surface)
                                          : nullptr;
        const bool sharp = dense != nullptr;
        texture_ = std::make_unique<Texture>(sharp ? dense.release() : design.surface.release());
        if (sharp) texture_->setScale(density_);
      }
    }
  }
  setContentSize(box_ ? *box_ : textSize_);
}

Rect Label::textRect() const {
  if (!box_) return {0, 0, textSize_.width, textSize_.height};
  // Free space is negative when the text is larger than the box. For a box 100 wide and text 140
  // wide, freeX is -40, so x is 0 at left, -20 centred and -40 at right.
  const float freeX = box_->width - textSize_.width, freeY = box_->height - textSize_.height;
  float x = freeX / 2, y = freeY / 2;
  if (hAlign_ == TextHAlign::Left) x = 0;
  if (hAlign_ == TextHAlign::Right) x = freeX;
  if (vAlign_ == TextVAlign::Bottom) y = 0;
  if (vAlign_ == TextVAlign::Top) y = freeY;  // y grows upwards
  return {x, y, textSize_.width, textSize_.height};
}

void Label::draw(DrawContext& ctx, const Affine& nodeToPixels) {
  // A label made before the picture set was chosen takes the set's density now; its
  // layout stays as it was.
  if (density_ != textures().pictureScale()) rerender();
  if (!texture_) return;
  const Rect r = textRect();
  const Color3 node = color();
  const auto mul = [](std::uint8_t a, std::uint8_t b) {
    return static_cast<std::uint8_t>((a * b + 127) / 255);
  };
  const Color3 glyphs{mul(textColor_.r, node.r), mul(textColor_.g, node.g),
                      mul(textColor_.b, node.b)};
  emitQuad(ctx, nodeToPixels * Affine::translation(r.minX(), r.minY()), texture_.get(), r.size,
           glyphs, opacity(), globalZOrder(), BlendMode::Alpha);
}

}  // namespace eng
