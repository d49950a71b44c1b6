#pragma once
// Captured frames: 24-bit RGB images, row 0 at the top, and their PNG encoding.

#include <cstdint>
#include <string>
#include <vector>

namespace rs {

struct RgbImage {
  int width = 0;
  int height = 0;
  std::vector<uint8_t> rgb;  // width * height * 3 bytes
  bool empty() const { return width <= 0 || height <= 0; }
  const uint8_t* at(int x, int y) const { return &rgb[(size_t(y) * width + x) * 3]; }
};

// PNG bytes of the image; empty for an empty image.
std::vector<uint8_t> EncodePng(const RgbImage& image);
// Writes the image as PNG; false and the reason in error when it cannot (the directory is
// missing, the disk is full, the image is empty).
bool SavePng(const RgbImage& image, const std::string& path, std::string& error);

}  // namespace rs
