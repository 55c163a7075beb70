#pragma once
// The desktop host's places on each operating system (host/<system>/platform.cpp).

#include <filesystem>
#include <string>

namespace pp::platform {

// The user's own pictures folder (the gallery and share copies go under it).
std::filesystem::path picturesFolder();

// Opens an http:// or https:// address in the user's browser; false when it could not or
// the address is not one.
bool openWebPage(const std::string& url);

}  // namespace pp::platform
