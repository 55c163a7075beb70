#include <signal.h>
#include <unistd.h>

#include <csignal>
#include <initializer_list>

#include "main/stop_signals.hpp"

namespace pp::program {

namespace {

volatile std::sig_atomic_t caught = 0;

// Only async-signal-safe work here: the first request is noted for the loop; a second
// one means the shutdown itself is stuck, so the process ends now.
extern "C" void onStopSignal(int signal) {
  if (caught != 0) _exit(128 + signal);
  caught = signal;
}

}  // namespace

void catchStopSignals() {
  struct sigaction action {};
  action.sa_handler = onStopSignal;
  sigemptyset(&action.sa_mask);
  // Interrupted system calls carry on: the loop looks at the flag once a frame.
  action.sa_flags = SA_RESTART;
  for (int signal : {SIGTERM, SIGINT, SIGHUP}) sigaction(signal, &action, nullptr);
}

int stopSignal() {
  return caught;
}

}  // namespace pp::program
