// The parents' gate is all words and digits: with the app's font missing, damaged or
// cut short, its text is drawn in the fallback font, with one warning, so a parent can
// still answer it.

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "app_fixture.hpp"
#include "engine/files.hpp"
#include "engine/label.hpp"
#include "screens/parent_screen/parent_screen.hpp"

namespace pp {
namespace {

namespace fs = std::filesystem;

constexpr const char* kFont = "Marker Felt.ttf";

std::string readBytes(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

void collectLabels(const eng::Node& node, std::vector<const eng::Label*>& out) {
  if (const auto* label = dynamic_cast<const eng::Label*>(&node)) out.push_back(label);
  for (const auto& child : node.children()) collectLabels(*child, out);
}

class GateFont : public testing::AppFixture {
 protected:
  GateFont() : shipped(eng::files().assetsDir()) {
    std::string templ = (fs::temp_directory_path() / "pp_gate_font_XXXXXX").string();
    dir = mkdtemp(templ.data()) ? fs::path(templ) : fs::path();
  }
  ~GateFont() override {
    eng::files().setAssetsDir(shipped);
    std::error_code ec;
    fs::remove_all(dir, ec);
  }

  // An asset folder that is the shipped one but for the app's font, which holds
  // `font` (or is missing when `font` is nothing).
  void useAssetsWithFont(const std::string& name, const std::optional<std::string>& font) {
    const fs::path assets = dir / name;
    fs::create_directories(assets);
    for (const auto& entry : fs::directory_iterator(shipped))
      if (entry.path().filename() != kFont)
        fs::create_symlink(fs::absolute(entry.path()), assets / entry.path().filename());
    if (font) std::ofstream(assets / kFont, std::ios::binary) << *font;
    eng::files().setAssetsDir(assets.string());
  }

  std::vector<const eng::Label*> gateLabels() {
    headless.boot(testing::stubScene("Title"));
    eng::director().pushScene(ParentScreen::scene(ParentScreen::kMoreApps));
    headless.step();
    std::vector<const eng::Label*> labels;
    collectLabels(*eng::director().runningScene(), labels);
    return labels;
  }

  std::string shipped;
  fs::path dir;
};

TEST_F(GateFont, EveryWordAndDigitIsDrawnWhateverIsWrongWithTheFont) {
  const std::string real = readBytes(fs::path(shipped) / kFont);
  ASSERT_GT(real.size(), 10000u);
  std::string damaged = real;
  for (std::size_t i = 12; i < damaged.size(); i += 7) damaged[i] = static_cast<char>(i * 31);
  struct Case {
    const char* name;
    std::optional<std::string> font;
  };
  const Case cases[] = {
      {"missing", std::nullopt},
      {"empty", std::string()},
      {"truncated", real.substr(0, real.size() / 3)},
      {"cut-in-its-header", real.substr(0, 400)},
      {"damaged", damaged},
      {"not-a-font", std::string(5000, 'x')},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    useAssetsWithFont(c.name, c.font);
    ::testing::internal::CaptureStderr();
    const std::vector<const eng::Label*> labels = gateLabels();
    const std::string err = ::testing::internal::GetCapturedStderr();
    // The heading, ten digits and three words.
    ASSERT_GE(labels.size(), 14u);
    for (const eng::Label* label : labels) {
      SCOPED_TRACE(label->text());
      EXPECT_TRUE(label->fontAvailable());
      EXPECT_NE(label->texture(), nullptr);
      EXPECT_GT(label->textSize().width, 0.f);
      EXPECT_GT(label->textSize().height, 0.f);
    }
    EXPECT_EQ(std::count(err.begin(), err.end(), '\n'), 1) << err;
    EXPECT_NE(err.find(kFont), std::string::npos) << err;
    EXPECT_NE(err.find("DejaVuSans.ttf"), std::string::npos) << err;
  }
}

TEST_F(GateFont, TheShippedFontIsUsedWithoutAWord) {
  ::testing::internal::CaptureStderr();
  const std::vector<const eng::Label*> labels = gateLabels();
  EXPECT_EQ(::testing::internal::GetCapturedStderr(), "");
  ASSERT_GE(labels.size(), 14u);
  for (const eng::Label* label : labels) EXPECT_NE(label->texture(), nullptr) << label->text();
}

}  // namespace
}  // namespace pp
