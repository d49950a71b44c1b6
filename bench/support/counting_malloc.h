#pragma once
// Counts every heap allocation made on the measuring thread, whoever makes it: our code,
// the standard library, Bullet, SQLite, OpenAL. The program's own malloc family stands in
// for the C library's (the dynamic linker binds every library's calls to it) and forwards
// to glibc's. Include it from exactly one file of a benchmark program.
//
// Set alloc_count::counting around the code measured and read alloc_count::count. With
// RS_ALLOC_TRACE=N in the environment the first N allocations counted print their call
// stack to stderr, to find where a frame allocates.

#include <execinfo.h>
#include <unistd.h>

#include <cerrno>
#include <cstddef>
#include <cstdio>
#include <cstdlib>

extern "C" {
void* __libc_malloc(size_t);
void __libc_free(void*);
void* __libc_calloc(size_t, size_t);
void* __libc_realloc(void*, size_t);
void* __libc_memalign(size_t, size_t);
}

namespace alloc_count {
// Counted on the measuring thread only: the sound mixer's own thread allocates as it likes.
inline thread_local bool counting = false;
inline thread_local long count = 0;
inline thread_local bool inTrace = false;
inline thread_local bool traced = true;  // off: counted but not traced
inline long traceLeft = -1;              // -1: not read from the environment yet

inline void Trace() {
  if (traceLeft < 0) {
    const char* n = getenv("RS_ALLOC_TRACE");
    traceLeft = n ? atol(n) : 0;
  }
  if (traceLeft == 0 || inTrace || !traced) return;
  --traceLeft;
  inTrace = true;  // backtrace may allocate the first time it runs
  void* frames[24];
  const int depth = backtrace(frames, 24);
  static const char kRule[] = "---- allocation in a counted frame:\n";
  if (write(2, kRule, sizeof kRule - 1) < 0) {
  }
  backtrace_symbols_fd(frames + 1, depth - 1, 2);
  inTrace = false;
}

inline void Note() {
  if (!counting || inTrace) return;
  ++count;
  Trace();
}
}  // namespace alloc_count

extern "C" {
void* malloc(size_t n) {
  alloc_count::Note();
  return __libc_malloc(n);
}
void free(void* p) {
  __libc_free(p);
}
void* calloc(size_t n, size_t size) {
  alloc_count::Note();
  return __libc_calloc(n, size);
}
void* realloc(void* p, size_t n) {
  alloc_count::Note();
  return __libc_realloc(p, n);
}
void* memalign(size_t alignment, size_t n) {
  alloc_count::Note();
  return __libc_memalign(alignment, n);
}
void* aligned_alloc(size_t alignment, size_t n) {
  alloc_count::Note();
  return __libc_memalign(alignment, n);
}
int posix_memalign(void** out, size_t alignment, size_t n) {
  alloc_count::Note();
  void* p = __libc_memalign(alignment, n);
  if (!p) return ENOMEM;
  *out = p;
  return 0;
}
}
