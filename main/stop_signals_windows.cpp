#include <csignal>
#include <cstdlib>
#include <initializer_list>

#include "main/stop_signals.hpp"

namespace pp::program {

namespace {

volatile std::sig_atomic_t caught = 0;

// Ctrl+C or Ctrl+Break in a console, or a raised SIGTERM. Windows puts the default
// back before calling a handler, so each one is caught afresh; a second request while
// the program shuts down ends it at once, as on other systems.
extern "C" void onStopSignal(int signal) {
  if (caught != 0) std::_Exit(128 + signal);
  caught = signal;
  std::signal(signal, onStopSignal);
}

}  // namespace

void catchStopSignals() {
  for (int signal : {SIGTERM, SIGINT, SIGBREAK}) std::signal(signal, onStopSignal);
}

int stopSignal() {
  return caught;
}

}  // namespace pp::program
