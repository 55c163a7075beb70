#pragma once
// The parents' gate in front of more apps, rating and sharing.

#include <memory>

#include "engine/layers.hpp"

namespace pp {

class ParentScreen : public eng::Layer {
 public:
  // Action codes: 1 more apps, 2 rate, 3 share.
  static std::unique_ptr<eng::Scene> scene(int actionCode);
  static std::unique_ptr<ParentScreen> create(int actionCode);
};

}  // namespace pp
