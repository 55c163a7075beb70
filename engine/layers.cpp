/*
 * Gives scenes and layers the design size read from the director at construction, and draws colour
 * layers as one untextured quad.
 */
#include "engine/layers.hpp"

#include "engine/director.hpp"
#include "engine/sprite.hpp"

namespace eng {

namespace {
void coverDesignArea(Node& n) {
  n.setIgnoresAnchorForPosition(true);
  n.setAnchor({0.5f, 0.5f});
  n.setContentSize(director().designSize());
}
}  // namespace

Layer::Layer() {
  coverDesignArea(*this);
}
Scene::Scene() {
  coverDesignArea(*this);
}

ColorLayer::ColorLayer(Color3 color, std::uint8_t opacity)
    : ColorLayer(color, opacity, director().designSize()) {}

ColorLayer::ColorLayer(Color3 color, std::uint8_t opacity, Size size) {
  setColor(color);
  setOpacity(opacity);
  // The Layer constructor has already set the design size. This replaces it but keeps the centre
  // anchor and the bottom-left positioning.
  setContentSize(size);
}

void ColorLayer::draw(DrawContext& ctx, const Affine& nodeToPixels) {
  emitQuad(ctx, nodeToPixels, nullptr, contentSize(), color(), opacity(), globalZOrder(),
           BlendMode::Alpha);
}

}  // namespace eng
