#pragma once
// References to scene objects and components that cannot outlive what they name.
//
// Every GameObject and Component holds a handle: an index into one table of slots and the
// generation that slot had when the handle was made. Freeing the object bumps its slot's
// generation, so every handle made before reads as gone, even when a later object takes the
// same slot or the same address. A Ref<T> keeps such a handle beside the pointer and hands out
// the pointer only while the handle is live.
//
// The table serves the game's one main thread; objects are never made or freed on another.

#include <cstddef>
#include <cstdint>
#include <stdexcept>
#include <string>
#include <typeinfo>
#include <unordered_map>
#include <vector>

namespace rs {

class Component;
class GameObject;
class Transform;

// A thrown error when a component uses a reference the scene left empty (or whose object was
// destroyed). It ends the callback that met it; the frame loop logs it once per reference
// and component, and carries on.
class MissingReference : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
  MissingReference(const std::string& what, const void* reference)
      : std::runtime_error(what), reference_(reference) {}
  // The empty reference (the Ref's own address, inside its holder), or null when the
  // fault names no single reference.
  const void* reference() const { return reference_; }

 private:
  const void* reference_ = nullptr;
};

// Names one live object by slot and generation; the default handle names nothing.
struct ObjectHandle {
  uint32_t index = 0;
  uint32_t generation = 0;  // 0: none
  bool operator==(const ObjectHandle&) const = default;
};

class HandleTable {
 public:
  static HandleTable& Get();
  ObjectHandle Acquire();
  // The slot's handles all read as gone from now on.
  void Release(ObjectHandle h);
  bool Alive(ObjectHandle h) const {
    return h.generation != 0 && h.index < generations_.size() &&
           generations_[h.index] == h.generation;
  }
  // Slots in use.
  std::size_t live() const { return generations_.size() - free_.size(); }

 private:
  std::vector<uint32_t> generations_;
  std::vector<uint32_t> free_;
};

namespace detail {
// Made before any code runs, so reading it needs no guard.
inline constinit HandleTable g_handles{};
}  // namespace detail
inline HandleTable& HandleTable::Get() {
  return detail::g_handles;
}

// The handle of an object, a component, or (for a transform) its object.
ObjectHandle HandleOf(const GameObject* obj);
ObjectHandle HandleOf(const Component* component);
ObjectHandle HandleOf(const Transform* transform);

// Original-to-copy pairs of one Instantiate, for the references a clone carries.
class CloneMap {
 public:
  GameObject* Map(GameObject* original) const;
  Component* Map(Component* original) const;
  Transform* Map(Transform* original) const;
  template <class T>
  T* Remap(T* original) const {
    if (!original) return nullptr;
    if constexpr (std::is_base_of_v<Component, T>)
      return static_cast<T*>(Map(static_cast<Component*>(original)));
    else
      return Map(original);
  }

  std::unordered_map<const GameObject*, GameObject*> objects;
  std::unordered_map<const Component*, Component*> components;
};

namespace detail {
// While a clone is being made, every Ref copied or assigned registers here to be remapped
// once the copy is complete, and leaves again if it dies before then (a temporary, or an
// element a growing vector moved away from).
struct CloneContext {
  struct Fixup {
    void* ref;
    void (*fix)(void* ref, const CloneMap& map);
  };
  std::vector<Fixup> fixups;
  static CloneContext* active;

  void Add(void* ref, void (*fix)(void*, const CloneMap&)) { fixups.push_back({ref, fix}); }
  void Remove(const void* ref) {
    for (auto it = fixups.rbegin(); it != fixups.rend(); ++it)
      if (it->ref == ref) {
        fixups.erase(std::next(it).base());
        return;
      }
  }
};
inline void TrackForClone(void* ref, void (*fix)(void*, const CloneMap&)) {
  if (CloneContext::active) CloneContext::active->Add(ref, fix);
}
inline void UntrackForClone(const void* ref) {
  if (CloneContext::active) CloneContext::active->Remove(ref);
}
// Throws the MissingReference of an empty reference to a `type` held at `reference`.
[[noreturn]] void ThrowMissing(const std::type_info& type, const void* reference);
// Dereferencing an empty reference is a scene set-up fault that ends the callback meeting it.
template <class T>
T* Require(T* target, const void* reference) {
  if (!target) ThrowMissing(typeid(T), reference);
  return target;
}
}  // namespace detail

