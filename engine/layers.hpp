#pragma once
// Scenes and layers cover the design area; position names their bottom-left corner
// and their centre is the pivot of scale and rotation.

#include <memory>

#include "engine/node.hpp"

namespace eng {

class Layer : public Node {
 public:
  Layer();
  static std::unique_ptr<Layer> create() { return std::make_unique<Layer>(); }
};

class Scene : public Node {
 public:
  Scene();
  static std::unique_ptr<Scene> create() { return std::make_unique<Scene>(); }
};

// A filled rectangle; by default the size of the design area.
class ColorLayer : public Layer {
 public:
  explicit ColorLayer(Color3 color, std::uint8_t opacity = 255);
  ColorLayer(Color3 color, std::uint8_t opacity, Size size);
  static std::unique_ptr<ColorLayer> create(Color3 color, std::uint8_t opacity = 255) {
    return std::make_unique<ColorLayer>(color, opacity);
  }

 protected:
  void draw(DrawContext& ctx, const Affine& nodeToPixels) override;
};

}  // namespace eng
