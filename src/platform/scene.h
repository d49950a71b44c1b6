#pragma once
// Scenes, game objects, transforms and components.
//
// A Scene owns its GameObjects; a GameObject owns its components and has a Transform.
// Components receive the frame's callbacks (see platform/frame.h for their order).
// References to objects and components are held in Ref<T> (platform/ref.h): they read as
// empty once their target is destroyed, and when a template is instantiated, every Ref
// inside the copied components that points into the template's tree is remapped to the
// matching object of the clone.

#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <typeinfo>
#include <unordered_map>
#include <vector>

#include "core/math.h"
#include "core/routine.h"
#include "platform/ref.h"

namespace rs {

class Component;
class GameObject;
class Scene;
class Transform;
class Collider;
struct Collision;

namespace detail {
// Which component types a scene keeps a live list of: a small number per type, handed out
// the first time a type is asked for.
int NextComponentTypeSlot();
template <class T>
int ComponentTypeSlot() {
  static const int slot = NextComponentTypeSlot();
  return slot;
}

// The live components of one type (derived types included), in creation order. Entries of
// destroyed components read null until the end of the frame sweeps them out.
struct TypeRegistry {
  bool (*matches)(const Component*);
  std::vector<Component*> list;
};
}  // namespace detail

// A view of a scene's live components of type T, in creation order, built on no list of its
// own: components added while it is walked are left out, destroyed ones skipped.
template <class T>
class ComponentsOf {
 public:
  class iterator {
   public:
    iterator(const std::vector<Component*>* list, size_t i, size_t end, bool inactive)
        : list_(list), i_(i), end_(end), inactive_(inactive) {
      Skip();
    }
    T* operator*() const;
    iterator& operator++() {
      ++i_;
      Skip();
      return *this;
    }
    bool operator!=(const iterator& o) const { return i_ != o.i_; }
    bool operator==(const iterator& o) const { return i_ == o.i_; }

   private:
    void Skip();
    const std::vector<Component*>* list_;
    size_t i_, end_;
    bool inactive_;
  };

  ComponentsOf(const std::vector<Component*>& list, bool includeInactive)
      : list_(&list), end_(list.size()), inactive_(includeInactive) {}
  iterator begin() const { return iterator(list_, 0, end_, inactive_); }
  iterator end() const { return iterator(list_, end_, end_, inactive_); }
  bool empty() const { return begin() == end(); }
  // The first one, or null.
  T* first() const {
    auto it = begin();
    return it == end() ? nullptr : *it;
  }

 private:
  const std::vector<Component*>* list_;
  size_t end_;
  bool inactive_;
};

class Transform {
 public:
  explicit Transform(GameObject* owner) : gameObject_(owner) {}
  Transform(const Transform&) = delete;
  Transform& operator=(const Transform&) = delete;

  GameObject* gameObject() const { return gameObject_; }
  Transform* parent() const { return parent_; }
  // Keeps the world pose by default, as when an object is picked up; false keeps the local pose.
  void SetParent(Transform* parent, bool worldPositionStays = true);
  int childCount() const { return int(children_.size()); }
  Transform* GetChild(int i) const { return children_.at(i); }
  const std::vector<Transform*>& children() const { return children_; }
  // A direct child by name, or a path of names separated by '/'.
  Transform* Find(std::string_view path) const;
  bool IsChildOf(const Transform* ancestor) const;
  Transform* root();

  Vec3 localPosition() const { return localPosition_; }
  Quat localRotation() const { return localRotation_; }
  Vec3 localScale() const { return localScale_; }
  Vec3 localEulerAngles() const { return EulerAngles(localRotation_); }
  void SetLocalPosition(Vec3 p) { localPosition_ = p; }
  void SetLocalRotation(Quat q) { localRotation_ = glm::normalize(q); }
  void SetLocalScale(Vec3 s) { localScale_ = s; }
  void SetLocalEulerAngles(Vec3 degrees) { SetLocalRotation(Euler(degrees)); }

