/*
 * Turns an RGB frame into PNG bytes in memory and writes them to disk in a separate step, with an
 * empty byte vector signalling a failed encode.
 */
#include "platform/rendering/image.h"

#include <string_view>

#define STB_IMAGE_WRITE_IMPLEMENTATION
#define STBI_WRITE_NO_STDIO
#include <stb_image_write.h>

#include "platform/files.h"

namespace rs {

namespace {
// The encoder hands over its output through this callback; appending keeps the chunks in order
// however many arrive.
void Collect(void* context, void* data, int size) {
  auto* out = static_cast<std::vector<uint8_t>*>(context);
  const auto* bytes = static_cast<const uint8_t*>(data);
  out->insert(out->end(), bytes, bytes + size);
}
}  // namespace

std::vector<uint8_t> EncodePng(const RgbImage& image) {
  std::vector<uint8_t> out;
  // Widening to size_t first keeps the product from overflowing int; 640x480 needs 921600 bytes.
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
  error =
      WriteWholeFile(path, std::string_view(reinterpret_cast<const char*>(png.data()), png.size()));
  if (!error.empty()) return false;
  return true;
}

}  // namespace rs
