/*
 * Puts a picture into a named album below the user's pictures folder, as a new file that leaves
 * earlier ones alone. An image is first encoded as PNG; from there both ways in share one path:
 * the names are checked, the folder is found and made, a free file name is claimed and the bytes
 * are written. The caller gets back either the path or an error text, which is logged as well. One
 * shared state holds the folder override and the paths saved so far until Reset clears both.
 */
#include "platform/gallery.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <system_error>

#include "core/log.h"
#include "platform/rendering/image.h"

namespace rs {

namespace {

struct GalleryState {
  std::string dir;
  std::vector<std::string> saved;
};

GalleryState& State() {
  static GalleryState state;
  return state;
}

// One plain name: no folder part, nothing that climbs out of the album.
bool PlainName(std::string_view name) {
  // The length 2 is given because a plain "/\0" literal would end at its NUL; a NUL in a name
  // would cut the path short once it goes through c_str().
  return !name.empty() && name != "." && name != ".." &&
         name.find_first_of(std::string_view("/\0", 2)) == std::string_view::npos;
}

// "name.png", then "name_1.png", "name_2.png", ...
std::string Candidate(std::string_view fileName, int n) {
  if (n == 0) return std::string(fileName);
  const size_t dot = fileName.rfind('.');
  // A dot at the very start is no extension: "a.b.png" with n = 2 gives "a.b_2.png", while ".png"
  // with n = 1 gives ".png_1".
  const std::string_view stem =
      dot == std::string_view::npos || dot == 0 ? fileName : fileName.substr(0, dot);
  const std::string_view ext =
      stem.size() == fileName.size() ? std::string_view() : fileName.substr(dot);
  return std::string(stem) + "_" + std::to_string(n) + std::string(ext);
}

// write may take only part of the data, so the loop moves on by what was taken. A return of 0
// counts as failure, since trying again could loop forever.
bool WriteAll(int fd, const unsigned char* data, size_t size) {
  while (size > 0) {
    const ssize_t n = ::write(fd, data, size);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return false;
    data += n;
    size -= size_t(n);
  }
  return true;
}

GallerySave Fail(std::string error) {
  Log::Error("gallery: " + error);
  return {"", std::move(error)};
}

// The pictures folder the desktop names in user-dirs.dirs (a line such as
// XDG_PICTURES_DIR="$HOME/Imagens" on a Portuguese desktop), or empty.
std::string UserDirsPictures(const std::string& home) {
  const char* config = std::getenv("XDG_CONFIG_HOME");
  const std::string file =
      (config && *config ? std::string(config) : home + "/.config") + "/user-dirs.dirs";
  std::ifstream in(file);
  const std::string key = "XDG_PICTURES_DIR=\"";
  for (std::string line; std::getline(in, line);) {
    // rfind with position 0 is a starts-with test, so a commented-out line does not match. The
    // first matching line decides the result.
    if (line.rfind(key, 0) != 0) continue;
    const size_t end = line.find('"', key.size());
    if (end == std::string::npos) return "";
    std::string dir = line.substr(key.size(), end - key.size());
    // With home "/home/u", "$HOME/Imagens" becomes "/home/u/Imagens", and "$HOME/" becomes the
    // home itself, which the next test turns into "".
    if (dir.rfind("$HOME", 0) == 0) dir = home + dir.substr(5);
    // Only an absolute folder other than the home itself (the file's way of saying "none").
    return !dir.empty() && dir.front() == '/' && dir != home && dir != home + "/" ? dir : "";
  }
  return "";
}

}  // namespace

void NativeGallery::SetPicturesDir(std::string dir) {
  State().dir = std::move(dir);
}

// Looked up afresh on each call: the folder set by SetPicturesDir wins, then the environment, then
// user-dirs.dirs, then Pictures under the home. Without HOME the result is relative to the working
// directory.
std::string NativeGallery::picturesDir() {
  if (!State().dir.empty()) return State().dir;
  if (const char* xdg = std::getenv("XDG_PICTURES_DIR"); xdg && *xdg) return xdg;
  const char* home = std::getenv("HOME");
  if (!home || !*home) return "Pictures";
  if (std::string dir = UserDirsPictures(home); !dir.empty()) return dir;
  return std::string(home) + "/Pictures";
}

GallerySave NativeGallery::SaveImageToGallery(const RgbImage& image, std::string_view album,
                                              std::string_view fileName) {
  if (image.empty()) return Fail("the image to save as " + std::string(fileName) + " is empty");
  return SavePngToGallery(EncodePng(image), album, fileName);
}

GallerySave NativeGallery::SavePngToGallery(const std::vector<unsigned char>& png,
                                            std::string_view album, std::string_view fileName) {
  if (!PlainName(album) || !PlainName(fileName))
    return Fail("the album '" + std::string(album) + "' and the file name '" +
                std::string(fileName) + "' must each be one plain name");
  if (png.empty()) return Fail("no image data to save as " + std::string(fileName));
  // An absolute right-hand side would replace the pictures folder here; PlainName has already
  // ruled out any '/' in the album.
  const std::filesystem::path folder = std::filesystem::path(picturesDir()) / album;
  std::error_code ec;
  std::filesystem::create_directories(folder, ec);
  if (ec) return Fail("cannot make the album folder " + folder.string() + ": " + ec.message());
  // O_EXCL takes a name only if nobody has it, so a second picture of the same name can
  // never replace the first, even if two saves race.
  constexpr int kMaxTries = 1000;
  for (int n = 0; n < kMaxTries; ++n) {
    const std::string path = (folder / Candidate(fileName, n)).string();
    const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
    if (fd < 0) {
      // Only a taken name moves on to the next candidate; any other error would most likely meet
      // the next name too, so it ends the save.
      if (errno == EEXIST) continue;
      return Fail("cannot write " + path + ": " + std::strerror(errno));
    }
    const bool written = WriteAll(fd, png.data(), png.size());
    const int writeErrno = errno;
    const bool closed = ::close(fd) == 0;
    // Some file systems report a failed write only at close, so both results count. The partial
    // file is removed, which also frees its name.
    if (!written || !closed) {
      ::unlink(path.c_str());
      return Fail("cannot write " + path + ": " + std::strerror(written ? errno : writeErrno));
    }
    State().saved.push_back(path);
    Log::Info("gallery: saved " + path);
    return {path, ""};
  }
  return Fail("every name from " + std::string(fileName) + " to " +
              Candidate(fileName, kMaxTries - 1) + " is taken in " + folder.string());
}

const std::vector<std::string>& NativeGallery::saved() {
  return State().saved;
}

// Forgets the override and the list; the picture files stay on disk.
void NativeGallery::Reset() {
  State() = GalleryState{};
}

}  // namespace rs
