#include "app/trace.hpp"

namespace pp::trace {

namespace {
Sink& sink() {
  static Sink s;
  return s;
}
}  // namespace

void setSink(Sink s) {
  sink() = std::move(s);
}
bool enabled() {
  return static_cast<bool>(sink());
}
void emit(const std::string& kind, const std::string& details) {
  if (sink()) sink()(kind, details);
}

}  // namespace pp::trace
