// The desktop host on the virtual clock: method lookup by name and signature, the three
// ad services and their timing, the simulated card and banner on screen, the leave
// popup's answers, gallery copies that never overwrite, and which store pages open.

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>

#include "app/globals.hpp"
#include "app_fixture.hpp"
#include "bridge/bridge_class.hpp"
#include "engine/director.hpp"
#include "engine/files.hpp"
#include "engine/layers.hpp"
#include "engine/settings.hpp"
#include "file_size_limit.hpp"
#include "host/desktop_host.hpp"
#include "host/overlays.hpp"

namespace pp {
namespace {

namespace fs = std::filesystem;
using testing::AppFixture;

// Length of one step of the virtual clock. Time moves only when a test steps or advances the
// fixture, so the tests below can compare times to 1e-9 and state deadlines as a whole number of
// frames.
constexpr double kFrame = eng::Headless::kFrame;

// Reads the raw bytes, with no newline translation. A file that cannot be opened gives an empty
// string, not an error.
std::string readFile(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream s;
  s << in.rdbuf();
  return s.str();
}
// Replaces what the file held. The temporary stream is closed at the end of the statement, so the
// bytes are on disk before the host is asked to copy them.
void writeFile(const fs::path& path, const std::string& text) {
  std::ofstream(path, std::ios::binary) << text;
}

// A scene filled with one colour, so a capture shows where the scene is.
std::unique_ptr<eng::Scene> filledScene(const std::string& name, eng::Color3 colour) {
  auto scene = testing::stubScene(name);
  scene->addChild(eng::ColorLayer::create(colour));
  return scene;
}

// Runs one DesktopHost with its outside effects redirected: messages go to a temporary file,
// pictures into the test's data directory and opened addresses into a vector. AppFixture supplies
// the clock, the recorded events and the queries on them.
class HostTest : public AppFixture {
 protected:
  HostTest() : messages_(std::tmpfile()) {}
  ~HostTest() override {
    // The host was given messages_ as a plain pointer, so it has to be gone before the file is
    // closed.
    desktop.reset();
    if (messages_) std::fclose(messages_);
  }

  // Defaults suit tests that are not about ads. The popup mode keeps its own default, and a test
  // that needs another one sets it on the returned value before calling start().
  DesktopHost::Options options(AdMode mode = AdMode::Off, double readySeconds = 1.0) {
    DesktopHost::Options o;
    o.ads = {mode, readySeconds};
    o.picturesDir = pictures().string();
    o.messages = messages_;
    // Records the address and reports success, so no browser is started and the tests can compare
    // what would have opened, in order.
    o.openUrl = [this](const std::string& url) {
      opened.push_back(url);
      return true;
    };
    return o;
  }
  // A fresh director for each start, so table cases do not see each other's scenes.
  void start(DesktopHost::Options o) {
    eng::director().reset();
    // The assignment destroys any earlier host before install() runs, so the new host is installed
    // with the old one already gone. The boot comes last and supplies the running scene that
    // overlay() dereferences.
    desktop = std::make_unique<DesktopHost>(std::move(o));
    desktop->install();
    headless.boot(testing::stubScene("Current"));
  }

  // Goes through the raw lookup instead of a BridgeClass wrapper, so a test can pass a wrong
  // signature or odd arguments. True means that the method was found, not that its work succeeded:
  // a refused gallery name still returns true.
  bool call(std::string_view method, std::string_view signature,
            std::vector<std::string> args = {}) {
    return desktop->callStaticVoid(hostActivityClassPath(), method, signature, args);
  }

