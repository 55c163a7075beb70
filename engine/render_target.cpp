#include "engine/render_target.hpp"

#include "engine/node.hpp"

namespace eng {

std::unique_ptr<RenderTarget> RenderTarget::create(int width, int height) {
  if (width <= 0 || height <= 0) return nullptr;
  auto target = std::make_unique<RenderTarget>(Key{}, width, height);
  if (!target->canvas_.valid()) return nullptr;
  return target;
}

void RenderTarget::begin(Color4 colour) {
  queue_.clear();
  canvas_.clear(colour);
}

void RenderTarget::visit(Node& node) {
  const float w = static_cast<float>(width()), h = static_cast<float>(height());
  const Viewport oneToOne{w, h, w, h};
  DrawContext ctx{queue_, oneToOne.designToPixels()};
  const Affine parentToWorld = node.parent() ? node.parent()->nodeToWorld() : Affine::identity();
  node.visit(ctx, ctx.designToPixels * parentToWorld);
}

int RenderTarget::end() {
  const int calls = canvas_.draw(queue_);
  queue_.clear();
  return calls;
}

}  // namespace eng
