#include "engine/backend/renderer_choice.hpp"

#include <SDL.h>

#include <cstdlib>

#include "engine/platform.hpp"

namespace eng {

namespace {

bool truthy(const char* v) {
  return v && *v && std::string(v) != "0" && std::string(v) != "false";
}

}  // namespace

RendererChoice chooseRenderer(const char* renderDriverOverride, const char* forceSoftwareGl,
                              bool gpuPresent) {
  if (renderDriverOverride && *renderDriverOverride)
    return {renderDriverOverride, "SDL_RENDER_DRIVER", false};
  if (truthy(forceSoftwareGl)) return {"software", "LIBGL_ALWAYS_SOFTWARE is set", true};
  if (!gpuPresent) return {"software", "no GPU device: GL would be a software rasteriser", true};
  return {"", "a GPU device is present", false};
}

RendererChoice chooseRendererHere() {
  return chooseRenderer(std::getenv("SDL_RENDER_DRIVER"), std::getenv("LIBGL_ALWAYS_SOFTWARE"),
                        platform::gpuDevicePresent());
}

void applyRendererChoice(const RendererChoice& choice) {
  if (!choice.driver.empty()) SDL_SetHint(SDL_HINT_RENDER_DRIVER, choice.driver.c_str());
  if (choice.plainFramebuffer) SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
}

}  // namespace eng
