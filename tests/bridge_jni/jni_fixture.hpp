#pragma once
// Each test starts from a fresh game state in the shared library and ends by checking
// that the VM is left clean: no exception pending on the test thread and nothing reported
// by -Xcheck:jni.

#include <gtest/gtest.h>

#include "app/globals.hpp"
#include "engine/director.hpp"
#include "engine/settings.hpp"
#include "test_vm.hpp"

namespace jnitest {

class JniTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_EQ(vmStartFailure(), "");
    takeHostCalls();
    takeJniCheckReports();
    resetGameState();
  }

  // Director, stored settings (in memory, no file) and globals as in a fresh process.
  static void resetGameState() {
    eng::director().reset();
    eng::settings() = eng::Settings{};
    pp::resetGlobals();
  }

  void TearDown() override {
    if (!vmStartFailure().empty()) return;
    EXPECT_FALSE(env()->ExceptionCheck()) << "a Java exception was left pending";
    if (env()->ExceptionCheck()) env()->ExceptionClear();
    EXPECT_EQ(takeJniCheckReports(), "");
  }
};

}  // namespace jnitest
