#pragma once
// The app's diagnostic events ("scene", "host", "callback", ...). The executable turns
// them into trace lines; without a sink they cost nothing.

#include <functional>
#include <string>

namespace pp::trace {

using Sink = std::function<void(const std::string& kind, const std::string& details)>;

void setSink(Sink sink);
bool enabled();
void emit(const std::string& kind, const std::string& details);

}  // namespace pp::trace
