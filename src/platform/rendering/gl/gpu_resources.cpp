/*
 * Creates, reuses and deletes the GL objects that drawing needs: textures, framebuffers with their
 * attachments, and vertex arrays with their buffers. A target is rebuilt only when its size or
 * parts change, and its ids return to zero on release, so a zero framebuffer id means it has to be
 * made. The cache holds mesh uploads by content hash and textures by object address, and a lookup
 * that lands on an entry stamps it with the current frame number. Eviction measures age from those
 * stamps, so BeginFrame has to advance the counter once a frame. The GL context must be current
 * throughout, deletion included.
 */
#include "platform/rendering/gl/gpu_resources.h"

#include <algorithm>
#include <string>
#include <vector>

#include "core/log.h"
#include "platform/rendering/settings.h"

namespace rs::gl_render {

// Only level 0 is given storage, so the filter must be one that needs no mipmaps, or the texture
// would be incomplete. The new texture stays bound to the active unit, which GpuCache::Init relies
// on to fill it.
GLuint MakeTexture(GLint internal, int w, int h, GLenum format, GLenum type, GLint filter) {
  GLuint t = 0;
  gl::GenTextures(1, &t);
  gl::BindTexture(GL_TEXTURE_2D, t);
  gl::TexImage2D(GL_TEXTURE_2D, 0, internal, w, h, 0, format, type, nullptr);
  gl::TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, filter);
  gl::TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, filter);
  gl::TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
  gl::TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
  return t;
}

// A rebuild leaves the new framebuffer bound, while the early return leaves the binding as it was.
// Callers therefore bind the framebuffer themselves afterwards.
void Target::Ensure(int w, int h, bool withColor, bool withDepth) {
  if (fbo && width == w && height == h && bool(color) == withColor && bool(depth) == withDepth)
    return;
  // Besides freeing the old objects, this zeroes the ids, so a part not asked for this time reads
  // as absent in the next call's comparison.
  Release();
  width = w;
  height = h;
  gl::GenFramebuffers(1, &fbo);
  gl::BindFramebuffer(GL_FRAMEBUFFER, fbo);
  if (withColor) {
    color = MakeTexture(GL_RGBA8, w, h, GL_RGBA, GL_UNSIGNED_BYTE, GL_LINEAR);
    gl::FramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, color, 0);
  }
  if (withDepth) {
    // Depth textures are sampled unfiltered: ES 3.0 does not filter them.
    depth =
        MakeTexture(GL_DEPTH_COMPONENT24, w, h, GL_DEPTH_COMPONENT, GL_UNSIGNED_INT, GL_NEAREST);
    gl::FramebufferTexture2D(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_TEXTURE_2D, depth, 0);
  }
  if (!withColor) {
    // Depth only: desktop GL calls a target with a colour buffer named but absent incomplete.
    const GLenum none = GL_NONE;
    gl::DrawBuffers(1, &none);
    gl::ReadBuffer(GL_NONE);
  }
  // An incomplete target is logged but kept, so the next call with the same arguments returns
  // early and the message is not repeated each frame.
  if (gl::CheckFramebufferStatus(GL_FRAMEBUFFER) != GL_FRAMEBUFFER_COMPLETE)
    Log::Error("renderer: an off-screen target of " + std::to_string(w) + "x" + std::to_string(h) +
               " is incomplete");
}

// Target has no destructor, so this must be called explicitly while the context is current.
// Calling it again does nothing, because the ids are zero by then.
void Target::Release() {
  if (fbo) gl::DeleteFramebuffers(1, &fbo);
  if (color) gl::DeleteTextures(1, &color);
  if (depth) gl::DeleteTextures(1, &depth);
  *this = Target();
}

bool MultisampleTarget::Ensure(int w, int h, int n) {
  if (fbo && width == w && height == h && samples == n) return true;
  Release();
  width = w;
  height = h;
  samples = n;
  gl::GenFramebuffers(1, &fbo);
  gl::BindFramebuffer(GL_FRAMEBUFFER, fbo);
  // The same formats as Target's textures: a resolving blit needs them to match.
  GLuint buffers[2] = {0, 0};
  gl::GenRenderbuffers(2, buffers);
  color = buffers[0];
  depth = buffers[1];
  gl::BindRenderbuffer(GL_RENDERBUFFER, color);
  gl::RenderbufferStorageMultisample(GL_RENDERBUFFER, n, GL_RGBA8, w, h);
  gl::FramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, color);
  gl::BindRenderbuffer(GL_RENDERBUFFER, depth);
  gl::RenderbufferStorageMultisample(GL_RENDERBUFFER, n, GL_DEPTH_COMPONENT24, w, h);
  gl::FramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, depth);
  gl::BindRenderbuffer(GL_RENDERBUFFER, 0);
  if (gl::CheckFramebufferStatus(GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE) return true;
  // Clearing the ids keeps the early return above from taking the failed target for a finished
  // one. A later call starts from nothing and tries the driver again.
  Release();
  return false;
}

