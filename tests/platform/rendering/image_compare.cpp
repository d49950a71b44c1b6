/*
 * Reduces pictures to numbers a test can set limits on, and loads PNG files into the same RGB
 * form.
 */
#include "platform/rendering/image_compare.h"

#include <algorithm>
#include <cstdlib>

#define STB_IMAGE_IMPLEMENTATION
#define STBI_ONLY_PNG
#include <stb_image.h>

namespace rs {

float Luma(const RgbImage& img, Vec2 at, int radius) {
  float sum = 0.0f;
  int n = 0;
  for (int dy = -radius; dy <= radius; ++dy)
    for (int dx = -radius; dx <= radius; ++dx) {
      // Samples past the border repeat the edge pixel, so the mean is still over 9 samples for
      // radius 1, even in a corner.
      const int x = std::clamp(int(at.x) + dx, 0, img.width - 1);
      const int y = std::clamp(int(at.y) + dy, 0, img.height - 1);
      const uint8_t* p = img.at(x, y);
      sum += 0.299f * p[0] + 0.587f * p[1] + 0.114f * p[2];
      ++n;
    }
  return sum / float(n);
}

int DifferingPixels(const RgbImage& a, const RgbImage& b, int x0, int y0, int x1, int y1,
                    int tolerance) {
  if (x1 < 0) x1 = a.width;
  if (y1 < 0) y1 = a.height;
  int n = 0;
  // Only a's size limits the rectangle, so b must cover the same pixels.
  for (int y = std::max(0, y0); y < std::min(a.height, y1); ++y)
    for (int x = std::max(0, x0); x < std::min(a.width, x1); ++x) {
      const uint8_t *p = a.at(x, y), *q = b.at(x, y);
      if (std::abs(p[0] - q[0]) > tolerance || std::abs(p[1] - q[1]) > tolerance ||
          std::abs(p[2] - q[2]) > tolerance)
        ++n;
    }
  return n;
}

RgbImage LoadPng(const std::string& path) {
  RgbImage img;
  int w = 0, h = 0, channels = 0;
  unsigned char* data = stbi_load(path.c_str(), &w, &h, &channels, 3);
  if (!data) return img;
  img.width = w;
  img.height = h;
  // Asking stbi_load for 3 channels fixes three bytes per pixel whatever the file stores; size_t
  // widens the product before it can overflow int.
  img.rgb.assign(data, data + size_t(w) * h * 3);
  stbi_image_free(data);
  return img;
}

}  // namespace rs
