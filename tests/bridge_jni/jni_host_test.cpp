// Outgoing calls through the JNI host: every host method arrives in the Java host
// activity with its arguments; failed lookups and host exceptions leave the VM usable;
// text keeps every character; threads the VM does not know are attached and detached.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>
#include <thread>
#include <vector>

#include "bridge/bridge_class.hpp"
#include "bridge/host.hpp"
#include "jni_fixture.hpp"

namespace jnitest {
namespace {

using ::testing::ElementsAre;
using Calls = std::vector<std::u16string>;

// Both helpers go straight to the installed host, below BridgeClass, so tests can try class paths,
// methods and signatures the bridge never uses. The result says whether the call was made, not
// whether the Java method returned normally: moreApps throws and still yields true.
class JniHostTest : public JniTest {
 protected:
  bool call(std::string_view method, std::string_view signature,
            std::vector<std::string> args = {}) {
    return callOn(pp::hostActivityClassPath(), method, signature, std::move(args));
  }
  bool callOn(std::string_view classPath, std::string_view method, std::string_view signature,
              std::vector<std::string> args = {}) {
    return pp::host()->callStaticVoid(classPath, method, signature, args);
  }
};

TEST_F(JniHostTest, LoadingTheLibraryInstallsTheJniHost) {
  // This must be an assertion that stops the test, since the other tests' helpers dereference the
  // same pointer.
  ASSERT_NE(pp::host(), nullptr);
  EXPECT_STREQ(pp::hostActivityClassPath(), PP_TEST_HOST_CLASS);
}

struct HostMethodCase {
  const char* method;
  const char* signature;
  std::vector<std::string> args;
  // Java strings are UTF-16, so the expected text is kept in that form and compared without a
  // conversion that could hide a difference.
  std::u16string recorded;
};

TEST_F(JniHostTest, EachHostMethodArrivesWithItsArguments) {
  const HostMethodCase cases[] = {
      {"requestBannerAd", "()V", {}, u"requestBannerAd()"},
      {"requestNewInterstitial", "()V", {}, u"requestNewInterstitial()"},
      {"ShowFullScreenAd", "()V", {}, u"ShowFullScreenAd()"},
      {"saveToGallary",
       "(Ljava/lang/String;)V",
       {"saveImage.png"},
       u"saveToGallary(saveImage.png)"},
      {"openShare", "()V", {}, u"openShare()"},
      {"moreApps", "()V", {}, u"moreApps()"},  // throws after recording
      {"RateUs", "()V", {}, u"RateUs()"},
      {"exitGameAdPopup", "()V", {}, u"exitGameAdPopup()"},
  };
  for (const HostMethodCase& c : cases) {
    SCOPED_TRACE(c.method);
    EXPECT_TRUE(call(c.method, c.signature, c.args));
    // Taking the calls also empties the record, so each case sees only its own.
    EXPECT_THAT(takeHostCalls(), ElementsAre(c.recorded));
  }
}

// Here the names and signatures come from BridgeClass itself and are looked up in the real Java
// class. A mismatch on either side would leave the record empty.
TEST_F(JniHostTest, TheBridgesCallsMatchTheHostActivitysMethods) {
  struct BridgeCase {
    void (*call)();
    std::u16string recorded;
  };
  const BridgeCase cases[] = {
      {pp::BridgeClass::requestBannerAd, u"requestBannerAd()"},
      {pp::BridgeClass::requestFullScreenAd, u"requestNewInterstitial()"},
      {pp::BridgeClass::showFullScreenAd, u"ShowFullScreenAd()"},
      {[] { pp::BridgeClass::saveToGallary("saveImage.png"); }, u"saveToGallary(saveImage.png)"},
      {pp::BridgeClass::moreApps, u"moreApps()"},
      {pp::BridgeClass::rateUs, u"RateUs()"},
      {pp::BridgeClass::exitGameAdPopup, u"exitGameAdPopup()"},
  };
  for (const BridgeCase& c : cases) {
    c.call();
    EXPECT_THAT(takeHostCalls(), ElementsAre(c.recorded));
  }
}

struct FailedCallCase {
  const char* why;
  const char* classPath;  // null: the host activity
  const char* method;
  const char* signature;
  std::vector<std::string> args;
};

TEST_F(JniHostTest, ACallThatCannotBeMadeReturnsFalseAndLeavesTheVmClean) {
  // The cases fail at different points. "parameter left out" finds no method with that signature,
  // while "argument missing" names a method that does exist and must be refused because one
  // parameter is declared and no argument is given.
  const FailedCallCase cases[] = {
      {"no such class", "org/pebblepark/playtime/NoSuchActivity", "requestBannerAd", "()V", {}},
      {"no such method", nullptr, "requestBanner", "()V", {}},
      {"wrong parameter list", nullptr, "requestBannerAd", "(Ljava/lang/String;)V", {"x"}},
      {"parameter left out", nullptr, "saveToGallary", "()V", {}},
      {"instance method", nullptr, "onResume", "()V", {}},
      {"argument missing", nullptr, "saveToGallary", "(Ljava/lang/String;)V", {}},
      {"argument extra", nullptr, "requestBannerAd", "()V", {"x"}},
      {"non-string parameter", nullptr, "saveToGallary", "(I)V", {"1"}},
      {"non-void result", nullptr, "RateUs", "()I", {}},
  };
  for (const FailedCallCase& c : cases) {
    SCOPED_TRACE(c.why);
    const char* classPath = c.classPath ? c.classPath : pp::hostActivityClassPath();
    EXPECT_FALSE(callOn(classPath, c.method, c.signature, c.args));
    // A failed class or method lookup raises a Java exception, and most JNI functions may not be
    // called while one is pending. The RateUs call that follows shows the VM is still usable, and
    // its lone record shows the failed call never reached Java.
    EXPECT_FALSE(env()->ExceptionCheck());
    EXPECT_TRUE(call("RateUs", "()V"));
    EXPECT_THAT(takeHostCalls(), ElementsAre(u"RateUs()"));
  }
}

TEST_F(JniHostTest, AnExceptionTheHostThrowsIsContained) {
  // moreApps records itself and then throws, so the call counts as made. The second call would be
  // in trouble if that exception were still pending.
  EXPECT_TRUE(call("moreApps", "()V"));
  EXPECT_FALSE(env()->ExceptionCheck());
  EXPECT_TRUE(call("exitGameAdPopup", "()V"));
  EXPECT_THAT(takeHostCalls(), ElementsAre(u"moreApps()", u"exitGameAdPopup()"));
}

struct TextCase {
  const char* what;
  std::string utf8;
  std::u16string arrives;
};

TEST_F(JniHostTest, TextArrivesAsTheCharactersItsUtf8Spells) {
  using namespace std::string_literals;
  // Malformed input becomes U+FFFD and decoding resumes at the next usable byte. F0 9F A6 is a
  // valid start of a sequence, so its three bytes give one mark. ED A0 80 gives three, because A0
  // may not follow ED and the remaining bytes are strays. The s suffix keeps the NUL case three
  // characters long instead of ending at the NUL.
  const TextCase cases[] = {
      {"accents and an emoji", "Zoë's café 🦊.png", u"Zoë's café 🦊.png"},
      {"highest code point", "\xF4\x8F\xBF\xBF", u"\U0010FFFF"},
      {"embedded NUL", "a\0b"s, u"a\0b"s},
      {"empty", "", u""},
      {"stray continuation byte", "a\x80z", u"a\uFFFDz"},
      {"byte never used", "a\xFFz", u"a\uFFFDz"},
      {"truncated emoji", "a\xF0\x9F\xA6z", u"a\uFFFDz"},
      {"truncated at the end", "ab\xE2\x82", u"ab\uFFFD"},
      {"overlong slash", "\xC0\xAF", u"\uFFFD\uFFFD"},
      {"encoded surrogate", "\xED\xA0\x80", u"\uFFFD\uFFFD\uFFFD"},
      {"above U+10FFFF", "\xF4\x90\x80\x80", u"\uFFFD\uFFFD\uFFFD\uFFFD"},
  };
  for (const TextCase& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_TRUE(call("saveToGallary", "(Ljava/lang/String;)V", {c.utf8}));
    EXPECT_THAT(takeHostCalls(), ElementsAre(u"saveToGallary(" + c.arrives + u")"));
  }
}

TEST_F(JniHostTest, AThreadTheVmDoesNotKnowIsAttachedForItsCallsAndDetachedWhenItEnds) {
  // The baseline is taken before the thread exists, so a thread left attached would show up as a
  // higher count at the end.
  const int threadsBefore = liveJavaThreads();
  bool results[2] = {};
  std::thread gameThread([&] {
    results[0] = call("requestBannerAd", "()V");
    results[1] = call("saveToGallary", "(Ljava/lang/String;)V", {"saveImage.png"});
  });
  // Joining comes before the checks for two reasons: it makes the results written by the other
  // thread visible here, and the detach happens only as that thread ends.
  gameThread.join();
  EXPECT_TRUE(results[0]);
  EXPECT_TRUE(results[1]);
  EXPECT_THAT(takeHostCalls(), ElementsAre(u"requestBannerAd()", u"saveToGallary(saveImage.png)"));
  EXPECT_EQ(liveJavaThreads(), threadsBefore);
}

TEST_F(JniHostTest, ManyCallsOnOneAttachedThreadKeepNoReferences) {
  // A native thread has no Java frame to pop: a reference not deleted lives as long as
  // the thread, and -Xcheck:jni reports the table growing past its capacity.
  constexpr int kCalls = 2000;
  int made = 0;
  std::thread gameThread([&] {
    for (int i = 0; i < kCalls; ++i) {
      // Each round makes one call that succeeds and one whose class lookup fails, so both paths
      // are tested for leftover references. Only the first adds to the count, which is why 4000
      // attempts must give 2000. Any report from the JNI checker is caught in the fixture's
      // TearDown.
      made += call("saveToGallary", "(Ljava/lang/String;)V", {"saveImage.png"}) ? 1 : 0;
      made += callOn("org/pebblepark/playtime/NoSuchActivity", "moreApps", "()V") ? 1 : 0;
    }
  });
  gameThread.join();
  EXPECT_EQ(made, kCalls);
  EXPECT_EQ(takeHostCalls().size(), static_cast<std::size_t>(kCalls));
}

}  // namespace
}  // namespace jnitest
