#pragma once
// The operating system asking the game to end: SIGTERM (a shutdown, a process manager),
// SIGINT (Ctrl-C in a terminal) and SIGHUP (the terminal closed). Each ends the run the way
// the player's quitting does: the frame finishes, the game saves and exits with 0.

namespace rs {

// Installs the handlers; the handler only raises a flag the frame loop reads.
void InstallQuitSignals();
// True once one of those signals has arrived.
bool QuitSignalled();
// Forgets a signal (between runs of a test).
void ClearQuitSignal();

}  // namespace rs