  Vec3 position() const;
  Quat rotation() const;
  Vec3 lossyScale() const;
  Vec3 eulerAngles() const { return EulerAngles(rotation()); }
  void SetPosition(Vec3 world);
  void SetRotation(Quat world);
  void SetEulerAngles(Vec3 degrees) { SetRotation(Euler(degrees)); }
  void SetPositionAndRotation(Vec3 p, Quat q);

  Vec3 forward() const { return rotation() * kForward; }
  Vec3 right() const { return rotation() * kRight; }
  Vec3 up() const { return rotation() * kUp; }

  Vec3 TransformPoint(Vec3 local) const;
  Vec3 InverseTransformPoint(Vec3 world) const;
  Vec3 TransformDirection(Vec3 local) const { return rotation() * local; }
  Vec3 InverseTransformDirection(Vec3 world) const { return glm::inverse(rotation()) * world; }
  // Rotates by Euler angles in degrees about the local axes.
  void Rotate(Vec3 degrees) { SetLocalRotation(localRotation_ * Euler(degrees)); }
  void LookAt(Vec3 worldPoint, Vec3 up = kUp);
  // World matrix (translation, rotation, scale down the chain).
  Mat4 localToWorldMatrix() const;

 private:
  friend class GameObject;
  friend class Scene;
  GameObject* gameObject_;
  Transform* parent_ = nullptr;
  std::vector<Transform*> children_;
  Vec3 localPosition_{0.0f};
  Quat localRotation_ = kIdentity;
  Vec3 localScale_{1.0f};
};

class Component {
 public:
  Component() : handle_(HandleTable::Get().Acquire()) {}
  virtual ~Component() { HandleTable::Get().Release(handle_); }

  // Callbacks, all optional. See platform/frame.h for when each runs.
  virtual void Awake() {}
  virtual void OnEnable() {}
  virtual void Start() {}
  virtual void FixedUpdate() {}
  virtual void Update() {}
  virtual void LateUpdate() {}
  virtual void OnCollisionEnter(const Collision&) {}
  virtual void OnTriggerEnter(Collider&) {}
  virtual void OnTriggerStay(Collider&) {}
  virtual void OnTriggerExit(Collider&) {}
  virtual void OnAnimatorIK(int /*layer*/) {}
  virtual void OnDisable() {}
  virtual void OnDestroy() {}
  // After this component was copied into a clone, for raw pointers that Ref does not cover.
  virtual void OnCloned(const CloneMap&) {}

  GameObject* gameObject() const { return gameObject_; }
  Transform* transform() const;
  bool enabled() const { return enabled_; }
  void SetEnabled(bool enabled);
  bool isActiveAndEnabled() const;
  ObjectHandle handle() const { return handle_; }

  template <class T>
  T* GetComponent() const;
  template <class T>
  T* GetComponentInChildren(bool includeInactive = false) const;
  template <class T>
  T* GetComponentInParent() const;

  // Starts a routine owned by this component (see core/routine.h).
  RoutineId StartRoutine(Routine routine);
  void StopRoutine(RoutineId id);
  void StopAllRoutines();

 protected:
  // Copies carry only the enabled flag; identity and life-cycle state are the clone's own.
  Component(const Component& other)
      : handle_(HandleTable::Get().Acquire()), enabled_(other.enabled_) {}
  Component& operator=(const Component&) = delete;

 private:
  friend class GameObject;
  friend class Scene;
  template <class>
  friend class ComponentsOf;
  GameObject* gameObject_ = nullptr;
  ObjectHandle handle_;
  std::unique_ptr<Component> (*cloner_)(const Component&) = nullptr;
  bool enabled_ = true;
  bool awoken_ = false;
  bool started_ = false;
  bool enabledCalled_ = false;  // OnEnable ran and OnDisable has not
  bool destroyed_ = false;
};

RoutineId StartRoutine(Component* owner, Routine routine);

class GameObject {
 public:
  GameObject(Scene* scene, std::string name);
  GameObject(const GameObject&) = delete;
  GameObject& operator=(const GameObject&) = delete;
  ~GameObject();

