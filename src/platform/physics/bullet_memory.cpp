// Bullet's memory, recycled. Bullet makes a collision algorithm for every pair of bodies whose
// bounds meet and frees it when they part; a compound's algorithm allocates its child list,
// its manifold list and (compound against compound) a pair cache of its own. A bike riding
// along the town crosses from one block's collider to the next all the time, so with the
// heap underneath every crossing allocated. Here each freed block goes on a free list by size
// class and the next request of that class takes it: once the town's pairs have been seen,
// a step allocates nothing.
//
// Installed before main (static initialisation), so no block of Bullet's comes from another
// allocator. Sanitizer builds keep the heap so that misuse of Bullet's memory is still seen.

#include <LinearMath/btAlignedAllocator.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <mutex>

namespace rs {

namespace {

// Every block starts 16 bytes after its header, so blocks keep malloc's 16-byte alignment.
struct Header {
  void* raw;      // what malloc returned (blocks too big for a class, or over-aligned)
  int32_t klass;  // size class, or -1 for a block given straight back to the heap
  int32_t unused;
};
static_assert(sizeof(Header) == 16);

constexpr int kClasses = 13;  // 16 B to 64 KiB; larger blocks (the pools themselves) bypass
constexpr size_t kSmallest = 16;

struct FreeBlock {
  FreeBlock* next;
};

FreeBlock* g_free[kClasses] = {};
std::mutex g_mutex;

int ClassOf(size_t size) {
  int c = 0;
  for (size_t cap = kSmallest; cap < size && c < kClasses; cap <<= 1) ++c;
  return c;
}

void* Direct(size_t size, size_t alignment) {
  void* raw = std::malloc(size + alignment + sizeof(Header));
  if (!raw) return nullptr;
  const uintptr_t start = reinterpret_cast<uintptr_t>(raw) + sizeof(Header);
  void* block = reinterpret_cast<void*>((start + alignment - 1) & ~(uintptr_t(alignment) - 1));
  Header* h = static_cast<Header*>(block) - 1;
  h->raw = raw;
  h->klass = -1;
  return block;
}

void* Allocate(size_t size, int alignment) {
  const int c = ClassOf(size);
  if (alignment > 16 || c >= kClasses) return Direct(size, size_t(std::max(alignment, 16)));
  {
    std::lock_guard<std::mutex> lock(g_mutex);
    if (FreeBlock* f = g_free[c]) {
      g_free[c] = f->next;
      return f;
    }
  }
  void* raw = std::malloc((kSmallest << c) + sizeof(Header));
  if (!raw) return nullptr;
  Header* h = static_cast<Header*>(raw);
  h->raw = raw;
  h->klass = c;
  return h + 1;
}

void Release(void* block) {
  if (!block) return;
  Header* h = static_cast<Header*>(block) - 1;
  if (h->klass < 0) {
    std::free(h->raw);
    return;
  }
  auto* f = static_cast<FreeBlock*>(block);
  std::lock_guard<std::mutex> lock(g_mutex);
  f->next = g_free[h->klass];
  g_free[h->klass] = f;
}

// Room set aside at start for the small blocks of pairs not met yet (a crash throws the rider's
// limbs against blocks the bike alone never touched): 64 KiB per class up to 4 KiB blocks.
constexpr size_t kReservePerClass = 64 * 1024;
constexpr int kReservedClasses = 9;

void Reserve() {
  for (int c = 0; c < kReservedClasses; ++c) {
    const size_t stride = (kSmallest << c) + sizeof(Header);
    const size_t n = kReservePerClass / (kSmallest << c);
    auto* slab = static_cast<char*>(std::malloc(stride * n));
    if (!slab) return;
    for (size_t i = 0; i < n; ++i) {
      Header* h = reinterpret_cast<Header*>(slab + i * stride);
      h->raw = nullptr;  // part of a slab, never given back to the heap
      h->klass = c;
      auto* f = reinterpret_cast<FreeBlock*>(h + 1);
      f->next = g_free[c];
      g_free[c] = f;
    }
  }
}

bool Install() {
#if !defined(__SANITIZE_ADDRESS__)
  Reserve();
  btAlignedAllocSetCustomAligned(&Allocate, &Release);
#endif
  return true;
}

const bool g_installed = Install();

}  // namespace

bool BulletMemoryRecycled() {
  return g_installed;
}

}  // namespace rs
