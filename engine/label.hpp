#pragma once
// A line (or block) of TrueType text. The glyphs have their own text colour; the node
// colour multiplies it, as it multiplies any picture. The text is rendered into a
// picture again only when what it looks like changes (text, font, size, box).

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/node.hpp"

namespace eng {

class Texture;

enum class TextHAlign { Left, Centre, Right };
enum class TextVAlign { Top, Centre, Bottom };
// What happens to text too large for its box: nothing (it spills over), or the font
// size shrinks until the wrapped text fits.
enum class TextOverflow { None, Shrink };

// Fonts (asset names) for the letters a label's own font lacks, in the order they are
// tried: a text the font cannot draw whole is drawn in the first of them that can, so a
// word never mixes two fonts. Empty by default.
void setFallbackFonts(std::vector<std::string> fonts);

class Label : public Node {
 public:
  Label();
  // `font` is an asset name (or an absolute path); `fontSize` in design points.
  Label(std::string text, std::string font, float fontSize);
  ~Label() override;
  static std::unique_ptr<Label> create(std::string text, std::string font, float fontSize) {
    return std::make_unique<Label>(std::move(text), std::move(font), fontSize);
  }

  const std::string& text() const { return text_; }
  void setText(std::string text);
  const std::string& font() const { return font_; }
  void setFont(std::string font);
  float fontSize() const { return fontSize_; }
  void setFontSize(float size);

  // Glyph colour; white by default.
  Color3 textColor() const { return textColor_; }
  void setTextColor(Color3 c) {
    if (c != textColor_) drawingChanged();
    textColor_ = c;
  }

  TextHAlign horizontalAlignment() const { return hAlign_; }
  TextVAlign verticalAlignment() const { return vAlign_; }
  void setHorizontalAlignment(TextHAlign a);
  void setVerticalAlignment(TextVAlign a) {
    if (a != vAlign_) drawingChanged();
    vAlign_ = a;
  }
  void setAlignment(TextHAlign h, TextVAlign v);

  // The text box: text wraps at its width and is placed inside it by the alignment;
  // the label's content size is the box. Without one, the content size is the text's.
  std::optional<Size> dimensions() const { return box_; }
  void setDimensions(Size box);
  void clearDimensions();
  TextOverflow overflow() const { return overflow_; }
  void setOverflow(TextOverflow mode);

  // What the last rendering produced: the font size used after any shrinking, and the
  // size of the rendered text (zero when nothing could be drawn).
  float renderedFontSize() const { return renderedSize_; }
  Size textSize() const { return textSize_; }
  // Where the rendered text sits in the label's own space.
  Rect textRect() const;
  // False when neither the font nor the fallback font that stands in for a missing or
  // damaged one could be opened; such a label draws nothing.
  bool fontAvailable() const { return fontOk_; }
  // The font the text is drawn in: its own, or the fallback that has every letter of it.
  const std::string& drawnFont() const { return drawnFont_; }
  // False when some letter of the text is in no font it may use (it shows as a box).
  bool drawsEveryLetter() const { return everyLetter_; }
  // The rendered glyphs (nothing when none could be drawn). Sizes and positions come
  // from the text at its design size; on a frame with the sharp picture set the glyphs
  // are rendered at the set's density (twice the font size), drawn into the same rect.
  const Texture* texture() const { return texture_.get(); }

 protected:
  void draw(DrawContext& ctx, const Affine& nodeToPixels) override;

 private:
  void rerender();

  std::string text_;
  std::string font_;
  float fontSize_ = 12.f;
  Color3 textColor_ = kWhite;
  TextHAlign hAlign_ = TextHAlign::Centre;
  TextVAlign vAlign_ = TextVAlign::Centre;
  std::optional<Size> box_;
  TextOverflow overflow_ = TextOverflow::None;

  std::unique_ptr<Texture> texture_;
  Size textSize_;
  float renderedSize_ = 0.f;
  float density_ = 1.f;  // pixels per design point the glyphs were rendered at
  bool fontOk_ = false;
  std::string drawnFont_;
  bool everyLetter_ = true;
};

}  // namespace eng
