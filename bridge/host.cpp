/*
 * Keeps one process-wide host pointer, null until setHost runs, without any locking.
 */
#include "bridge/host.hpp"

namespace pp {

namespace {
Host* currentHost = nullptr;
}

void setHost(Host* h) {
  currentHost = h;
}
Host* host() {
  return currentHost;
}

const char* hostActivityClassPath() {
  return PP_HOST_ACTIVITY_CLASS_PATH;
}

}  // namespace pp
