#pragma once
// The phone's gallery: images saved as PNG into an album the player browses. On the desktop
// an album is a folder of the pictures folder: --pictures-dir, else $XDG_PICTURES_DIR, else
// the one the desktop names in user-dirs.dirs (a Portuguese desktop's "Imagens"), else
// ~/Pictures. A file of a name already taken is saved beside it with a number
// ("Screenshot_x_1.png", "_2", ...) instead of replacing it.

#include <string>
#include <string_view>
#include <vector>

namespace rs {

struct RgbImage;

struct GallerySave {
  std::string path;   // where the image went; empty when it was not saved
  std::string error;  // why not, empty on success
  bool ok() const { return error.empty(); }
};

class NativeGallery {
 public:
  // The pictures folder of this run; empty for the default from the environment.
  static void SetPicturesDir(std::string dir);
  static std::string picturesDir();
  // Saves the image as PNG under album/fileName, making the album's folder when needed. A
  // failure (an empty image, a name with a folder in it, a full disk) is logged as an error.
  static GallerySave SaveImageToGallery(const RgbImage& image, std::string_view album,
                                        std::string_view fileName);
  // The same for PNG bytes already encoded.
  static GallerySave SavePngToGallery(const std::vector<unsigned char>& png, std::string_view album,
                                      std::string_view fileName);
  // Every file saved since the last Reset, in order.
  static const std::vector<std::string>& saved();
  static void Reset();
};

}  // namespace rs
