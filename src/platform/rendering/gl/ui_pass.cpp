// The interface's draw list, over the finished picture: one draw per batch, clipped where a
// batch asks.

#include <algorithm>

#include "platform/rendering/gl/gl_renderer.h"

namespace rs::gl_render {

// Uploads the whole interface geometry once, then walks the batches in list order, switching only
// the scissor box, texture and index range between draws. It draws into framebuffer 0 without
// depth testing, so later batches cover earlier ones, and it puts depth testing, culling and
// blending back for the next scene pass.
void GlRenderer::DrawUi(const UiDrawList& list, int width, int height) {
  if (list.batches.empty() || list.indices.empty()) return;
  gl::BindFramebuffer(GL_FRAMEBUFFER, 0);
  gl::Viewport(0, 0, width, height);
  gl::Disable(GL_DEPTH_TEST);
  gl::Disable(GL_CULL_FACE);
  gl::Enable(GL_BLEND);
  gl::BlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
  const UiProgram& p = programs_.ui;
  gl::UseProgram(p.id);
  SetUniform(p.screen, Vec2(float(width), float(height)));
  SetUniform(p.tex, 0);
  gl::BindVertexArray(uiVao_);
  gl::BindBuffer(GL_ARRAY_BUFFER, uiVbo_);
  gl::BufferData(GL_ARRAY_BUFFER, GLsizeiptr(list.vertices.size() * sizeof(UiVertex)),
                 list.vertices.data(), GL_STREAM_DRAW);
  gl::BindBuffer(GL_ELEMENT_ARRAY_BUFFER, uiIbo_);
  gl::BufferData(GL_ELEMENT_ARRAY_BUFFER, GLsizeiptr(list.indices.size() * sizeof(uint32_t)),
                 list.indices.data(), GL_STREAM_DRAW);
  gl::ActiveTexture(GL_TEXTURE0);
  bool scissor = false;
  for (const UiBatch& b : list.batches) {
    // Widening to size_t before adding keeps a large firstIndex from wrapping past the bounds
    // check, so a range outside the index buffer is skipped.
    if (b.indexCount == 0 || size_t(b.firstIndex) + b.indexCount > list.indices.size()) continue;
    if (b.clipW > 0) {
      // The flag mirrors the GL state, so neighbouring clipped batches change only the box.
      if (!scissor) gl::Enable(GL_SCISSOR_TEST);
      scissor = true;
      // Scissor boxes count rows from the bottom.
      gl::Scissor(b.clipX, height - (b.clipY + b.clipH), b.clipW, std::max(0, b.clipH));
    } else if (scissor) {
      gl::Disable(GL_SCISSOR_TEST);
      scissor = false;
    }
    if (b.texture) {
      gl::BindTexture(GL_TEXTURE_2D, cache_.UiTextureFor(*b.texture));
      SetUniform(p.hasTex, 1);
    } else {
      gl::BindTexture(GL_TEXTURE_2D, cache_.white());
      SetUniform(p.hasTex, 0);
    }
    gl::DrawElements(GL_TRIANGLES, GLsizei(b.indexCount), GL_UNSIGNED_INT,
                     reinterpret_cast<void*>(uintptr_t(b.firstIndex) * 4));
    ++stats_.drawCalls;
    ++stats_.uiDrawCalls;
    stats_.triangles += b.indexCount / 3;
  }
  // A scissor test left on would also clip the clears of the next frame.
  if (scissor) gl::Disable(GL_SCISSOR_TEST);
  gl::Disable(GL_BLEND);
  gl::Enable(GL_DEPTH_TEST);
  gl::Enable(GL_CULL_FACE);
  gl::BindVertexArray(0);
}

}  // namespace rs::gl_render
