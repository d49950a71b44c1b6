#include "core/routine.h"

#include <algorithm>
#include <exception>
#include <string>

#include "core/log.h"

#if defined(__SANITIZE_ADDRESS__)
#include <sanitizer/asan_interface.h>
#define RS_POISON(p, n) ASAN_POISON_MEMORY_REGION(p, n)
#define RS_UNPOISON(p, n) ASAN_UNPOISON_MEMORY_REGION(p, n)
#else
#define RS_POISON(p, n) ((void)(p), (void)(n))
#define RS_UNPOISON(p, n) ((void)(p), (void)(n))
#endif

namespace rs {

namespace routine_pool {
namespace {

constexpr std::size_t kClasses = kLargest / kGrain;

struct FreeBlock {
  FreeBlock* next;
};

// Trivial thread-locals live until the thread ends, so a frame freed during the thread's
// last destructors still finds them.
thread_local FreeBlock* t_free[kClasses] = {};
thread_local bool t_closed = false;

// Gives the free blocks back to the heap when the thread ends; frames freed after that go
// straight to the heap.
struct Closer {
  ~Closer() {
    for (std::size_t c = 0; c < kClasses; ++c) {
      while (FreeBlock* b = t_free[c]) {
        RS_UNPOISON(b, (c + 1) * kGrain);
        t_free[c] = b->next;
        ::operator delete(b);
      }
    }
    t_closed = true;
  }
};
thread_local Closer t_closer;

std::size_t ClassOf(std::size_t size) {
  return (size + kGrain - 1) / kGrain - 1;
}

}  // namespace

void* Allocate(std::size_t size) {
  if (size == 0 || size > kLargest || t_closed) return ::operator new(size);
  (void)&t_closer;  // constructs it on this thread's first pooled frame
  const std::size_t c = ClassOf(size);
  if (FreeBlock* b = t_free[c]) {
    RS_UNPOISON(b, (c + 1) * kGrain);
    t_free[c] = b->next;
    return b;
  }
  return ::operator new((c + 1) * kGrain);
}

void Free(void* frame, std::size_t size) noexcept {
  if (size == 0 || size > kLargest || t_closed) {
    ::operator delete(frame);
    return;
  }
  const std::size_t c = ClassOf(size);
  FreeBlock* b = static_cast<FreeBlock*>(frame);
  b->next = t_free[c];
  t_free[c] = b;
  // A frame used after its routine ended is a fault the sanitizer should still see.
  RS_POISON(b, (c + 1) * kGrain);
}

}  // namespace routine_pool

void Routine::promise_type::unhandled_exception() {
  // A fault inside a routine ends that routine only; the game goes on.
  try {
    throw;
  } catch (const std::exception& e) {
    Log::Error(std::string("routine ended by an error: ") + e.what());
  } catch (...) {
    Log::Error("routine ended by an unknown error");
  }
}

Routine& Routine::operator=(Routine&& other) noexcept {
  if (this != &other) {
    if (handle_) handle_.destroy();
    handle_ = other.handle_;
    other.handle_ = {};
  }
  return *this;
}

Routine::~Routine() {
  if (handle_) handle_.destroy();
}

namespace {
RoutineScheduler* g_current = nullptr;
}

RoutineScheduler::RoutineScheduler() {
  if (!g_current) g_current = this;
}

RoutineScheduler::~RoutineScheduler() {
  StopAll();
  Sweep();
  if (g_current == this) g_current = nullptr;
}

RoutineScheduler& RoutineScheduler::Current() {
  static RoutineScheduler fallback;
  return g_current ? *g_current : fallback;
}

void RoutineScheduler::SetCurrent(RoutineScheduler* scheduler) {
  g_current = scheduler;
}

void RoutineScheduler::SetClock(double scaledTime, double realTime, uint64_t frame) {
  scaledTime_ = scaledTime;
  realTime_ = realTime;
  frame_ = frame;
}

RoutineId RoutineScheduler::Start(const void* owner, Routine routine) {
  if (routine.done()) return 0;
  const RoutineId id = nextId_++;
  entries_.push_back({id, owner, routine.release()});
  return id;
}

bool RoutineScheduler::Ready(const Entry& e, bool endOfFrame) const {
  if (e.dead || e.handle.done()) return false;
  const Routine::promise_type& p = e.handle.promise();
  if (endOfFrame) return p.wait == WaitKind::EndOfFrame;
  switch (p.wait) {
    case WaitKind::Seconds:
      return scaledTime_ >= p.wakeAt;
    case WaitKind::RealSeconds:
      return realTime_ >= p.wakeAt;
    case WaitKind::NextFrame:
      return frame_ > p.frame;
    case WaitKind::Until:
      return !p.until || p.until();
    case WaitKind::None:
      return true;
    case WaitKind::EndOfFrame:
      return false;
  }
  return false;
}

void RoutineScheduler::Resume(bool endOfFrame) {
  // Decide who is due before resuming anyone, so a routine started or re-armed during
  // this pass waits for the next one.
  // The list keeps its capacity from pass to pass, so a steady frame allocates nothing; a
  // pass started from inside a routine works on a list of its own.
  std::vector<Due> due;
  due.swap(due_);
  due.clear();
  for (const Entry& e : entries_) {
    if (!Ready(e, endOfFrame)) continue;
    const Routine::promise_type& p = e.handle.promise();
    const bool timed = p.wait == WaitKind::Seconds || p.wait == WaitKind::RealSeconds;
    due.push_back({timed ? p.wakeAt : -1.0, e.id});
  }
  // Ties keep the order of starting (ids grow with it); std::sort needs no buffer.
  std::sort(due.begin(), due.end(), [](const Due& a, const Due& b) {
    return a.key < b.key || (a.key == b.key && a.id < b.id);
  });
  for (const Due& d : due) {
    auto it = std::find_if(entries_.begin(), entries_.end(),
                           [&](const Entry& e) { return e.id == d.id; });
    if (it == entries_.end() || it->dead) continue;
    Routine::Handle h = it->handle;
    h.promise().wait = WaitKind::None;
    h.promise().until = nullptr;
    running_ = d.id;
    h.resume();
    running_ = 0;
    // entries_ may have grown during the resume; look the entry up again.
    it = std::find_if(entries_.begin(), entries_.end(),
                      [&](const Entry& e) { return e.id == d.id; });
    if (it != entries_.end() && h.done()) it->dead = true;
  }
  due.swap(due_);
  Sweep();
}

void RoutineScheduler::ResumeFrame() {
  Resume(false);
}
void RoutineScheduler::ResumeEndOfFrame() {
  Resume(true);
}

void RoutineScheduler::Kill(Entry& e) {
  e.dead = true;
}

void RoutineScheduler::Sweep() {
  if (running_) return;  // never destroy a frame that is executing
  auto keep = entries_.begin();
  for (auto it = entries_.begin(); it != entries_.end(); ++it) {
    if (it->dead) {
      it->handle.destroy();
    } else {
      if (keep != it) *keep = *it;
      ++keep;
    }
  }
  entries_.erase(keep, entries_.end());
}

void RoutineScheduler::Stop(RoutineId id) {
  for (Entry& e : entries_)
    if (e.id == id) Kill(e);
  Sweep();
}

void RoutineScheduler::StopOwner(const void* owner) {
  for (Entry& e : entries_)
    if (e.owner == owner) Kill(e);
  Sweep();
}

void RoutineScheduler::StopAll() {
  for (Entry& e : entries_) Kill(e);
  Sweep();
}

bool RoutineScheduler::IsRunning(RoutineId id) const {
  return std::any_of(entries_.begin(), entries_.end(),
                     [&](const Entry& e) { return e.id == id && !e.dead; });
}

std::size_t RoutineScheduler::count() const {
  return std::count_if(entries_.begin(), entries_.end(), [](const Entry& e) { return !e.dead; });
}

void WaitSeconds::await_suspend(Routine::Handle h) const {
  h.promise().wait = WaitKind::Seconds;
  h.promise().wakeAt = RoutineScheduler::Current().scaledTime() + seconds;
}

void WaitRealSeconds::await_suspend(Routine::Handle h) const {
  h.promise().wait = WaitKind::RealSeconds;
  h.promise().wakeAt = RoutineScheduler::Current().realTime() + seconds;
}

void NextFrame::await_suspend(Routine::Handle h) const {
  h.promise().wait = WaitKind::NextFrame;
  h.promise().frame = RoutineScheduler::Current().frame();
}

void EndOfFrame::await_suspend(Routine::Handle h) const {
  h.promise().wait = WaitKind::EndOfFrame;
}

void WaitUntil::await_suspend(Routine::Handle h) {
  h.promise().wait = WaitKind::Until;
  h.promise().until = std::move(predicate);
}

}  // namespace rs
