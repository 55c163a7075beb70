#pragma once
// Running a command line from a test: quoting for the shell, and its exit status and
// standard output.

#include <sys/wait.h>

#include <cstdio>
#include <string>

namespace pp::testing {

// For the shell: in single quotes, each single quote as '\''.
inline std::string quoted(const std::string& arg) {
  std::string q(1, '\'');
  for (char c : arg) {
    if (c == '\'')
      q += "'\\''";
    else
      q += c;
  }
  q += '\'';
  return q;
}

struct ShellResult {
  int status = -1;  // the exit status; -1 when it did not exit normally
  std::string out;
};

// Runs `command` with /bin/sh; standard error goes where the test's goes.
inline ShellResult runShell(const std::string& command) {
  ShellResult r;
  FILE* pipe = popen(command.c_str(), "r");
  if (!pipe) return r;
  char buffer[4096];
  for (std::size_t n; (n = std::fread(buffer, 1, sizeof buffer, pipe)) > 0;)
    r.out.append(buffer, n);
  const int raw = pclose(pipe);
  r.status = WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
  return r;
}

}  // namespace pp::testing
