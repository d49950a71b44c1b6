#pragma once
// Sends the program's standard output to /dev/null while it lives: the demo's reporter and
// the session print lines that the benchmark's table reads better without.

#include <fcntl.h>
#include <unistd.h>

#include <cstdio>

struct QuietStdout {
  int saved = dup(1);
  QuietStdout() {
    std::fflush(stdout);
    const int null = open("/dev/null", O_WRONLY);
    dup2(null, 1);
    close(null);
  }
  ~QuietStdout() {
    std::fflush(stdout);
    dup2(saved, 1);
    close(saved);
  }
};
