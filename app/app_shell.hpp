#pragma once
// The application object: launch steps, background and foreground.

#include "engine/application.hpp"

namespace pp {

class AppShell : public eng::Application {
 public:
  ~AppShell() override;
  eng::ContextAttributes contextAttributes() const override;
  bool onLaunch() override;
  void onEnterBackground() override;
  void onEnterForeground() override;
};

}  // namespace pp