// A borrowed reference to a scene object or component. It reads as empty once its target is
// destroyed, and is remapped to the clone's own object when its holder is cloned.
template <class T>
class Ref {
 public:
  Ref() = default;
  Ref(T* p) : ptr_(p), handle_(p ? HandleOf(p) : ObjectHandle{}) {  // NOLINT: implicit
    Track();
  }
  Ref(const Ref& other) : ptr_(other.ptr_), handle_(other.handle_) { Track(); }
  Ref& operator=(const Ref& other) {
    ptr_ = other.ptr_;
    handle_ = other.handle_;
    Track();
    return *this;
  }
  Ref& operator=(T* p) { return *this = Ref(p); }
  ~Ref() { detail::UntrackForClone(this); }

  // The target, or null when none was set or it has been destroyed.
  T* get() const { return HandleTable::Get().Alive(handle_) ? ptr_ : nullptr; }
  operator T*() const { return get(); }  // NOLINT
  T* operator->() const { return detail::Require(get(), this); }
  T& operator*() const { return *operator->(); }
  explicit operator bool() const { return get() != nullptr; }
  ObjectHandle handle() const { return handle_; }

 private:
  void Track() {
    if (ptr_) detail::TrackForClone(this, &Fix);
  }
  static void Fix(void* self, const CloneMap& map) {
    auto* r = static_cast<Ref*>(self);
    T* now = map.Remap(r->get());
    r->ptr_ = now;
    r->handle_ = now ? HandleOf(now) : ObjectHandle{};
  }
  T* ptr_ = nullptr;
  ObjectHandle handle_;
};

// A pointer to a record a component holds as a member (a vehicle's input record, say), for
// code that may not name the component's type. It reads as empty once that component is
// destroyed, and a clone of its holder points into the clone of the component when the two
// are cloned together.
template <class T>
class MemberRef {
 public:
  MemberRef() = default;
  MemberRef(std::nullptr_t) {}  // NOLINT: implicit on purpose
  // `member` lies inside `owner`.
  MemberRef(T* member, const Component* owner)
      : ptr_(member && owner ? member : nullptr),
        owner_(ptr_ ? owner : nullptr),
        handle_(ptr_ ? HandleOf(owner) : ObjectHandle{}) {
    Track();
  }
  // A record no component holds, which outlives everything that reads it (a test's own).
  static MemberRef Unowned(T* record) {
    MemberRef r;
    r.ptr_ = record;
    r.unowned_ = true;
    return r;
  }
  MemberRef(const MemberRef& o)
      : ptr_(o.ptr_), owner_(o.owner_), handle_(o.handle_), unowned_(o.unowned_) {
    Track();
  }
  MemberRef& operator=(const MemberRef& o) {
    ptr_ = o.ptr_;
    owner_ = o.owner_;
    handle_ = o.handle_;
    unowned_ = o.unowned_;
    Track();
    return *this;
  }
  ~MemberRef() { detail::UntrackForClone(this); }

  T* get() const { return unowned_ || HandleTable::Get().Alive(handle_) ? ptr_ : nullptr; }
  operator T*() const { return get(); }  // NOLINT
  T* operator->() const { return detail::Require(get(), this); }
  T& operator*() const { return *operator->(); }
  explicit operator bool() const { return get() != nullptr; }

 private:
  void Track() {
    if (owner_) detail::TrackForClone(this, &Fix);
  }
  static void Fix(void* self, const CloneMap& map) {
    auto* r = static_cast<MemberRef*>(self);
    if (!r->owner_ || !r->get()) return;
    Component* owner = map.Map(const_cast<Component*>(r->owner_));
    if (owner == r->owner_) return;
    const auto offset =
        reinterpret_cast<const char*>(r->ptr_) - reinterpret_cast<const char*>(r->owner_);
    r->ptr_ = reinterpret_cast<T*>(reinterpret_cast<char*>(owner) + offset);
    r->owner_ = owner;
    r->handle_ = HandleOf(owner);
  }
  T* ptr_ = nullptr;
  const Component* owner_ = nullptr;
  ObjectHandle handle_;
  bool unowned_ = false;
};

}  // namespace rs
