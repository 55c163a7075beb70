#include "main/program.hpp"

int main(int argc, char** argv) {
  return pp::program::run(std::vector<std::string>(argv + 1, argv + argc));
}
