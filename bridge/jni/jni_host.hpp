#pragma once
// The host activity reached through the Java VM the activity runs in.

#include <jni.h>

#include "bridge/host.hpp"

namespace pp {

// Looks the host class's static methods up on every call and calls them, so nothing is
// cached that a reloaded class could invalidate. Usable from any thread: a thread the VM
// does not know yet is attached on its first call and detached again when it exits.
//
// Only static void methods whose parameters are all java.lang.String can be called (the
// host's methods are of that kind); another signature, or one whose parameter count is
// not args.size(), makes the call a no-op that returns false rather than handing the VM
// arguments it would misread.
class JniHost final : public Host {
 public:
  explicit JniHost(JavaVM* vm) : vm_(vm) {}

  bool callStaticVoid(std::string_view classPath, std::string_view method,
                      std::string_view signature, std::span<const std::string> args) override;

 private:
  JNIEnv* envOfThisThread() const;

  JavaVM* vm_;
};

}  // namespace pp
