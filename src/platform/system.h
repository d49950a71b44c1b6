#pragma once
// The operating system's services the game asks for: opening a web address in the browser,
// the storage permission and where the save lives.
//
// Only http and https addresses are opened, through xdg-open started with an argument vector
// (never a shell), so an address cannot smuggle a command or a local file. Anything else is
// refused with a warning in the log. Opening is off unless a run turns it on (a windowed run
// does; tests and headless runs do not): the address is then only logged and recorded, so no
// browser starts where nobody sees it.

#include <string>
#include <string_view>
#include <vector>

namespace rs {

// Why an address is refused, or Ok.
enum class UrlCheck {
  Ok,
  NotHttp,       // the scheme is not http:// or https://
  NoHost,        // nothing usable between the scheme and the path
  BadCharacter,  // a space, a control character or a character no address carries
  HasUserInfo,   // "name@" before the host, which hides the real host from a reader
  TooLong,       // over kMaxUrlLength bytes
};
constexpr std::size_t kMaxUrlLength = 2048;

UrlCheck CheckUrl(std::string_view url);
const char* UrlCheckReason(UrlCheck check);

class SystemServices {
 public:
  // Opens the address in the browser when opening is on; true when the address was accepted
  // (and, with opening on, handed to xdg-open). A refused address is logged as a warning.
  static bool OpenURL(std::string_view url);
  // Whether accepted addresses start a browser. Off by default; RS_NO_BROWSER=1 in the
  // environment keeps it off whatever a run asks.
  static void SetLaunchBrowser(bool launch);
  static bool launchBrowser();
  // Every address accepted since the last Reset, in order (opened or only recorded).
  static const std::vector<std::string>& openedUrls();

  // The storage permission. A desktop has no such gate: every permission reads granted, and
  // a request is logged and answered granted at once.
  static constexpr const char* kReadExternalStorage = "android.permission.READ_EXTERNAL_STORAGE";
  static bool HasUserAuthorizedPermission(std::string_view permission);
  static void RequestUserPermission(std::string_view permission);
  static const std::vector<std::string>& requestedPermissions();

  // Where the game keeps its save when no folder is given: on a desktop
  // $XDG_DATA_HOME/rodasolta, else ~/.local/share/rodasolta, else ./rodasolta-data. (A phone
  // gives the app's own internal storage instead.)
  static std::string SaveFolder();

  // Called first thing in main, before any thread starts: with glibc's allocator, one heap for
  // every thread. Its default of a heap per thread kept what the sound's worker threads and
  // the GL driver's threads had freed, about 10 MB of the windowed game's peak, for no speed
  // the game could measure. Other C libraries (a phone's) are left as they are.
  static void TuneAllocator();

  // Forgets what was recorded and turns opening off (a new run, a test).
  static void Reset();
};

}  // namespace rs