  fs::path pictures() const { return fs::path(headless.dataDir()) / "pictures"; }
  fs::path gallery() const { return pictures() / "Pebble Park"; }
  std::vector<fs::path> galleryFiles() const {
    std::vector<fs::path> out;
    // With an error code, a gallery folder that does not exist yet reads as an empty list instead
    // of throwing. The sort is needed because directory order is unspecified.
    std::error_code ec;
    for (const auto& e : fs::directory_iterator(gallery(), ec)) out.push_back(e.path());
    std::sort(out.begin(), out.end());
    return out;
  }
  // Returns everything printed since the fixture was built, not just what is new. The host writes
  // through this same FILE, and reading on to its end leaves the position where the next message
  // is appended, so calling this twice in one assertion gives the same text.
  std::string printed() {
    std::fflush(messages_);
    std::rewind(messages_);
    std::string text;
    for (int c; (c = std::fgetc(messages_)) != EOF;) text += static_cast<char>(c);
    return text;
  }
  // The details of the traced host calls, in the order they were recorded: the method name, then a
  // space and the argument if there is one.
  std::vector<std::string> hostCalls() const {
    std::vector<std::string> out;
    for (const auto& e : ofKind("host")) out.push_back(e.details);
    return out;
  }

  // Searches under the running scene and gives null when the overlay is not there. It needs a
  // running scene, so call start() first.
  eng::Node* overlay(std::string_view name) const {
    return overlays::findChild(*eng::director().runningScene(), name);
  }
  // A status that was never stored reads as false, the same as one stored as not ready.
  bool adStatus() const { return eng::settings().getBool(kFullScreenAdStatus, false); }

  // Steps until the stored ad status turns true; the time it did, or nothing.
  std::optional<double> timeAdReady(double within) {
    const double until = headless.now() + within;
    while (headless.now() < until) {
      // Steps before looking, so the time returned is that of the frame in which the status was
      // first seen. A status that is already true on entry would be reported one frame later,
      // which is why callers ask while it is false.
      headless.step();
      if (adStatus()) return headless.now();
    }
    return std::nullopt;
  }

  std::unique_ptr<DesktopHost> desktop;
  std::vector<std::string> opened;

