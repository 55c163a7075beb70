// Built instead of the JNI tests when configuring found no JDK, so the gap shows up in the
// test report rather than passing unnoticed.

#include <gtest/gtest.h>

TEST(JniGlue, NeedsAJdk) {
  GTEST_SKIP() << "no JDK was found when the build was configured: the JNI glue and its "
                  "tests were not built (install a JDK, for example openjdk-17-jdk, and "
                  "configure again)";
}
