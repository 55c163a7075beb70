#pragma once
// The boundary to the host activity. Every outgoing call looks a static method of the
// host class up by class path, name and signature and calls it as a static void
// method; a lookup that fails makes the call a silent no-op.

#include <span>
#include <string>
#include <string_view>

namespace pp {

class Host {
 public:
  virtual ~Host() = default;
  // Returns false when the method was not found (nothing was called). String
  // arguments are UTF-8.
  virtual bool callStaticVoid(std::string_view classPath, std::string_view method,
                              std::string_view signature, std::span<const std::string> args) = 0;
};

// The host in use (none: every call is a no-op). Not owned.
void setHost(Host* host);
Host* host();

// The host activity's class path in slash-separated form, a build setting.
const char* hostActivityClassPath();

}  // namespace pp
