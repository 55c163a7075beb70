// Library load and unload: the VM that loads the library becomes the bridge's host.

#include <jni.h>

#include <memory>

#include "bridge/host.hpp"
#include "bridge/jni/jni_host.hpp"

namespace {

// Lives until the library is unloaded: every later outgoing call goes through it.
std::unique_ptr<pp::JniHost>& loadedHost() {
  static std::unique_ptr<pp::JniHost> host;
  return host;
}

}  // namespace

extern "C" JNIEXPORT jint JNICALL JNI_OnLoad(JavaVM* vm, void* /*reserved*/) {
  loadedHost() = std::make_unique<pp::JniHost>(vm);
  pp::setHost(loadedHost().get());
  return JNI_VERSION_1_6;
}

extern "C" JNIEXPORT void JNICALL JNI_OnUnload(JavaVM* /*vm*/, void* /*reserved*/) {
  if (pp::host() == loadedHost().get()) pp::setHost(nullptr);
  loadedHost().reset();
}
