#pragma once
// The system's requests to stop (a logout, a shutdown, a parent's kill, Ctrl+C in a
// terminal) end the program within one frame, whatever it shows: the main loops ask
// stopSignal() every frame and end the run as a closed window does (settings flushed,
// exit status 0). A second request while the program shuts down ends it at once, with
// status 128 + the signal's number.

namespace pp::program {

// Catches the stop requests from here on (POSIX: SIGTERM, SIGINT and SIGHUP).
void catchStopSignals();
// The signal number of the first stop request caught, or 0.
int stopSignal();

}  // namespace pp::program
