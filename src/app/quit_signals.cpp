/*
 * Turns three termination signals into one flag, which Session::Step polls before each frame and
 * which stays set until ClearQuitSignal.
 */
#include "app/quit_signals.h"

#include <csignal>
#include <initializer_list>

namespace rs {

namespace {

// C++ lets a signal handler write an object of this type; an ordinary bool has no such guarantee.
volatile std::sig_atomic_t g_signalled = 0;

void OnQuitSignal(int) {
  g_signalled = 1;
}

}  // namespace

void InstallQuitSignals() {
  struct sigaction action {};
  action.sa_handler = OnQuitSignal;
  sigemptyset(&action.sa_mask);
  for (int sig : {SIGTERM, SIGINT, SIGHUP}) sigaction(sig, &action, nullptr);
}

bool QuitSignalled() {
  return g_signalled != 0;
}

void ClearQuitSignal() {
  g_signalled = 0;
}

}  // namespace rs
