#include "engine/picture_release.hpp"

#include <unordered_set>

#include "engine/node.hpp"
#include "engine/particles.hpp"
#include "engine/sprite.hpp"
#include "engine/texture.hpp"

namespace eng {

namespace {
void collectPictures(const Node& node, std::unordered_set<const Texture*>& used) {
  if (const auto* sprite = dynamic_cast<const Sprite*>(&node)) used.insert(sprite->texture());
  if (const auto* particles = dynamic_cast<const ParticleSystem*>(&node))
    used.insert(particles->texture());
  for (const auto& child : node.children()) collectPictures(*child, used);
}
}  // namespace

void releasePicturesNotUsedBy(const std::vector<const Node*>& roots) {
  std::unordered_set<const Texture*> used;
  for (const Node* root : roots)
    if (root) collectPictures(*root, used);
  textures().releaseAllBut(used);
}

}  // namespace eng
