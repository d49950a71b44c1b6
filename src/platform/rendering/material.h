#pragma once
// Materials and procedural textures.
//
// Renderers hold materials through shared pointers, so one material can colour many
// objects; a repaint makes a copy (the copy constructor copies everything, name included)
// and writes it back into the renderer's list.

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "core/math.h"

namespace rs {

// An RGBA8 image made by our code (checker floors, stripes), row 0 at the bottom.
// Mipmaps are made when it is uploaded; the global mipmap limit (QualitySettings) drops the
// largest levels.
class Texture {
 public:
  Texture(int width, int height);
  int width() const { return width_; }
  int height() const { return height_; }
  std::vector<uint8_t>& pixels() { return rgba_; }
  const std::vector<uint8_t>& pixels() const { return rgba_; }
  void SetPixel(int x, int y, Vec4 color);
  // Call after editing pixels.
  void MarkChanged();
  uint64_t id() const { return id_; }
  bool repeat = true;
  bool mipmaps = true;

  // A two-colour checker board of cells of cellPixels.
  static std::shared_ptr<Texture> Checker(int size, int cellPixels, Vec4 a, Vec4 b);

 private:
  int width_, height_;
  std::vector<uint8_t> rgba_;
  uint64_t id_;
};

class Material {
 public:
  explicit Material(std::string name = "Default", Vec4 color = Vec4(1.0f));
  Material(const Material&) = default;
  Material& operator=(const Material&) = default;

  std::string name;
  Vec4 color;                            // main colour, linear RGBA in [0, 1]
  std::shared_ptr<Texture> mainTexture;  // null: plain colour
  Vec2 textureScale{1.0f};               // texture repeats over the mesh's uv
  Vec4 emission{0.0f};                   // added light, rgb (bloom picks up bright values)
  bool transparent = false;              // drawn after opaque, blended, no depth write

  bool HasProperty(const std::string& property) const;
  // The named float property, or 0 (a missing property reads as 0).
  float GetFloat(const std::string& property) const;
  void SetFloat(const std::string& property, float value);
  const std::map<std::string, float>& floats() const { return floats_; }

 private:
  // Every material starts with the two properties the shaders read.
  std::map<std::string, float> floats_{{"_Metallic", 0.0f}, {"_Glossiness", 0.5f}};
};

using MaterialRef = std::shared_ptr<Material>;

// One level of a texture's mipmap chain, RGBA8.
struct MipLevel {
  int width = 0;
  int height = 0;
  std::vector<uint8_t> rgba;
};
// The texture's levels down to 1x1, each a 2x2 box average of the one before, with the
// first dropLevels levels left out (never dropping the last one): what the renderer
// uploads under a global mipmap limit.
std::vector<MipLevel> BuildMipChain(const Texture& texture, int dropLevels);

}  // namespace rs