void MultisampleTarget::Release() {
  if (fbo) gl::DeleteFramebuffers(1, &fbo);
  const GLuint buffers[2] = {color, depth};
  // GL ignores the name 0 here, so the pair can be deleted together even when one is missing.
  if (color || depth) gl::DeleteRenderbuffers(2, buffers);
  *this = MultisampleTarget();
}

void GpuCache::Init() {
  white_ = MakeTexture(GL_RGBA8, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, GL_NEAREST);
  const uint8_t px[4] = {255, 255, 255, 255};
  // Fills the texture MakeTexture has just left bound.
  gl::TexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, 1, 1, 0, GL_RGBA, GL_UNSIGNED_BYTE, px);
}

void GpuCache::Release() {
  for (auto& [id, m] : meshes_) FreeMesh(m);
  for (auto& [id, t] : textures_) gl::DeleteTextures(1, &t.id);
  for (auto& [id, t] : uiTextures_) gl::DeleteTextures(1, &t.id);
  meshes_.clear();
  textures_.clear();
  uiTextures_.clear();
  if (white_) gl::DeleteTextures(1, &white_);
  white_ = 0;
}

// The ids in the entry are left as they were, so the caller must erase the entry or clear the map
// straight after, as Release and Evict do.
void GpuCache::FreeMesh(GpuMesh& m) {
  if (m.jointVbo) gl::DeleteBuffers(1, &m.jointVbo);
  gl::DeleteVertexArrays(1, &m.vao);
  GLuint b[] = {m.vbo, m.ibo};
  gl::DeleteBuffers(2, b);
}

// Meshes are told apart by their content hash alone, so changed content becomes a new entry and
// the old one ages out. The returned reference survives later insertions into the map, but not the
// entry's removal by Evict or Release.
const GpuMesh& GpuCache::Upload(const Mesh& mesh) {
  auto [it, fresh] = meshes_.try_emplace(mesh.contentHash());
  GpuMesh& g = it->second;
  g.lastFrame = frame_;
  if (!fresh) return g;
  gl::GenVertexArrays(1, &g.vao);
  gl::GenBuffers(1, &g.vbo);
  gl::GenBuffers(1, &g.ibo);
  // Bound before the buffers because the vertex array records the attribute pointers and the index
  // buffer binding. Unbinding the index buffer while it is still bound would lose that record.
  gl::BindVertexArray(g.vao);
  gl::BindBuffer(GL_ARRAY_BUFFER, g.vbo);
  gl::BufferData(GL_ARRAY_BUFFER, GLsizeiptr(mesh.vertices.size() * sizeof(MeshVertex)),
                 mesh.vertices.data(), GL_STATIC_DRAW);
  gl::BindBuffer(GL_ELEMENT_ARRAY_BUFFER, g.ibo);
  gl::BufferData(GL_ELEMENT_ARRAY_BUFFER, GLsizeiptr(mesh.indices.size() * sizeof(uint32_t)),
                 mesh.indices.data(), GL_STATIC_DRAW);
  gl::EnableVertexAttribArray(0);
  gl::VertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, sizeof(MeshVertex), nullptr);
  gl::EnableVertexAttribArray(1);
  gl::VertexAttribPointer(1, 3, GL_FLOAT, GL_FALSE, sizeof(MeshVertex),
                          reinterpret_cast<void*>(offsetof(MeshVertex, normal)));
  gl::EnableVertexAttribArray(2);
  gl::VertexAttribPointer(2, 2, GL_FLOAT, GL_FALSE, sizeof(MeshVertex),
                          reinterpret_cast<void*>(offsetof(MeshVertex, uv)));
  // Joints count only when there is one per vertex, since a shorter buffer would be read past its
  // end. Otherwise the attribute stays disabled and the shader sees one constant value.
  if (!mesh.joints.empty() && mesh.joints.size() == mesh.vertices.size()) {
    gl::GenBuffers(1, &g.jointVbo);
    gl::BindBuffer(GL_ARRAY_BUFFER, g.jointVbo);
    gl::BufferData(GL_ARRAY_BUFFER, GLsizeiptr(mesh.joints.size() * sizeof(VertexJoint)),
                   mesh.joints.data(), GL_STATIC_DRAW);
    gl::EnableVertexAttribArray(kJointAttribute);
    // Unnormalised bytes reach the shader as whole floats: a stored 3 arrives as 3.0, not 3/255.
    gl::VertexAttribPointer(kJointAttribute, 2, GL_UNSIGNED_BYTE, GL_FALSE, sizeof(VertexJoint),
                            nullptr);
  }
  // Attributes 3 to 9 advance once per copy instead of once per vertex. No pointer is set for them
  // here, so they must be pointed at the instance data before an instanced draw.
  for (GLuint a = kFirstInstanceAttribute; a < kFirstInstanceAttribute + 7; ++a) {
    gl::EnableVertexAttribArray(a);
    gl::VertexAttribDivisor(a, 1);
  }
  gl::BindVertexArray(0);
  return g;
}