  const std::string& name() const { return name_; }
  void SetName(std::string name) { name_ = std::move(name); }
  int layer() const { return layer_; }
  void SetLayer(int layer) { layer_ = layer; }
  // Sets the layer of this object and every descendant.
  void SetLayerRecursively(int layer);
  bool activeSelf() const { return activeSelf_; }
  bool activeInHierarchy() const { return activeInHierarchy_; }
  void SetActive(bool active);
  Transform* transform() { return &transform_; }
  const Transform* transform() const { return &transform_; }
  Scene* scene() const { return scene_; }
  bool destroyed() const { return destroyed_; }
  ObjectHandle handle() const { return handle_; }

  template <class T, class... Args>
  T* AddComponent(Args&&... args);
  template <class T>
  T* GetComponent() const;
  template <class T>
  void GetComponents(std::vector<T*>& out) const;
  // Calls f(T*) on each live component of type T in order, with no list of its own (so it
  // allocates nothing). Components that f adds are not visited, and do not upset the walk.
  template <class T, class F>
  void ForEachComponent(F&& f) const;
  template <class T>
  T* GetComponentInChildren(bool includeInactive = false) const;
  template <class T>
  std::vector<T*> GetComponentsInChildren(bool includeInactive = false) const;
  template <class T>
  T* GetComponentInParent() const;
  const std::vector<std::unique_ptr<Component>>& components() const { return components_; }

  // A direct child by name, or a path "a/b".
  GameObject* Find(std::string_view path) const;
  // Creates a child object.
  GameObject* AddChild(std::string name);

 private:
  friend class Scene;
  friend class Transform;
  friend class Component;
  void Attach(std::unique_ptr<Component> c, bool runCallbacks);
  void RefreshActive(bool parentActive);
  template <class T>
  void CollectInChildren(std::vector<T*>& out, bool includeInactive) const;

  Scene* scene_;
  ObjectHandle handle_;
  std::string name_;
  int layer_ = 0;
  bool activeSelf_ = true;
  bool activeInHierarchy_ = true;
  bool destroyed_ = false;
  Transform transform_;
  std::vector<std::unique_ptr<Component>> components_;
};

class Scene {
 public:
  explicit Scene(std::string name);
  Scene(const Scene&) = delete;
  Scene& operator=(const Scene&) = delete;
  // Destroys every object (OnDisable and OnDestroy run), then the scene's services.
  ~Scene();

  // The scene that new objects go to by default and that the frame loop drives.
  static Scene* Active();
  static void SetActive(Scene* scene);

  const std::string& name() const { return name_; }
  GameObject* CreateGameObject(std::string name, GameObject* parent = nullptr);
  std::vector<GameObject*> roots() const;
  // Every live object in creation order.
  const std::vector<GameObject*>& objects() const { return order_; }
  // The first active object with this name anywhere in the scene.
  GameObject* FindObject(std::string_view name) const;
  // Whether the object is alive in this scene; a reference to a destroyed one says no.
  bool Contains(const Ref<GameObject>& obj) const;

  // The live components of a type (and of types derived from it), in creation order; those
  // on inactive objects only when asked. Walking it allocates nothing: the scene keeps a list
  // per type once the type has been asked for.
  template <class T>
  ComponentsOf<T> ComponentsOfType(bool includeInactive = false) const;
  template <class T>
  T* FindObjectOfType(bool includeInactive = false) const;
  // The same as a list of its own, for callers that keep or sort it.
  template <class T>
  std::vector<T*> FindObjectsOfType(bool includeInactive = false) const;

  // Deep copy of a template and its components; Refs into the template are remapped.
  GameObject* Instantiate(const GameObject* original, Vec3 position, Quat rotation,
                          Transform* parent = nullptr);
  GameObject* Instantiate(const GameObject* original, Transform* parent = nullptr);

  // Marks for destruction at the end of this frame, or after delay scaled seconds.
  void Destroy(GameObject* obj, float delaySeconds = 0.0f);
  void Destroy(Component* component);
  void DestroyImmediate(GameObject* obj);

