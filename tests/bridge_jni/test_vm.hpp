#pragma once
// The one Java VM of a test process and the calls into the test host activity.
//
// A process can create a Java VM only once, so the VM is created on first use and lives
// until the process exits. It runs with -Xcheck:jni, and everything it prints goes through
// a hook the tests read, so a misuse of JNI the checker reports fails the test.

#include <jni.h>

#include <initializer_list>
#include <string>
#include <string_view>
#include <vector>

namespace jnitest {

// Creates the VM on first call, with the generated host activity on its class path, and
// has the host activity System.load() the native library. Empty when all of that worked,
// otherwise what failed.
const std::string& vmStartFailure();

// The calling thread's JNIEnv; the thread that created the VM is attached for good.
JNIEnv* env();

// What -Xcheck:jni reported since the last call ("WARNING in native method: ...",
// "WARNING: JNI local refs: ..."), without the VM's other output.
std::string takeJniCheckReports();

// The host activity's record of its host methods' calls since the last take, oldest
// first: "requestBannerAd()", "saveToGallary(<the name>)".
std::vector<std::u16string> takeHostCalls();

// Threads the VM knows, its own and attached ones.
int liveJavaThreads();

// Has the host activity call its native method `nativeMethod` with `arg` (text, parsed
// by the Java side), on the calling thread or on a new Java thread. Returns the Java
// exception this raised, as text; empty when there was none.
std::string deliver(std::string_view nativeMethod, std::string_view arg = {});
std::string deliverFromHostThread(std::string_view nativeMethod, std::string_view arg = {});

}  // namespace jnitest