// The key is the object's address, so the entry also remembers the texture's id. A different id at
// the same address, or a changed mipmap limit, uploads the image again under the same GL name.
GLuint GpuCache::TextureFor(const Texture& tex) {
  const int limit = std::max(0, QualitySettings::globalTextureMipmapLimit);
  auto [it, fresh] = textures_.try_emplace(reinterpret_cast<uintptr_t>(&tex));
  GpuTexture& g = it->second;
  g.lastFrame = frame_;
  if (!fresh && g.version == tex.id() && g.mipLimit == limit) return g.id;
  if (!g.id) gl::GenTextures(1, &g.id);
  g.version = tex.id();
  g.mipLimit = limit;
  gl::BindTexture(GL_TEXTURE_2D, g.id);
  gl::PixelStorei(GL_UNPACK_ALIGNMENT, 1);
  const std::vector<MipLevel> levels = BuildMipChain(tex, tex.mipmaps ? limit : 0);
  const int count = tex.mipmaps ? int(levels.size()) : 1;
  for (int i = 0; i < count; ++i)
    gl::TexImage2D(GL_TEXTURE_2D, i, GL_RGBA8, levels[i].width, levels[i].height, 0, GL_RGBA,
                   GL_UNSIGNED_BYTE, levels[i].rgba.data());
  // A mipmapped texture is complete only if the levels up to this maximum exist, so it must match
  // what was uploaded: nine levels give 8. It also hides larger-numbered levels left from an
  // earlier, longer chain.
  gl::TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAX_LEVEL, count - 1);
  gl::TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER,
                    tex.mipmaps ? GL_LINEAR_MIPMAP_LINEAR : GL_LINEAR);
  gl::TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
  const GLint wrap = tex.repeat ? GL_REPEAT : GL_CLAMP_TO_EDGE;
  gl::TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, wrap);
  gl::TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, wrap);
  return g.id;
}

GLuint GpuCache::UiTextureFor(const UiTexture& tex) {
  if (tex.rendererId) return tex.rendererId;
  // Too few pixels for the stated size would make the upload read past the vector; 64x32 needs
  // 8192 bytes. Widening to size_t first keeps the product from overflowing int.
  if (tex.width <= 0 || tex.height <= 0 || tex.rgba.size() < size_t(tex.width) * tex.height * 4)
    return white_;
  auto [it, fresh] = uiTextures_.try_emplace(reinterpret_cast<uintptr_t>(&tex));
  GpuTexture& g = it->second;
  g.lastFrame = frame_;
  // Interface textures have no mipmap limit, so that field holds the width instead. New pixels at
  // an unchanged width are noticed only through a new version.
  if (!fresh && g.version == tex.version && g.mipLimit == tex.width) return g.id;
  // Called for the name and the sampling settings; the 1x1 storage is replaced by the upload
  // below.
  if (!g.id) g.id = MakeTexture(GL_RGBA8, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, GL_LINEAR);
  g.version = tex.version;
  g.mipLimit = tex.width;
  gl::BindTexture(GL_TEXTURE_2D, g.id);
  gl::PixelStorei(GL_UNPACK_ALIGNMENT, 1);
  gl::TexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, tex.width, tex.height, 0, GL_RGBA, GL_UNSIGNED_BYTE,
                 tex.rgba.data());
  return g.id;
}

void GpuCache::Evict() {
  // Ten seconds: a prop the rider turned away from is still there when the view comes back,
  // while batches rebuilt since and destroyed objects' meshes go soon enough.
  const uint64_t keep = 600;
  // Entries are checked on every 60th frame, so one goes between 601 and 660 frames after its last
  // use. One last used at frame 100 survives the check at 660 (age 560) and goes at 720 (age 620).
  if (frame_ % 60 != 0) return;
  for (auto it = meshes_.begin(); it != meshes_.end();)
    if (frame_ - it->second.lastFrame > keep) {
      FreeMesh(it->second);
      it = meshes_.erase(it);
    } else {
      ++it;
    }
  for (auto* map : {&textures_, &uiTextures_})
    for (auto it = map->begin(); it != map->end();)
      if (frame_ - it->second.lastFrame > keep) {
        gl::DeleteTextures(1, &it->second.id);
        it = map->erase(it);
      } else {
        ++it;
      }
}

}  // namespace rs::gl_render