  // Per-scene services (the physics world, the renderer's lists, ...), made on first use and
  // destroyed after the scene's objects.
  // Services take part in the frame through these hooks, in the order they were made.
  class Service {
   public:
    virtual ~Service() = default;
    virtual void PhysicsStep(float /*dt*/) {}  // after FixedUpdate, every fixed step
    virtual void Animate() {}                  // before OnAnimatorIK, every frame
    virtual void AfterAnimatorIK() {}          // after OnAnimatorIK, every frame
    virtual void LateFrame() {}                // after LateUpdate, every frame
  };
  const std::vector<Service*>& services() const { return serviceOrder_; }
  template <class S>
  S& GetService();
  template <class S>
  S* FindService() const;

  // Frame driving, used by platform/frame.cpp.
  void CallStart();
  void CallFixedUpdate();
  void CallUpdate();
  void CallLateUpdate();
  void CallAnimatorIK(int layer);
  void ProcessDestroys(double scaledTime);
  std::size_t componentCount() const;

  // Runs a callback, logging instead of propagating an error so one broken component
  // does not stop the frame.
  static void Guard(Component* c, const char* what, const std::function<void()>& f);

 private:
  friend class GameObject;
  friend class Component;
  template <class F>
  void ForEachLive(F&& f);
  void Register(GameObject* obj);
  void DestroyTree(GameObject* obj);
  void CompactComponents();
  // Nulls the entries of destroyed components in every list, before their memory goes.
  void UnlistDestroyed();
  template <class T>
  const detail::TypeRegistry& Registry() const;
  const detail::TypeRegistry& MakeRegistry(int slot, bool (*matches)(const Component*)) const;
  GameObject* CloneTree(const GameObject* src, Transform* parent, CloneMap& map,
                        std::vector<GameObject*>& made);

