#include "platform/rendering/image.h"

#include <cerrno>
#include <cstdio>
#include <cstring>

#define STB_IMAGE_WRITE_IMPLEMENTATION
#define STBI_WRITE_NO_STDIO
#include <stb_image_write.h>

namespace rs {

namespace {
void Collect(void* context, void* data, int size) {
  auto* out = static_cast<std::vector<uint8_t>*>(context);
  const auto* bytes = static_cast<const uint8_t*>(data);
  out->insert(out->end(), bytes, bytes + size);
}
}  // namespace

std::vector<uint8_t> EncodePng(const RgbImage& image) {
  std::vector<uint8_t> out;
  if (image.empty() || image.rgb.size() < size_t(image.width) * image.height * 3) return out;
  if (!stbi_write_png_to_func(&Collect, &out, image.width, image.height, 3, image.rgb.data(),
                              image.width * 3))
    out.clear();
  return out;
}

bool SavePng(const RgbImage& image, const std::string& path, std::string& error) {
  const std::vector<uint8_t> png = EncodePng(image);
  if (png.empty()) {
    error = "no image to save";
    return false;
  }
  // Written beside the target and renamed, so a failed write never leaves half a file.
  const std::string temp = path + ".part";
  FILE* f = std::fopen(temp.c_str(), "wb");
  if (!f) {
    error = "cannot write " + path + ": " + std::strerror(errno);
    return false;
  }
  const bool wrote = std::fwrite(png.data(), 1, png.size(), f) == png.size();
  const bool closed = std::fclose(f) == 0;
  if (!wrote || !closed || std::rename(temp.c_str(), path.c_str()) != 0) {
    error = "cannot write " + path + ": " + std::strerror(errno);
    std::remove(temp.c_str());
    return false;
  }
  return true;
}

}  // namespace rs
