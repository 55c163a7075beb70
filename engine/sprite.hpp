#pragma once

#include <memory>
#include <string>

#include "engine/node.hpp"

namespace eng {

class Texture;

// A picture. Content size is the picture's size in design points; the anchor starts at
// the centre.
class Sprite : public Node {
 public:
  Sprite();
  explicit Sprite(const std::string& file);
  static std::unique_ptr<Sprite> create(const std::string& file) {
    return std::make_unique<Sprite>(file);
  }

  // Changes the picture (and the content size to the new picture's size).
  void setPicture(const std::string& file);
  void setPicture(const Texture* texture);
  const std::string& pictureName() const { return file_; }
  const Texture* texture() const { return texture_; }

  // Mirrors the picture only; children and the scale sign are unaffected.
  bool flippedX() const { return flipX_; }
  bool flippedY() const { return flipY_; }
  void setFlippedX(bool f) {
    if (f != flipX_) drawingChanged();
    flipX_ = f;
  }
  void setFlippedY(bool f) {
    if (f != flipY_) drawingChanged();
    flipY_ = f;
  }

  BlendMode blend() const { return blend_; }
  void setBlend(BlendMode b) {
    if (b != blend_) drawingChanged();
    blend_ = b;
  }

 protected:
  void draw(DrawContext& ctx, const Affine& nodeToPixels) override;

 private:
  [[gnu::noinline]] void queueQuad(DrawContext& ctx, const Affine& nodeToPixels) const;

  std::string file_;
  const Texture* texture_ = nullptr;
  bool flipX_ = false, flipY_ = false;
  BlendMode blend_ = BlendMode::Alpha;
};

// Emits one textured quad covering `size` at the node-to-pixels map.
void emitQuad(DrawContext& ctx, const Affine& nodeToPixels, const Texture* tex, Size size,
              Color3 color, std::uint8_t opacity, float globalZ, BlendMode blend,
              bool flipX = false, bool flipY = false);

}  // namespace eng