  std::string name_;
  std::vector<std::unique_ptr<GameObject>> owned_;
  std::vector<GameObject*> order_;
  std::vector<Component*> components_;  // creation order; null once destroyed
  // By type slot (null where a type was never asked for), and the ones made, in order.
  mutable std::vector<std::unique_ptr<detail::TypeRegistry>> registries_;
  mutable std::vector<detail::TypeRegistry*> registryList_;
  std::vector<Ref<GameObject>> destroyQueue_;
  std::vector<Ref<Component>> componentDestroyQueue_;
  struct Delayed {
    double at;
    Ref<GameObject> obj;
  };
  std::vector<Delayed> delayed_;
  std::unordered_map<const std::type_info*, std::unique_ptr<Service>> services_;
  std::vector<Service*> serviceOrder_;
  bool iterating_ = false;
};

// Shorthands on the active scene.
GameObject* Instantiate(const GameObject* original, Vec3 position, Quat rotation,
                        Transform* parent = nullptr);
void Destroy(GameObject* obj, float delaySeconds = 0.0f);
void Destroy(Component* component);

// ---- templates ----

inline ObjectHandle HandleOf(const GameObject* obj) {
  return obj->handle();
}
inline ObjectHandle HandleOf(const Component* component) {
  return component->handle();
}
inline ObjectHandle HandleOf(const Transform* transform) {
  return transform->gameObject()->handle();
}

template <class T, class... Args>
T* GameObject::AddComponent(Args&&... args) {
  static_assert(std::is_base_of_v<Component, T>);
  auto c = std::make_unique<T>(std::forward<Args>(args)...);
  T* raw = c.get();
  if constexpr (std::is_copy_constructible_v<T>) {
    c->cloner_ = [](const Component& src) -> std::unique_ptr<Component> {
      return std::make_unique<T>(static_cast<const T&>(src));
    };
  }
  Attach(std::move(c), true);
  return raw;
}

template <class T>
T* GameObject::GetComponent() const {
  for (const auto& c : components_)
    if (!c->destroyed_)
      if (auto* t = dynamic_cast<T*>(c.get())) return t;
  return nullptr;
}

template <class T>
void GameObject::GetComponents(std::vector<T*>& out) const {
  for (const auto& c : components_)
    if (!c->destroyed_)
      if (auto* t = dynamic_cast<T*>(c.get())) out.push_back(t);
}

template <class T, class F>
void GameObject::ForEachComponent(F&& f) const {
  const size_t n = components_.size();
  for (size_t i = 0; i < n && i < components_.size(); ++i) {
    Component* c = components_[i].get();
    if (!c->destroyed_)
      if (auto* t = dynamic_cast<T*>(c)) f(t);
  }
}

template <class T>
void GameObject::CollectInChildren(std::vector<T*>& out, bool includeInactive) const {
  if (!includeInactive && !activeInHierarchy_) return;
  GetComponents<T>(out);
  for (Transform* child : transform_.children_)
    child->gameObject_->CollectInChildren(out, includeInactive);
}

template <class T>
T* GameObject::GetComponentInChildren(bool includeInactive) const {
  if (includeInactive || activeInHierarchy_)
    if (T* t = GetComponent<T>()) return t;
  for (Transform* child : transform_.children_)
    if (T* t = child->gameObject_->GetComponentInChildren<T>(includeInactive)) return t;
  return nullptr;
}

template <class T>
std::vector<T*> GameObject::GetComponentsInChildren(bool includeInactive) const {
  std::vector<T*> out;
  CollectInChildren(out, includeInactive);
  return out;
}

template <class T>
T* GameObject::GetComponentInParent() const {
  for (const Transform* t = &transform_; t; t = t->parent_)
    if (T* c = t->gameObject_->GetComponent<T>()) return c;
  return nullptr;
}

template <class T>
T* Component::GetComponent() const {
  return gameObject_->GetComponent<T>();
}
template <class T>
T* Component::GetComponentInChildren(bool includeInactive) const {
  return gameObject_->GetComponentInChildren<T>(includeInactive);
}
template <class T>
T* Component::GetComponentInParent() const {
  return gameObject_->GetComponentInParent<T>();
}

template <class T>
T* ComponentsOf<T>::iterator::operator*() const {
  Component* c = (*list_)[i_];
  if constexpr (std::is_base_of_v<Component, T>)
    return static_cast<T*>(c);
  else
    return dynamic_cast<T*>(c);
}

template <class T>
void ComponentsOf<T>::iterator::Skip() {
  // The list may have been swept shorter since the walk began.
  for (; i_ < end_; ++i_) {
    if (i_ >= list_->size()) {
      i_ = end_;
      return;
    }
    const Component* c = (*list_)[i_];
    if (c && !c->destroyed_ && (inactive_ || c->gameObject_->activeInHierarchy())) return;
  }
}

template <class T>
const detail::TypeRegistry& Scene::Registry() const {
  const int slot = detail::ComponentTypeSlot<T>();
  if (size_t(slot) < registries_.size() && registries_[slot]) return *registries_[slot];
  return MakeRegistry(slot,
                      [](const Component* c) { return dynamic_cast<const T*>(c) != nullptr; });
}

template <class T>
ComponentsOf<T> Scene::ComponentsOfType(bool includeInactive) const {
  return ComponentsOf<T>(Registry<T>().list, includeInactive);
}

template <class T>
std::vector<T*> Scene::FindObjectsOfType(bool includeInactive) const {
  std::vector<T*> out;
  for (T* t : ComponentsOfType<T>(includeInactive)) out.push_back(t);
  return out;
}

template <class T>
T* Scene::FindObjectOfType(bool includeInactive) const {
  return ComponentsOfType<T>(includeInactive).first();
}

template <class S>
S& Scene::GetService() {
  auto it = services_.find(&typeid(S));
  if (it != services_.end()) return static_cast<S&>(*it->second);
  auto s = std::make_unique<S>(*this);
  S& ref = *s;
  serviceOrder_.push_back(s.get());
  services_.emplace(&typeid(S), std::move(s));
  return ref;
}

template <class S>
S* Scene::FindService() const {
  auto it = services_.find(&typeid(S));
  return it == services_.end() ? nullptr : static_cast<S*>(it->second.get());
}

}  // namespace rs
