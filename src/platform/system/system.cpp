/*
 * Carries out the desktop side of the system services. An address passes CheckUrl first, is then
 * recorded, and reaches xdg-open only if launching is on. Permission requests are recorded and
 * logged without asking anyone. The launch switch and both lists sit in one state that Reset
 * replaces.
 */
#include "platform/system.h"

#include <fcntl.h>
#if defined(__GLIBC__)
#include <malloc.h>
#endif
#include <spawn.h>
#include <sys/wait.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <thread>

#include "core/log.h"

// POSIX leaves this declaration to the program; it passes the game's own environment on to the
// child.
extern char** environ;

namespace rs {

namespace {

struct SystemState {
  bool launch = false;
  std::vector<std::string> opened;
  std::vector<std::string> permissions;
};

SystemState& State() {
  static SystemState state;
  return state;
}

// The address as it may go into the log: control characters shown as '?', cut short.
std::string ForLog(std::string_view text) {
  std::string out;
  for (char c : text.substr(0, 200)) {
    const auto u = static_cast<unsigned char>(c);
    out += (u < 0x20 || u == 0x7f) ? '?' : c;
  }
  if (text.size() > 200) out += "...";
  return out;
}

// Starts xdg-open with the address as its one argument; no shell reads it. The child is
// reaped by a thread of its own so that no zombie stays behind.
bool LaunchXdgOpen(const std::string& url, std::string& error) {
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  // Gives the child an empty standard input, so it cannot read from the terminal the game runs in.
  posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
  std::string program = "xdg-open";
  char* argv[] = {program.data(), const_cast<char*>(url.c_str()), nullptr};
  pid_t pid = 0;
  const int rc = posix_spawnp(&pid, "xdg-open", &actions, nullptr, argv, environ);
  posix_spawn_file_actions_destroy(&actions);
  if (rc != 0) {
    // posix_spawnp returns the error number itself, so the text comes from rc and not from errno.
    error = std::strerror(rc);
    return false;
  }
  // The pid is copied because this function returns while the thread may still be waiting. The
  // child's exit status is not looked at: success here means only that it started.
  std::thread([pid] {
    int status = 0;
    while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {
    }
  }).detach();
  return true;
}

}  // namespace

bool SystemServices::OpenURL(std::string_view url) {
  const UrlCheck check = CheckUrl(url);
  if (check != UrlCheck::Ok) {
    Log::Warning("refused to open the address '" + ForLog(url) + "': " + UrlCheckReason(check));
    return false;
  }
  std::string address(url);
  // Recorded before any launch, so the list also holds addresses that xdg-open failed to start
  // with.
  State().opened.push_back(address);
  if (!launchBrowser()) {
    Log::Info("opening " + address + " (the browser is not started in this run)");
    return true;
  }
  std::string error;
  if (LaunchXdgOpen(address, error))
    Log::Info("opening " + address);
  else
    Log::Error("opening " + address + " failed: xdg-open could not start: " + error);
  return true;
}

void SystemServices::SetLaunchBrowser(bool launch) {
  State().launch = launch;
}

bool SystemServices::launchBrowser() {
  const char* off = std::getenv("RS_NO_BROWSER");
  // Unset, empty and "0" leave the switch in charge; any other value, even "false", keeps the
  // browser off.
  return State().launch && !(off && *off && std::strcmp(off, "0") != 0);
}

const std::vector<std::string>& SystemServices::openedUrls() {
  return State().opened;
}

bool SystemServices::HasUserAuthorizedPermission(std::string_view) {
  return true;
}

void SystemServices::RequestUserPermission(std::string_view permission) {
  // Kept exactly as given; only the logged text goes through ForLog.
  State().permissions.emplace_back(permission);
  Log::Info("permission requested: " + ForLog(permission) + " (granted on this desktop)");
}

const std::vector<std::string>& SystemServices::requestedPermissions() {
  return State().permissions;
}

void SystemServices::TuneAllocator() {
#if defined(__GLIBC__)
  mallopt(M_ARENA_MAX, 1);
#endif
}

// An empty variable counts as unset. This only builds the path and creates no folder.
std::string SystemServices::SaveFolder() {
  if (const char* xdg = std::getenv("XDG_DATA_HOME"); xdg && *xdg)
    return std::string(xdg) + "/rodasolta";
  if (const char* home = std::getenv("HOME"); home && *home)
    return std::string(home) + "/.local/share/rodasolta";
  return "rodasolta-data";
}

void SystemServices::Reset() {
  State() = SystemState{};
}

}  // namespace rs
