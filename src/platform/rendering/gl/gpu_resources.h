#pragma once
// What the renderer keeps on the GPU: meshes (known by their content, so props of the same
// shape share one upload and can be drawn together), textures, and off-screen targets.
// Copies nobody drew for a while are dropped.

#include <cstdint>
#include <unordered_map>

#include "platform/rendering/gl/gl_functions.h"
#include "platform/rendering/material.h"
#include "platform/rendering/mesh.h"
#include "platform/ui_draw.h"

namespace rs::gl_render {

// The first instanced attribute: 3..6 model columns, 7..9 normal columns.
constexpr GLuint kFirstInstanceAttribute = 3;
// A skinned mesh's bone and slot per vertex.
constexpr GLuint kJointAttribute = 10;

struct GpuMesh {
  GLuint vao = 0, vbo = 0, ibo = 0;
  GLuint jointVbo = 0;  // skinned meshes only
  uint64_t lastFrame = 0;
};

GLuint MakeTexture(GLint internal, int w, int h, GLenum format, GLenum type, GLint filter);

// A framebuffer with a colour texture and a depth texture (either may be absent).
struct Target {
  GLuint fbo = 0, color = 0, depth = 0;
  int width = 0, height = 0;
  // Makes (or keeps, when the size matches) a target with the parts asked for.
  void Ensure(int w, int h, bool withColor, bool withDepth);
  void Release();
};

// A multisampled framebuffer (colour and depth renderbuffers) that the scene is drawn into
// and then resolved, by a blit, into a Target the post effects can read.
struct MultisampleTarget {
  GLuint fbo = 0, color = 0, depth = 0;
  int width = 0, height = 0, samples = 0;
  // False (with the target released) when the driver cannot make it complete.
  bool Ensure(int w, int h, int samples);
  void Release();
};

class GpuCache {
 public:
  // Makes the 1x1 white texture that stands in where a sampler must be bound.
  void Init();
  void Release();
  // Call once a frame before any use.
  void BeginFrame() { ++frame_; }
  uint64_t frame() const { return frame_; }

  // The upload of a mesh's content, made on first use.
  const GpuMesh& Upload(const Mesh& mesh);
  GLuint TextureFor(const Texture& tex);
  GLuint UiTextureFor(const UiTexture& tex);
  GLuint white() const { return white_; }
  // Drops uploads nobody drew for a while (rebuilt batches, destroyed objects).
  void Evict();

 private:
  struct GpuTexture {
    GLuint id = 0;
    uint64_t version = 0;
    int mipLimit = -1;
    uint64_t lastFrame = 0;
  };
  static void FreeMesh(GpuMesh& m);

  std::unordered_map<uint64_t, GpuMesh> meshes_;  // by content
  std::unordered_map<uintptr_t, GpuTexture> textures_;
  std::unordered_map<uintptr_t, GpuTexture> uiTextures_;
  GLuint white_ = 0;
  uint64_t frame_ = 0;
};

}  // namespace rs::gl_render
