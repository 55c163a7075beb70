#pragma once
// The program behind each operating system's entry point (main/<system>/entry.cpp).

#include <string>
#include <vector>

namespace pp::program {

// Runs the program with its command-line arguments (UTF-8, without the program's name)
// and returns its exit status.
int run(const std::vector<std::string>& args);

}  // namespace pp::program
