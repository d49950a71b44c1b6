#pragma once
// Timed routines as C++20 coroutines.
//
//   Routine GearChange() {
//     clutch = true;
//     co_await WaitSeconds(0.2f);   // scaled game time: holds at time scale 0
//     clutch = false;
//   }
//   StartRoutine(this, GearChange());
//
// The first section runs at once, when the coroutine is called; StartRoutine then hands
// it to the scheduler, which resumes it once per frame when its wait is over. A routine
// belongs to its owner (a component) and ends when the owner is destroyed.
//
// Routine frames come from a pool of free blocks by size class (per thread), so starting a
// routine that has run before allocates nothing: a running game starts its routines from
// memory it already holds.

#include <coroutine>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <utility>
#include <vector>

namespace rs {

// The pool behind every routine frame. A freed frame goes back to its size class's free
// list; frames larger than the biggest class use the heap directly.
namespace routine_pool {
void* Allocate(std::size_t size);
void Free(void* frame, std::size_t size) noexcept;
inline constexpr std::size_t kGrain = 64;         // bytes between size classes
inline constexpr std::size_t kLargest = 64 * 32;  // the biggest pooled frame
}  // namespace routine_pool

enum class WaitKind { None, Seconds, RealSeconds, NextFrame, EndOfFrame, Until };

class Routine {
 public:
  struct promise_type {
    WaitKind wait = WaitKind::None;
    double wakeAt = 0.0;  // Seconds: scaled time; RealSeconds: real time
    uint64_t frame = 0;   // NextFrame: the frame it was suspended in
    std::function<bool()> until;

    static void* operator new(std::size_t size) { return routine_pool::Allocate(size); }
    static void operator delete(void* frame, std::size_t size) noexcept {
      routine_pool::Free(frame, size);
    }

    Routine get_return_object() { return Routine(Handle::from_promise(*this)); }
    std::suspend_never initial_suspend() noexcept { return {}; }
    std::suspend_always final_suspend() noexcept { return {}; }
    void return_void() {}
    void unhandled_exception();
  };
  using Handle = std::coroutine_handle<promise_type>;

  Routine() = default;
  Routine(Routine&& other) noexcept : handle_(other.handle_) { other.handle_ = {}; }
  Routine& operator=(Routine&& other) noexcept;
  Routine(const Routine&) = delete;
  Routine& operator=(const Routine&) = delete;
  ~Routine();

  bool done() const { return !handle_ || handle_.done(); }
  Handle release() {
    Handle h = handle_;
    handle_ = {};
    return h;
  }

 private:
  explicit Routine(Handle h) : handle_(h) {}
  Handle handle_;
};

using RoutineId = uint64_t;

// Resumes routines at the frame's fixed points. The platform keeps one and moves its
// clock before each resume pass; tests may make their own current.
class RoutineScheduler {
 public:
  RoutineScheduler();
  ~RoutineScheduler();

  static RoutineScheduler& Current();
  static void SetCurrent(RoutineScheduler* scheduler);

  void SetClock(double scaledTime, double realTime, uint64_t frame);
  double scaledTime() const { return scaledTime_; }
  double realTime() const { return realTime_; }
  uint64_t frame() const { return frame_; }

  // Takes over a routine whose first section has run. Returns 0 when it has already ended.
  RoutineId Start(const void* owner, Routine routine);
  // After the frame's updates: routines waiting seconds, a frame or a condition.
  void ResumeFrame();
  // After rendering: routines waiting for the end of the frame.
  void ResumeEndOfFrame();
  void Stop(RoutineId id);
  void StopOwner(const void* owner);
  void StopAll();
  bool IsRunning(RoutineId id) const;
  std::size_t count() const;

 private:
  struct Entry {
    RoutineId id;
    const void* owner;
    Routine::Handle handle;
    bool dead = false;
  };
  bool Ready(const Entry& e, bool endOfFrame) const;
  void Resume(bool endOfFrame);
  void Kill(Entry& e);
  void Sweep();

  struct Due {
    double key;
    RoutineId id;
  };
  std::vector<Entry> entries_;
  std::vector<Due> due_;  // this pass's due routines
  RoutineId nextId_ = 1;
  RoutineId running_ = 0;
  double scaledTime_ = 0.0;
  double realTime_ = 0.0;
  uint64_t frame_ = 0;
};

// Awaitables. Each has a constructor so that `WaitSeconds(0.5f)` also builds where a compiler
// does not take parentheses for an aggregate (clang 14, which the fuzz build uses).
struct WaitSeconds {
  explicit WaitSeconds(float s) : seconds(s) {}
  float seconds;
  bool await_ready() const noexcept { return false; }
  void await_suspend(Routine::Handle h) const;
  void await_resume() const noexcept {}
};
struct WaitRealSeconds {
  explicit WaitRealSeconds(float s) : seconds(s) {}
  float seconds;
  bool await_ready() const noexcept { return false; }
  void await_suspend(Routine::Handle h) const;
  void await_resume() const noexcept {}
};
struct NextFrame {
  bool await_ready() const noexcept { return false; }
  void await_suspend(Routine::Handle h) const;
  void await_resume() const noexcept {}
};
struct EndOfFrame {
  bool await_ready() const noexcept { return false; }
  void await_suspend(Routine::Handle h) const;
  void await_resume() const noexcept {}
};
// Polled once per frame; continues at once when already true.
struct WaitUntil {
  explicit WaitUntil(std::function<bool()> p) : predicate(std::move(p)) {}
  std::function<bool()> predicate;
  bool await_ready() const { return predicate(); }
  void await_suspend(Routine::Handle h);
  void await_resume() const noexcept {}
};

}  // namespace rs
