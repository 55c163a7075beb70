#include "test_vm.hpp"

#include <gtest/gtest.h>

#include <cstdarg>
#include <cstdio>
#include <mutex>
#include <sstream>
#include <utility>

namespace jnitest {

namespace {

std::mutex messagesMutex;
std::string messages;

// The VM's vfprintf hook: collects what it prints and still shows it on stderr.
jint JNICALL captureVmOutput(FILE* stream, const char* format, va_list args) {
  va_list copy;
  va_copy(copy, args);
  char buffer[2048];
  const int length = std::vsnprintf(buffer, sizeof buffer, format, copy);
  va_end(copy);
  if (length > 0) {
    std::lock_guard lock(messagesMutex);
    messages += buffer;
  }
  return std::vfprintf(stream, format, args);
}

std::u16string toU16(JNIEnv* e, jstring s) {
  std::u16string text(static_cast<std::size_t>(e->GetStringLength(s)), u'\0');
  static_assert(sizeof(jchar) == sizeof(char16_t));
  e->GetStringRegion(s, 0, static_cast<jsize>(text.size()), reinterpret_cast<jchar*>(text.data()));
  return text;
}

// Returns the pending exception as text and clears it; empty when none is pending.
std::string takeException(JNIEnv* e) {
  if (!e->ExceptionCheck()) return {};
  jthrowable thrown = e->ExceptionOccurred();
  e->ExceptionClear();
  jclass objectClass = e->FindClass("java/lang/Object");
  jmethodID toString = e->GetMethodID(objectClass, "toString", "()Ljava/lang/String;");
  auto text = static_cast<jstring>(e->CallObjectMethod(thrown, toString));
  std::string result = "(exception without text)";
  if (text) {
    const char* chars = e->GetStringUTFChars(text, nullptr);
    result = chars;
    e->ReleaseStringUTFChars(text, chars);
    e->DeleteLocalRef(text);
  }
  e->ExceptionClear();
  e->DeleteLocalRef(objectClass);
  e->DeleteLocalRef(thrown);
  return result;
}

struct Vm {
  JavaVM* vm = nullptr;
  jclass hostClass = nullptr;  // a global reference
  std::string failure;
};

std::string callHostLoad(JNIEnv* e, jclass hostClass) {
  jmethodID load = e->GetStaticMethodID(hostClass, "load", "(Ljava/lang/String;)V");
  if (!load) return takeException(e);
  jstring path = e->NewStringUTF(PP_TEST_JNI_LIBRARY);
  e->CallStaticVoidMethod(hostClass, load, path);
  e->DeleteLocalRef(path);
  return takeException(e);
}

Vm startVm() {
  std::string classPath = "-Djava.class.path=" PP_TEST_JAVA_CLASSES;
  std::string checkJni = "-Xcheck:jni";
  std::string hook = "vfprintf";
  JavaVMOption options[3] = {};
  options[0].optionString = classPath.data();
  options[1].optionString = checkJni.data();
  options[2].optionString = hook.data();
  options[2].extraInfo = reinterpret_cast<void*>(&captureVmOutput);
  JavaVMInitArgs args{};
  args.version = JNI_VERSION_1_6;
  args.nOptions = 3;
  args.options = options;
  args.ignoreUnrecognized = JNI_FALSE;

  Vm vm;
  JNIEnv* e = nullptr;
  if (JNI_CreateJavaVM(&vm.vm, reinterpret_cast<void**>(&e), &args) != JNI_OK) {
    vm.failure = "JNI_CreateJavaVM failed";
    return vm;
  }
  jclass local = e->FindClass(PP_TEST_HOST_CLASS);
  if (!local) {
    vm.failure = "host activity " PP_TEST_HOST_CLASS " not found: " + takeException(e);
    return vm;
  }
  vm.hostClass = static_cast<jclass>(e->NewGlobalRef(local));
  e->DeleteLocalRef(local);
  if (std::string failure = callHostLoad(e, vm.hostClass); !failure.empty()) {
    vm.failure = "System.load(" PP_TEST_JNI_LIBRARY ") failed: " + failure;
  }
  return vm;
}

const Vm& theVm() {
  static const Vm vm = startVm();
  return vm;
}

jmethodID hostMethod(const char* name, const char* signature) {
  return env()->GetStaticMethodID(theVm().hostClass, name, signature);
}

std::string callDeliver(const char* helper, std::string_view nativeMethod, std::string_view arg) {
  JNIEnv* e = env();
  jmethodID id = hostMethod(helper, "(Ljava/lang/String;Ljava/lang/String;)V");
  if (!id) return takeException(e);
  jstring method = e->NewStringUTF(std::string(nativeMethod).c_str());
  jstring text = e->NewStringUTF(std::string(arg).c_str());
  e->CallStaticVoidMethod(theVm().hostClass, id, method, text);
  std::string failure = takeException(e);
  e->DeleteLocalRef(text);
  e->DeleteLocalRef(method);
  return failure;
}

}  // namespace

const std::string& vmStartFailure() {
  return theVm().failure;
}

JNIEnv* env() {
  JNIEnv* e = nullptr;
  if (theVm().vm->GetEnv(reinterpret_cast<void**>(&e), JNI_VERSION_1_6) != JNI_OK) return nullptr;
  return e;
}

std::string takeJniCheckReports() {
  std::string printed;
  {
    std::lock_guard lock(messagesMutex);
    printed = std::exchange(messages, {});
  }
  // A leak repeats its warning on every later call; a few lines tell the story.
  constexpr int kShown = 5;
  std::string reports;
  int count = 0;
  std::istringstream lines(printed);
  for (std::string line; std::getline(lines, line);) {
    if (line.find("in native method") == std::string::npos &&
        line.find("JNI") == std::string::npos) {
      continue;
    }
    if (++count <= kShown) reports += line + '\n';
  }
  if (count > kShown) reports += "... and " + std::to_string(count - kShown) + " more\n";
  return reports;
}

std::vector<std::u16string> takeHostCalls() {
  JNIEnv* e = env();
  auto array = static_cast<jobjectArray>(e->CallStaticObjectMethod(
      theVm().hostClass, hostMethod("takeCalls", "()[Ljava/lang/String;")));
  std::vector<std::u16string> calls;
  if (std::string failure = takeException(e); !failure.empty()) {
    ADD_FAILURE() << "takeCalls threw " << failure;
    return calls;
  }
  for (jsize i = 0; i < e->GetArrayLength(array); ++i) {
    auto call = static_cast<jstring>(e->GetObjectArrayElement(array, i));
    calls.push_back(toU16(e, call));
    e->DeleteLocalRef(call);
  }
  e->DeleteLocalRef(array);
  return calls;
}

int liveJavaThreads() {
  JNIEnv* e = env();
  const jint count =
      e->CallStaticIntMethod(theVm().hostClass, hostMethod("liveThreadCount", "()I"));
  if (std::string failure = takeException(e); !failure.empty()) {
    ADD_FAILURE() << "liveThreadCount threw " << failure;
  }
  return count;
}

std::string deliver(std::string_view nativeMethod, std::string_view arg) {
  return callDeliver("deliver", nativeMethod, arg);
}

std::string deliverFromHostThread(std::string_view nativeMethod, std::string_view arg) {
  return callDeliver("deliverFromHostThread", nativeMethod, arg);
}

}  // namespace jnitest
