#pragma once
// A member a component's copy does not take: an engine-side handle (a Bullet joint, the world
// it registered with) or run-time state (a play position, a route being followed) that belongs
// to the original alone. The copy starts from the member's declared value, so the component's
// copy constructor can stay defaulted and copies every setting, including ones added later.

#include <type_traits>

namespace rs {

template <class T, auto... Initial>
class NotCopied {
 public:
  NotCopied() = default;
  NotCopied(const NotCopied&) {}
  NotCopied& operator=(const NotCopied&) = delete;
  NotCopied& operator=(const T& v) {
    value_ = v;
    return *this;
  }
  operator T&() { return value_; }  // NOLINT: reads as the value it holds
  operator const T&() const { return value_; }
  T& get() { return value_; }
  const T& get() const { return value_; }
  T operator->() const requires std::is_pointer_v<T> { return value_; }
  T* operator->() requires(!std::is_pointer_v<T>) { return &value_; }
  const T* operator->() const requires(!std::is_pointer_v<T>) { return &value_; }

 private:
  T value_{Initial...};
};

}  // namespace rs
