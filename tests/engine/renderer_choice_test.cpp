// The window's renderer: SDL's software renderer on its plain framebuffer where GL could
// only be a software rasteriser, SDL's default where a GPU is present, and whatever
// SDL_RENDER_DRIVER names in every case.

#include <gtest/gtest.h>

#include "engine/backend/renderer_choice.hpp"

namespace eng {
namespace {

struct Case {
  const char* overrideDriver;
  const char* forceSoftware;
  bool gpu;
  const char* driver;
  bool plainFramebuffer;
};

class RendererChoiceCases : public ::testing::TestWithParam<Case> {};

TEST_P(RendererChoiceCases, PicksTheCheapestRendererThatLooksTheSame) {
  const Case& c = GetParam();
  const RendererChoice choice = chooseRenderer(c.overrideDriver, c.forceSoftware, c.gpu);
  EXPECT_EQ(choice.driver, c.driver);
  EXPECT_EQ(choice.plainFramebuffer, c.plainFramebuffer);
  EXPECT_FALSE(choice.reason.empty());
}

INSTANTIATE_TEST_SUITE_P(Machines, RendererChoiceCases,
                         ::testing::Values(Case{nullptr, nullptr, false, "software", true},
                                           Case{nullptr, nullptr, true, "", false},
                                           Case{nullptr, "1", true, "software", true},
                                           Case{nullptr, "0", true, "", false},
                                           Case{nullptr, "", false, "software", true},
                                           Case{"opengl", nullptr, false, "opengl", false},
                                           Case{"software", nullptr, true, "software", false},
                                           Case{"", nullptr, true, "", false}));

}  // namespace
}  // namespace eng
