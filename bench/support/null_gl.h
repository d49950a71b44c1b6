#pragma once
// A GL "driver" that does nothing: every entry point the renderer loads returns at once (ids
// counted up, shaders compiled, framebuffers complete). Rendering through it costs only our
// own CPU work, so a benchmark can time the renderer without the driver and without a window.

#include <cstring>
#include <type_traits>

#include "platform/rendering/gl/gl_functions.h"

namespace null_gl {

inline GLuint nextId = 1;

template <class F>
struct Stub;
template <class R, class... A>
struct Stub<R (*)(A...)> {
  static R Call(A...) {
    if constexpr (!std::is_void_v<R>) return R{};
  }
};

inline void Gen(GLsizei n, GLuint* ids) {
  for (GLsizei i = 0; i < n; ++i) ids[i] = nextId++;
}
inline void Ok(GLuint, GLenum, GLint* out) {
  *out = 1;
}
inline GLenum Complete(GLenum) {
  return GL_FRAMEBUFFER_COMPLETE;
}
inline const GLubyte* Name(GLenum) {
  return reinterpret_cast<const GLubyte*>("null");
}

inline void* Proc(const char* name) {
  struct Special {
    const char* name;
    void* fn;
  };
  const Special special[] = {
      {"glGenBuffers", reinterpret_cast<void*>(&Gen)},
      {"glGenTextures", reinterpret_cast<void*>(&Gen)},
      {"glGenVertexArrays", reinterpret_cast<void*>(&Gen)},
      {"glGenFramebuffers", reinterpret_cast<void*>(&Gen)},
      {"glGenRenderbuffers", reinterpret_cast<void*>(&Gen)},
      {"glCreateShader",
       reinterpret_cast<void*>(static_cast<GLuint (*)(GLenum)>([](GLenum) { return nextId++; }))},
      {"glCreateProgram",
       reinterpret_cast<void*>(static_cast<GLuint (*)()>([] { return nextId++; }))},
      {"glGetShaderiv", reinterpret_cast<void*>(&Ok)},
      {"glGetProgramiv", reinterpret_cast<void*>(&Ok)},
      {"glCheckFramebufferStatus", reinterpret_cast<void*>(&Complete)},
      {"glGetString", reinterpret_cast<void*>(&Name)},
  };
  for (const Special& s : special)
    if (std::strcmp(name, s.name) == 0) return s.fn;
#define NULL_GL_STUB(type, fn) \
  if (std::strcmp(name, "gl" #fn) == 0) return reinterpret_cast<void*>(&Stub<type>::Call);
  RS_GL_FUNCTIONS(NULL_GL_STUB)
#undef NULL_GL_STUB
  return nullptr;
}

}  // namespace null_gl