 private:
  // Owned by the fixture; the host only borrows it.
  std::FILE* messages_;
};

// --- lookup ---------------------------------------------------------------------

TEST_F(HostTest, EachMethodIsFoundByNameAndSignatureAndTraced) {
  start(options());
  struct Case {
    const char* method;
    const char* signature;
    std::vector<std::string> args;
    const char* traced;
  };
  const Case cases[] = {
      {"requestBannerAd", "()V", {}, "requestBannerAd"},
      {"requestNewInterstitial", "()V", {}, "requestNewInterstitial"},
      {"ShowFullScreenAd", "()V", {}, "ShowFullScreenAd"},
      {"saveToGallary", "(Ljava/lang/String;)V", {"saveImage.png"}, "saveToGallary saveImage.png"},
      {"openShare", "()V", {}, "openShare"},
      {"moreApps", "()V", {}, "moreApps"},
      {"RateUs", "()V", {}, "RateUs"},
      {"exitGameAdPopup", "()V", {}, "exitGameAdPopup"},
  };
  for (const Case& c : cases) {
    // Cleared for each row, so the exact comparison below also fails if a call is traced twice.
    events.clear();
    EXPECT_TRUE(call(c.method, c.signature, c.args)) << c.method;
    EXPECT_EQ(hostCalls(), std::vector<std::string>{c.traced}) << c.method;
  }
}

TEST_F(HostTest, AWrongSignatureNameClassOrArgumentCountIsNotFound) {
  start(options(AdMode::Off));
  struct Case {
    const char* classPath;
    const char* method;
    const char* signature;
    std::vector<std::string> args;
  };
  // The table keeps pointers into this string, so it must outlive the loop.
  const std::string cls = hostActivityClassPath();
  // Each row is wrong in one respect: parameter types that do not match the method, a correct
  // signature without its argument, a name in another letter case, a similar name, or another
  // class.
  const Case cases[] = {
      {cls.c_str(), "requestNewInterstitial", "(I)V", {}},
      {cls.c_str(), "exitGameAdPopup", "(Ljava/lang/String;)V", {"x"}},
      {cls.c_str(), "saveToGallary", "()V", {}},
      {cls.c_str(), "saveToGallary", "(Ljava/lang/String;)V", {}},
      {cls.c_str(), "rateUs", "()V", {}},
      {cls.c_str(), "requestInterstitial", "()V", {}},
      {"org/other/Activity", "requestNewInterstitial", "()V", {}},
  };
  for (const Case& c : cases)
    EXPECT_FALSE(desktop->callStaticVoid(c.classPath, c.method, c.signature, c.args))
        << c.classPath << " " << c.method << c.signature;
  // Answers arrive on later frames, so a second passes before checking that nothing was started.
  headless.advance(1);
  EXPECT_TRUE(ofKind("host").empty());
  EXPECT_FALSE(adStatus());               // no request was answered
  EXPECT_FALSE(desktop->popupPending());  // no popup was asked
}

// --- ad services ----------------------------------------------------------------

TEST_F(HostTest, WithoutAnAdServiceARequestIsReadyOnTheNextFrameAndShowsNothing) {
  start(options(AdMode::Off));
  // Starting from a round time keeps the expected value simple: the answer is due at 2.0 plus one
  // frame.
  headless.advanceTo(2.0);
  BridgeClass::requestFullScreenAd();
  EXPECT_FALSE(adStatus());  // never inside the call
  const auto ready = timeAdReady(1);
  ASSERT_TRUE(ready);
  EXPECT_NEAR(*ready, 2.0 + kFrame, 1e-9);
  BridgeClass::showFullScreenAd();
  BridgeClass::requestBannerAd();
  headless.advance(3);
  EXPECT_EQ(overlay(overlays::kAdCardName), nullptr);
  EXPECT_EQ(overlay(overlays::kBannerName), nullptr);
  // rfind with position 0 can only match at the start of the text, so a result other than 0 means
  // the call-back is not callScaleMyView.
  for (const auto& e : ofKind("callback"))  // no banner, so no scaling call-back
    EXPECT_NE(e.details.rfind("callScaleMyView", 0), 0u) << e.details;
}

TEST_F(HostTest, TheSimulatedServiceIsReadyItsDelayAfterTheRequest) {
  for (double delay : {1.0, 0.5, 2.5}) {
    SCOPED_TRACE(delay);
    start(options(AdMode::Sim, delay));
    headless.advanceTo(2.0);
    BridgeClass::requestFullScreenAd();
    // Searches one second beyond the delay, so a late answer fails on its measured time instead of
    // as a missing one. With a delay of 2.5 the answer is due at 4.5.
    const auto ready = timeAdReady(delay + 1);
    ASSERT_TRUE(ready);
    EXPECT_NEAR(*ready, 2.0 + delay, 1e-9);
  }
}

TEST_F(HostTest, ANewerRequestRestartsTheWait) {
  start(options(AdMode::Sim, 1.0));
  headless.advanceTo(2.0);
  BridgeClass::requestFullScreenAd();
  headless.advanceTo(2.5);
  BridgeClass::requestFullScreenAd();
  const auto ready = timeAdReady(2);
  ASSERT_TRUE(ready);
  // Counted from the second request, 2.5 + 1.0. Had the first request still been answered, the
  // status would have turned true at 3.0 and timeAdReady would have returned that.
  EXPECT_NEAR(*ready, 3.5, 1e-9);
}

// A long simulated delay and many requests: one request per kind waits, the
// superseded ones are dropped, and only the latest of each kind is answered.
TEST_F(HostTest, OneRequestPerKindWaitsHoweverManyAreMade) {
  // The delay is far longer than the 200 frames of the loop, so no request falls due while new
  // ones are still being made.
  start(options(AdMode::Sim, 1000.0));
  for (int i = 0; i < 200; ++i) {
    BridgeClass::requestFullScreenAd();
    BridgeClass::requestBannerAd();
    headless.step();
    // At most one full-screen and one banner request. A queue that kept the superseded ones would
    // pass 2 on the second round.
    ASSERT_LE(desktop->waitingAdRequests(), 2) << i;
  }
  headless.step();
  EXPECT_EQ(desktop->waitingAdRequests(), 2);
  // Two steps have run since the last pair of requests, one at the end of the loop and one just
  // above, so this is the time at which that pair was made.
  const double last = headless.now() - 2 * eng::Headless::kFrame;
  // One second past the point where the last pair falls due, last + 1000.
  headless.advanceTo(last + 1001);
  EXPECT_EQ(desktop->waitingAdRequests(), 0);
  EXPECT_TRUE(adStatus());
  int ready = 0, scaled = 0;
  for (const auto& e : ofKind("callback")) {
    // Adds 1 for each match. Counting, not just finding, is what shows that the superseded
    // requests were never answered.
    ready += e.details == "callCheckFullScreenAdStatus";
    scaled += e.details.starts_with("callScaleMyView");
  }
  EXPECT_EQ(ready, 1);
  EXPECT_EQ(scaled, 1);
  EXPECT_NEAR(*firstTime("callback", "callCheckFullScreenAdStatus"), last + 1000, 0.02);
}

TEST_F(HostTest, AServiceThatNeverFillsNeverReportsReady) {
  start(options(AdMode::Never));
  BridgeClass::requestFullScreenAd();
  BridgeClass::requestBannerAd();
  // Twenty virtual seconds without an answer. Below, no call-back at all may have been recorded,
  // for the banner either.
  EXPECT_FALSE(timeAdReady(20));
  EXPECT_EQ(overlay(overlays::kBannerName), nullptr);
  EXPECT_TRUE(ofKind("callback").empty());
}

TEST_F(HostTest, TheSimulatedCardCoversTheWindowForTwoSecondsAcrossASceneChange) {
  start(options(AdMode::Sim, 0.5));
  BridgeClass::showFullScreenAd();  // nothing is loaded yet: nothing shows
  headless.step();
  EXPECT_EQ(overlay(overlays::kAdCardName), nullptr);

  BridgeClass::requestFullScreenAd();
  ASSERT_TRUE(timeAdReady(1));
  const double shownAt = headless.now();
  BridgeClass::showFullScreenAd();
  // The card is added inside the call itself, with no step in between, so its two seconds run from
  // shownAt.
  EXPECT_NE(overlay(overlays::kAdCardName), nullptr);
  // Compares all three channels with the card's border colour, which neither the red scene nor a
  // fade can be mistaken for. A pixel outside the capture counts as no card.
  auto cardPixel = [&] {
    const eng::Image frame = headless.capture();
    const std::uint8_t* p = frame.pixel(5, 5);  // the card's border, away from its panel
    return p && p[0] == 28 && p[1] == 36 && p[2] == 64;
  };
  EXPECT_TRUE(cardPixel());

  // A route through a fade: the card stays over both scenes, above the curtain.
  eng::director().replaceScene(filledScene("Next", {200, 0, 0}), 1.0f);
  // Still inside the one-second fade, so the card is checked while the scenes are changing.
  headless.advanceTo(shownAt + 0.25);
  EXPECT_TRUE(cardPixel());
  headless.advanceTo(shownAt + 1.0);  // the new scene is drawn now
  EXPECT_NE(overlay(overlays::kAdCardName), nullptr);
  EXPECT_TRUE(cardPixel());
  // Checked on both sides of the limit: the card is there one frame before two seconds and gone at
  // exactly two.
  headless.advanceTo(shownAt + 2.0 - kFrame);
  EXPECT_TRUE(cardPixel());
  headless.advanceTo(shownAt + 2.0);
  EXPECT_FALSE(cardPixel());
  EXPECT_EQ(overlay(overlays::kAdCardName), nullptr);
  headless.advance(1);
  const eng::Image after = headless.capture();
  const std::uint8_t* p = after.pixel(5, 5);
  ASSERT_NE(p, nullptr);
  EXPECT_EQ(p[0], 200);  // the scene itself, nothing left over it
}

TEST_F(HostTest, TheSimulatedBannerSqueezesTheSceneAndStaysAtTheWindowsBottom) {
  start(options(AdMode::Sim, 1.0));
  eng::director().replaceScene(filledScene("Red", {200, 0, 0}));
  headless.step();
  // For a height of 768 the ratio is 588 / 768 = 0.765625. The 180 taken off is twice the banner's
  // 90, which leaves an equal gap above and below the squeezed scene.
  const float ratio = DesktopHost::bannerScaleRatio(768);
  EXPECT_FLOAT_EQ(ratio, (768.f - 180.f) / 768.f);
  const double askedAt = headless.now();
  BridgeClass::requestBannerAd();
  headless.advanceTo(askedAt + 1.0);
  // The ratio is part of the recorded text, so it has to be formatted with the same function for
  // the match to succeed.
  const auto scaled = firstTime("callback", "callScaleMyView " + eng::formatFloat(ratio));
  ASSERT_TRUE(scaled);
  EXPECT_NEAR(*scaled, askedAt + 1.0, 1e-9);
  headless.advance(0.6);  // the scene's own 0.5 s scaling
  EXPECT_FLOAT_EQ(eng::director().runningScene()->scaleY(), ratio);

  eng::Node* banner = overlay(overlays::kBannerName);
  ASSERT_NE(banner, nullptr);
  // The banner must not be squeezed along with the scene: its own height of 90 still maps to 90 in
  // the world, where the scene's ratio would have made it about 69.
  EXPECT_NEAR(banner->convertToWorldSpace({0, 0}).y, 0, 1e-3);
  EXPECT_NEAR(banner->convertToWorldSpace({0, 90}).y, 90, 1e-3);
  // Rows from the top of a 1024 × 768 capture: the gap above the squeezed scene, the
  // scene, and the banner where the scene's lower gap and bottom would be.
  const eng::Image frame = headless.capture();
  // With 90-pixel gaps the scene fills rows 90 to 677. Row 40 is therefore in the upper gap, rows
  // 120 and 668 are in the scene and row 728 is in the banner.
  auto red = [&](int row) { return frame.pixel(512, row)[0] == 200; };
  EXPECT_FALSE(red(40));
  EXPECT_TRUE(red(120));
  EXPECT_TRUE(red(768 - 100));
  EXPECT_FALSE(red(768 - 40));
  EXPECT_EQ(frame.pixel(5, 768 - 40)[0], 236);  // the banner strip's grey

  // A later scene starts at full size under the banner that is still there.
  eng::director().replaceScene(testing::stubScene("Later"), 1.0f);
  // Long enough for the one-second fade to finish, so the banner is looked up in the later scene.
  headless.advance(1.2);
  EXPECT_NE(overlay(overlays::kBannerName), nullptr);
}

// --- the leave popup ------------------------------------------------------------

TEST_F(HostTest, PopupAnswers) {
  struct Case {
    PopupMode mode;
    // Empty for the modes in which the host answers by itself.
    std::optional<bool> scriptAnswer;  // for ask: the answer given 5 s later
    bool leaves;
  };
  const Case cases[] = {
      {PopupMode::Confirm, std::nullopt, true},
      {PopupMode::Cancel, std::nullopt, false},
      {PopupMode::Ask, true, true},
      {PopupMode::Ask, false, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(static_cast<int>(c.mode));
    auto o = options();
    o.popup = c.mode;
    start(std::move(o));
    // The events of starting up and of the previous row must not be taken for an answer to this
    // popup.
    events.clear();
    keyBackPopupAction = -1;  // a confirmed popup ends the app
    BridgeClass::exitGameAdPopup();
    EXPECT_TRUE(ofKind("callback").empty());  // never inside the call
    double answeredAt = headless.now();
    if (c.scriptAnswer) {
      EXPECT_TRUE(desktop->popupPending());
      headless.advance(5);
      EXPECT_TRUE(ofKind("callback").empty());  // still waiting
      EXPECT_TRUE(desktop->answerPopup(*c.scriptAnswer));
      // The answer is carried out one frame after it is given, so for ask the expected time counts
      // from here and not from when the popup was opened.
      answeredAt = headless.now();
    }
    // Confirm and cancel never leave a popup waiting, even before the next frame; ask stops
    // waiting as soon as it is answered.
    EXPECT_FALSE(desktop->popupPending());
    headless.step();
    const auto left = firstTime("callback", "callBackOnKeyBack");
    // A refusal makes no call-back at all; only leaving does.
    EXPECT_EQ(left.has_value(), c.leaves);
    if (left) {
      EXPECT_NEAR(*left, answeredAt + kFrame, 1e-9);
    }
    EXPECT_EQ(eng::director().hasEnded(), c.leaves);
  }
}

TEST_F(HostTest, AnAnswerWithNoPopupWaitingIsRefused) {
  start(options());
  EXPECT_FALSE(desktop->answerPopup(true));
  BridgeClass::exitGameAdPopup();
  BridgeClass::exitGameAdPopup();  // the same popup, still open
  // One answer settles both requests, so the next is refused. The refused true must not override
  // the earlier false, which the last check confirms by finding no call-back.
  EXPECT_TRUE(desktop->answerPopup(false));
  EXPECT_FALSE(desktop->answerPopup(true));
  headless.advance(1);
  EXPECT_TRUE(ofKind("callback").empty());
}

// --- closing the window -----------------------------------------------------------

TEST_F(HostTest, ClosingTheWindowAsksTheQuitPopupWhichEndsTheAppFromAnyScreen) {
  struct Case {
    PopupMode mode;
    std::optional<bool> answer;  // for ask: the answer given 2 s later
    bool ends;
  };
  const Case cases[] = {
      {PopupMode::Ask, true, true},
      {PopupMode::Ask, false, false},
      {PopupMode::Confirm, std::nullopt, true},
      {PopupMode::Cancel, std::nullopt, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(static_cast<int>(c.mode));
    auto o = options();
    o.popup = c.mode;
    start(std::move(o));
    events.clear();
    // If closing the window went through the game's own popup, this value would only leave the
    // game. The app ending all the same shows that closing does not depend on the current screen.
    keyBackPopupAction = 10;  // in a game, where the back key's popup leaves the game only
    desktop->requestClose();
    // Only ask has to wait; the other modes are settled without an open popup.
    EXPECT_EQ(desktop->popupPending(), c.mode == PopupMode::Ask);
    if (c.answer) {
      headless.advance(2);
      EXPECT_FALSE(eng::director().hasEnded());  // nothing happens until it is answered
      EXPECT_TRUE(desktop->answerPopup(*c.answer));
    }
    headless.step();  // the answer is carried out on the next frame
    headless.step();
    EXPECT_EQ(eng::director().hasEnded(), c.ends);
    // It quits the app itself rather than calling back as the game's popup would.
    EXPECT_TRUE(ofKind("callback").empty());
  }
}

TEST_F(HostTest, AGuardSeesEveryQuitButNotLeavingAGame) {
  std::vector<std::function<void()>> guarded;
  auto o = options();
  o.popup = PopupMode::Confirm;
  // Keeps each quit without running it, so the test decides when, or whether, the guard agrees.
  // The first one kept is never run, and the app goes on.
  o.guardQuit = [&](std::function<void()> quit) { guarded.push_back(std::move(quit)); };
  start(std::move(o));

  desktop->requestClose();  // straight to the guard: no popup
  EXPECT_EQ(guarded.size(), 1u);
  EXPECT_FALSE(desktop->popupPending());

  keyBackPopupAction = 10;  // a game's popup leaves the game: no guard
  BridgeClass::exitGameAdPopup();
  // A confirmed popup acts on the next frame, so the guard and the call-back can only be checked
  // after a step.
  headless.step();
  EXPECT_EQ(guarded.size(), 1u);
  EXPECT_EQ(ofKind("callback").size(), 1u);

  keyBackPopupAction = -1;  // the title screen's popup would quit: guarded
  BridgeClass::exitGameAdPopup();
  headless.step();
  ASSERT_EQ(guarded.size(), 2u);
  // Events are not cleared in this test. The count stays at the 1 from leaving the game, which
  // shows that the guard holds back the popup's call-back and not just the end of the app.
  EXPECT_EQ(ofKind("callback").size(), 1u);
  EXPECT_FALSE(eng::director().hasEnded());

  guarded[1]();  // the guard agrees: the popup's own call-back runs and quits
  // The call-back is recorded within the guarded function itself; the end of the app is checked
  // one frame later.
  EXPECT_EQ(ofKind("callback").size(), 2u);
  headless.step();
  EXPECT_TRUE(eng::director().hasEnded());
}

// --- gallery and share ----------------------------------------------------------

TEST_F(HostTest, EverySaveToTheGalleryIsANewFile) {
  start(options());
  const fs::path snapshot = eng::files().writablePath() + "saveImage.png";
  writeFile(snapshot, "first");
  BridgeClass::saveToGallary("saveImage.png");
  // The source is rewritten under the same name and the clock is not stepped between the saves, so
  // the copies' names must differ without help from virtual time.
  writeFile(snapshot, "second");
  BridgeClass::saveToGallary("saveImage.png");
  const auto files = galleryFiles();
  ASSERT_EQ(files.size(), 2u);
  std::vector<std::string> contents{readFile(files[0]), readFile(files[1])};
  // The order of the names need not be the order of saving, so the contents are sorted before they
  // are compared.
  std::sort(contents.begin(), contents.end());
  EXPECT_EQ(contents, (std::vector<std::string>{"first", "second"}));
  for (const fs::path& f : files) {
    // The copy keeps the stem and extension and gains a distinguishing part between them:
    // saveImage.png becomes saveImage-….png.
    EXPECT_TRUE(f.filename().string().starts_with("saveImage-")) << f;
    EXPECT_EQ(f.extension(), ".png");
  }
  EXPECT_NE(printed().find(files[0].string()), std::string::npos);
}

TEST_F(HostTest, GalleryNamesThatAreNotPlainFileNamesAreRefused) {
  start(options());
  fs::create_directories(eng::files().writablePath() + "sub");
  // This file really exists, so sub/x.png must be refused for its name and not because there is
  // nothing to copy.
  writeFile(eng::files().writablePath() + "sub/x.png", "nested");
  for (const char* name :
       {"../secret.png", "sub/x.png", "sub\\x.png", "..", ".", "", "a..png", "missing.png"}) {
    // The return value only tells that the method was found. The refusal shows in the gallery
    // staying empty.
    EXPECT_TRUE(call("saveToGallary", "(Ljava/lang/String;)V", {name}));  // found, refused
  }
  EXPECT_TRUE(galleryFiles().empty());
  // Besides separators and parent folders, an empty name and one with a control character are
  // refused. Spaces and a leading dot are allowed, as the next list shows.
  for (const char* name : {"../x", "a/b", "a\\b", "..", "", "\x01name"})
    EXPECT_FALSE(isPlainFileName(name)) << name;
  for (const char* name : {"saveImage.png", "picture 1.png", ".hidden"})
    EXPECT_TRUE(isPlainFileName(name)) << name;
}

TEST_F(HostTest, ShareCopiesTheShareSnapshotAndPrintsWhereItWent) {
  start(options());
  writeFile(eng::files().writablePath() + kShareImageFile, "snapshot");
  EXPECT_TRUE(call("openShare", "()V"));
  const auto files = galleryFiles();
  ASSERT_EQ(files.size(), 1u);
  EXPECT_TRUE(files[0].filename().string().starts_with("imageNameToSave-"));
  EXPECT_EQ(readFile(files[0]), "snapshot");
  // Compares the whole output, so any further message from sharing would fail here.
  EXPECT_EQ(printed(), "shared: " + files[0].string() + "\n");
}

TEST_F(HostTest, AnEmptySnapshotIsNotCopiedNorReportedAsShared) {
  start(options());
  writeFile(eng::files().writablePath() + kShareImageFile, "");
  writeFile(eng::files().writablePath() + "saveImage.png", "");
  ::testing::internal::CaptureStderr();
  // Both calls are found and return true although nothing is copied; the failure is told on the
  // error stream, captured above.
  EXPECT_TRUE(call("openShare", "()V"));
  EXPECT_TRUE(call("saveToGallary", "(Ljava/lang/String;)V", {"saveImage.png"}));
  const std::string err = ::testing::internal::GetCapturedStderr();
  EXPECT_TRUE(galleryFiles().empty());
  EXPECT_EQ(printed().find("shared:"), std::string::npos) << printed();
  EXPECT_EQ(printed().find("saved to the gallery:"), std::string::npos) << printed();
  EXPECT_NE(err.find("empty"), std::string::npos) << err;
}

TEST_F(HostTest, AGalleryCopyCutShortIsRemovedAndReported) {
  start(options());
  // Written before the limit below is set, because the 4096 bytes exceed it. The copy can then
  // start but cannot finish within 1000 bytes.
  writeFile(eng::files().writablePath() + kShareImageFile, std::string(4096, 'p'));
  ::testing::internal::CaptureStderr();
  {
    // The inner block confines the limit to the share call, so the checks afterwards run without
    // it.
    pp::testing::FileSizeLimit full(1000);
    EXPECT_TRUE(call("openShare", "()V"));
  }
  const std::string err = ::testing::internal::GetCapturedStderr();
  EXPECT_TRUE(galleryFiles().empty());
  EXPECT_EQ(printed().find("shared:"), std::string::npos) << printed();
  EXPECT_NE(err.find("shared"), std::string::npos) << err;
}

// --- store pages ----------------------------------------------------------------

TEST_F(HostTest, StorePagesOpenOnlyWebAddresses) {
  struct Case {
    const char* url;
    bool opens;
  };
  // The scheme must be http or https in any letter case, the host must not be empty and spaces are
  // refused.
  const Case cases[] = {
      {"https://example.org/apps", true}, {"http://example.org", true},
      {"HTTPS://EXAMPLE.ORG", true},      {"file:///etc/passwd", false},
      {"javascript:alert(1)", false},     {"https://", false},
      {"https:///path", false},           {"https://exa mple.org", false},
      {"ftp://example.org", false},       {"", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.url);
    EXPECT_EQ(isWebUrl(c.url), c.opens);
    auto o = options();
    o.moreAppsUrl = c.url;
    o.rateUrl = std::string(c.url) + (c.opens ? "/rate" : "");
    start(std::move(o));
    // The vector belongs to the fixture and outlives each restarted host, so the addresses of the
    // previous row have to be dropped.
    opened.clear();
    BridgeClass::moreApps();
    BridgeClass::rateUs();
    const std::vector<std::string> expected =
        c.opens ? std::vector<std::string>{c.url, std::string(c.url) + "/rate"}
                : std::vector<std::string>{};
    EXPECT_EQ(opened, expected);
  }
}

// --- flags ----------------------------------------------------------------------

TEST(HostFlags, AdAndPopupModesParse) {
  struct AdCase {
    const char* text;
    // Empty when the text must be refused.
    std::optional<AdMode> mode;
    double seconds;
  };
  // A bare sim means one second and sim:0 is allowed, but an empty, negative or trailing-text
  // delay is refused, as is another letter case. The seconds are compared only for sim; elsewhere
  // the 0 is a filler.
  const AdCase ads[] = {
      {"off", AdMode::Off, 0},       {"never", AdMode::Never, 0}, {"sim", AdMode::Sim, 1},
      {"sim:2.5", AdMode::Sim, 2.5}, {"sim:0", AdMode::Sim, 0},   {"sim:", std::nullopt, 0},
      {"sim:-1", std::nullopt, 0},   {"sim:1s", std::nullopt, 0}, {"Sim", std::nullopt, 0},
      {"", std::nullopt, 0},
  };
  for (const AdCase& c : ads) {
    const auto parsed = parseAdSettings(c.text);
    // Must be an ASSERT: past it both sides have a value or neither does, which makes the
    // dereference of c.mode below valid.
    ASSERT_EQ(parsed.has_value(), c.mode.has_value()) << c.text;
    if (!parsed) continue;
    EXPECT_EQ(parsed->mode, *c.mode) << c.text;
    if (parsed->mode == AdMode::Sim) {
      EXPECT_DOUBLE_EQ(parsed->readySeconds, c.seconds) << c.text;
    }
  }
  EXPECT_EQ(parsePopupMode("ask"), PopupMode::Ask);
  EXPECT_EQ(parsePopupMode("confirm"), PopupMode::Confirm);
  EXPECT_EQ(parsePopupMode("cancel"), PopupMode::Cancel);
  EXPECT_EQ(parsePopupMode("yes"), std::nullopt);
}

}  // namespace
}  // namespace pp
