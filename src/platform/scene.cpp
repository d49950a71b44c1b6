/*
 * Runs a scene's tree of objects: their transforms, their components' callbacks, cloning and
 * destruction. The scene owns the objects and each object its components, while flat lists of raw
 * pointers drive the calls of every frame. A component goes through Awake, OnEnable, Start, the
 * updates, OnDisable and OnDestroy; flags set just before a callback keep a nested call from
 * repeating it. Destroyed components become null in the lists, which ProcessDestroys later closes
 * up, so walks by index stay valid.
 */
#include "platform/scene.h"

#include <algorithm>

#include <glm/gtc/matrix_transform.hpp>

#include "core/log.h"
#include "platform/component_faults.h"
#include "platform/time.h"

namespace rs {

// Instantiate points this at its own context while it copies a tree, then puts the previous value
// back.
detail::CloneContext* detail::CloneContext::active = nullptr;

// ---- HandleTable ----

ObjectHandle HandleTable::Acquire() {
  if (free_.empty()) {
    generations_.push_back(1);
    return {uint32_t(generations_.size() - 1), 1};
  }
  // The index freed last is reused first, with the generation Release gave it: {3, 1} comes back
  // as {3, 2}, so an old handle differs from the new one.
  const uint32_t index = free_.back();
  free_.pop_back();
  return {index, generations_[index]};
}

void HandleTable::Release(ObjectHandle h) {
  // Releasing a handle twice would otherwise put its index on the free list twice and give it to
  // two objects.
  if (!Alive(h)) return;
  uint32_t& g = generations_[h.index];
  g = g == UINT32_MAX ? 1 : g + 1;  // 0 stays "none"
  free_.push_back(h.index);
}

int detail::NextComponentTypeSlot() {
  static int next = 0;
  return next++;
}

// ---- CloneMap ----

GameObject* CloneMap::Map(GameObject* original) const {
  // What lies outside the cloned tree maps to itself, so a clone keeps its references to shared
  // objects. Null is not in the map either and stays null.
  auto it = objects.find(original);
  return it == objects.end() ? original : it->second;
}

Component* CloneMap::Map(Component* original) const {
  auto it = components.find(original);
  return it == components.end() ? original : it->second;
}

Transform* CloneMap::Map(Transform* original) const {
  if (!original) return nullptr;
  // A transform lives inside its object, so the object's entry is enough to find it.
  return Map(original->gameObject())->transform();
}

// ---- Transform ----

void Transform::SetParent(Transform* parent, bool worldPositionStays) {
  if (parent == parent_) return;
  // A loop in the tree would make every walk up to the root endless.
  if (parent && (parent == this || parent->IsChildOf(this))) {
    Log::Error("SetParent: '" + gameObject_->name() +
               "' cannot become a child of its own descendant");
    return;
  }
  // Read before the links change: afterwards these would give the pose under the new parent.
  const Vec3 worldPos = position();
  const Quat worldRot = rotation();
  const Vec3 worldScale = lossyScale();
  if (parent_) {
    auto& siblings = parent_->children_;
    siblings.erase(std::remove(siblings.begin(), siblings.end(), this), siblings.end());
  }
  parent_ = parent;
  if (parent_) parent_->children_.push_back(this);
  // Otherwise the local values stay as they are and the object moves along with its new parent.
  if (worldPositionStays) {
    SetPosition(worldPos);
    SetRotation(worldRot);
    // World scale 2 under a parent of scale 4 needs a local 0.5. A parent axis of 0 cannot be
    // divided by, so the world scale is taken as the local one there.
    const Vec3 ps = parent_ ? parent_->lossyScale() : Vec3(1.0f);
    for (int i = 0; i < 3; ++i)
      localScale_[i] = ps[i] != 0.0f ? worldScale[i] / ps[i] : worldScale[i];
  }
  // Comes last because it may run callbacks, which should find the object under its new parent.
  // Moving below an inactive parent disables the components, and moving out again enables them.
  gameObject_->RefreshActive(parent_ ? parent_->gameObject_->activeInHierarchy() : true);
}

Transform* Transform::Find(std::string_view path) const {
  const size_t slash = path.find('/');
  // Without a slash the count is npos and the head is the whole path.
  const std::string_view head = path.substr(0, slash);
  for (Transform* c : children_) {
    if (c->gameObject_->name() != head) continue;
    if (slash == std::string_view::npos) return c;
    // When the rest of the path is not below this child, the search goes on to the next sibling of
    // the same name: "a/b" is found under the second "a" if the first has no "b". Inactive objects
    // are found too.
    if (Transform* deeper = c->Find(path.substr(slash + 1))) return deeper;
  }
  return nullptr;
}

bool Transform::IsChildOf(const Transform* ancestor) const {
  // Starts at the transform itself, which therefore counts as its own child; SetParent relies on
  // the walk reaching the root.
  for (const Transform* t = this; t; t = t->parent_)
    if (t == ancestor) return true;
  return false;
}

Transform* Transform::root() {
  Transform* t = this;
  while (t->parent_) t = t->parent_;
  return t;
}

Vec3 Transform::TransformPoint(Vec3 local) const {
  // Scale, then rotation, then translation, and the result is handed up the chain until the root
  // has applied its own.
  const Vec3 inParent = localPosition_ + localRotation_ * (localScale_ * local);
  return parent_ ? parent_->TransformPoint(inParent) : inParent;
}

Vec3 Transform::InverseTransformPoint(Vec3 world) const {
  // Undoes TransformPoint from the root down, each level taking off translation, rotation and
  // scale in that order. An axis scaled to 0 has no inverse and is left undivided.
  const Vec3 inParent = parent_ ? parent_->InverseTransformPoint(world) : world;
  Vec3 p = glm::inverse(localRotation_) * (inParent - localPosition_);
  for (int i = 0; i < 3; ++i)
    if (localScale_[i] != 0.0f) p[i] /= localScale_[i];
  return p;
}

Vec3 Transform::position() const {
  // The local position is a point in the parent's space, so this transform's own rotation and
  // scale play no part.
  return parent_ ? parent_->TransformPoint(localPosition_) : localPosition_;
}

Quat Transform::rotation() const {
  // Normalized at each level so that rounding does not build up along a deep chain.
  return parent_ ? glm::normalize(parent_->rotation() * localRotation_) : localRotation_;
}

Vec3 Transform::lossyScale() const {
  // Multiplied axis by axis without regard to rotation, so it is only approximate below a rotated
  // child of an unevenly scaled parent.
  return parent_ ? parent_->lossyScale() * localScale_ : localScale_;
}

void Transform::SetPosition(Vec3 world) {
  localPosition_ = parent_ ? parent_->InverseTransformPoint(world) : world;
}

void Transform::SetRotation(Quat world) {
  localRotation_ = glm::normalize(parent_ ? glm::inverse(parent_->rotation()) * world : world);
}

void Transform::SetPositionAndRotation(Vec3 p, Quat q) {
  SetPosition(p);
  SetRotation(q);
}

void Transform::LookAt(Vec3 worldPoint, Vec3 up) {
  SetRotation(LookRotation(worldPoint - position(), up));
}

Mat4 Transform::localToWorldMatrix() const {
  // Matrices apply from right to left, which gives the same order as TransformPoint. Nothing is
  // cached: each call walks up to the root, so keep the result when it is needed more than once.
  Mat4 local = glm::translate(Mat4(1.0f), localPosition_) * glm::mat4_cast(localRotation_) *
               glm::scale(Mat4(1.0f), localScale_);
  return parent_ ? parent_->localToWorldMatrix() * local : local;
}

// ---- Component ----

Transform* Component::transform() const {
  return gameObject_->transform();
}

bool Component::isActiveAndEnabled() const {
  return enabled_ && !destroyed_ && gameObject_ && gameObject_->activeInHierarchy();
}

void Component::SetEnabled(bool enabled) {
  if (enabled == enabled_) return;
  enabled_ = enabled;
  // Before Awake, or while the object is inactive, only the flag changes; RefreshActive reads it
  // when the object becomes active.
  if (!awoken_ || destroyed_ || !gameObject_->activeInHierarchy()) return;
  // enabledCalled_ pairs the two callbacks: an OnEnable that switches its own component off still
  // gets exactly one OnDisable, as the flag is already set by then.
  if (enabled && !enabledCalled_) {
    enabledCalled_ = true;
    Scene::Guard(this, "OnEnable", [this] { OnEnable(); });
  } else if (!enabled && enabledCalled_) {
    enabledCalled_ = false;
    Scene::Guard(this, "OnDisable", [this] { OnDisable(); });
  }
}

RoutineId Component::StartRoutine(Routine routine) {
  // The component is the routine's owner, and destroying the component stops the routines it owns.
  return RoutineScheduler::Current().Start(this, std::move(routine));
}
void Component::StopRoutine(RoutineId id) {
  RoutineScheduler::Current().Stop(id);
}
void Component::StopAllRoutines() {
  RoutineScheduler::Current().StopOwner(this);
}

RoutineId StartRoutine(Component* owner, Routine routine) {
  return owner->StartRoutine(std::move(routine));
}

// ---- GameObject ----

GameObject::GameObject(Scene* scene, std::string name)
    : scene_(scene),
      handle_(HandleTable::Get().Acquire()),
      name_(std::move(name)),
      transform_(this) {}

GameObject::~GameObject() {
  HandleTable::Get().Release(handle_);
}

void GameObject::SetLayerRecursively(int layer) {
  layer_ = layer;
  for (Transform* c : transform_.children_) c->gameObject_->SetLayerRecursively(layer);
}

void GameObject::SetActive(bool active) {
  // This is only the object's own wish. Under an inactive parent nothing else happens now, and the
  // wish takes effect when the parent becomes active.
  activeSelf_ = active;
  const Transform* p = transform_.parent_;
  RefreshActive(p ? p->gameObject_->activeInHierarchy_ : true);
}

void GameObject::RefreshActive(bool parentActive) {
  const bool now = parentActive && activeSelf_;
  // Children depend only on this object's state, so when it does not change the walk can stop
  // here.
  if (now == activeInHierarchy_) return;
  activeInHierarchy_ = now;
  // Index loop: a callback may add components to this object.
  for (size_t i = 0; i < components_.size(); ++i) {
    Component* c = components_[i].get();
    if (c->destroyed_) continue;
    if (now) {
      // Awake waits for the first time the object is active and runs once, however often it is
      // switched afterwards.
      if (!c->awoken_) {
        c->awoken_ = true;
        Scene::Guard(c, "Awake", [c] { c->Awake(); });
      }
      // Awake may have disabled the component or switched the object off, so the state is read
      // again.
      if (c->enabled_ && !c->enabledCalled_ && activeInHierarchy_) {
        c->enabledCalled_ = true;
        Scene::Guard(c, "OnEnable", [c] { c->OnEnable(); });
      }
    } else if (c->enabledCalled_) {
      c->enabledCalled_ = false;
      Scene::Guard(c, "OnDisable", [c] { c->OnDisable(); });
    }
  }
  // The children as they are now (a callback may move them), kept on one list that every level
  // of the walk shares, by index: it stops growing once it holds the deepest walk, so switching
  // a panel on or off allocates nothing.
  static thread_local std::vector<Transform*> pending;
  // Each level uses the stretch from its own base: with three children at base 0, a child's call
  // starts at base 3 and cuts the list back to 3 before returning.
  const size_t base = pending.size(), count = transform_.children_.size();
  pending.insert(pending.end(), transform_.children_.begin(), transform_.children_.end());
  // By index, since nested calls append to the same list and may move its storage. The current
  // flag is passed on, not the earlier result, as a callback may have switched the object
  // meanwhile.
  for (size_t i = base; i < base + count; ++i)
    pending[i]->gameObject_->RefreshActive(activeInHierarchy_);
  pending.resize(base);
}

void GameObject::Attach(std::unique_ptr<Component> c, bool runCallbacks) {
  Component* raw = c.get();
  // The component is linked and listed before any callback, so its Awake can already reach its
  // object and be found by type.
  raw->gameObject_ = this;
  components_.push_back(std::move(c));
  scene_->components_.push_back(raw);
  // Registries made so far take the component here; one made later collects it from components_ in
  // MakeRegistry.
  for (detail::TypeRegistry* r : scene_->registryList_)
    if (r->matches(raw)) r->list.push_back(raw);
  // CloneTree asks for no callbacks, because its components must not wake before the whole tree is
  // copied. On an inactive object they wait for RefreshActive.
  if (!runCallbacks || !activeInHierarchy_) return;
  raw->awoken_ = true;
  Scene::Guard(raw, "Awake", [raw] { raw->Awake(); });
  if (raw->enabled_ && activeInHierarchy_ && !raw->destroyed_) {
    raw->enabledCalled_ = true;
    Scene::Guard(raw, "OnEnable", [raw] { raw->OnEnable(); });
  }
}

GameObject* GameObject::Find(std::string_view path) const {
  Transform* t = transform_.Find(path);
  return t ? t->gameObject_ : nullptr;
}

GameObject* GameObject::AddChild(std::string name) {
  return scene_->CreateGameObject(std::move(name), this);
}

// ---- Scene ----

namespace {
// A plain pointer that owns nothing; the active scene's destructor clears it.
Scene* g_active = nullptr;
}

Scene* Scene::Active() {
  return g_active;
}
void Scene::SetActive(Scene* scene) {
  g_active = scene;
}

Scene::Scene(std::string name) : name_(std::move(name)) {}

Scene::~Scene() {
  // Every component hears OnDisable and OnDestroy while the whole scene still exists.
  for (Component* c : components_) {
    if (!c || c->destroyed_) continue;
    if (c->enabledCalled_) {
      c->enabledCalled_ = false;
      Guard(c, "OnDisable", [c] { c->OnDisable(); });
    }
  }
  // A second pass, so that no OnDestroy runs before the OnDisable pass is through. Components that
  // never woke hear neither callback.
  for (Component* c : components_) {
    if (!c || c->destroyed_) continue;
    c->destroyed_ = true;
    if (c->awoken_) Guard(c, "OnDestroy", [c] { c->OnDestroy(); });
    RoutineScheduler::Current().StopOwner(c);
  }
  for (auto& obj : owned_) obj->destroyed_ = true;
  // The lists of raw pointers go first, then owned_ frees the objects they pointed to.
  order_.clear();
  components_.clear();
  registryList_.clear();
  registries_.clear();
  owned_.clear();
  // Services outlast the objects and go in the reverse of serviceOrder_, so each can still use
  // those before it.
  for (auto it = serviceOrder_.rbegin(); it != serviceOrder_.rend(); ++it)
    services_.erase(&typeid(**it));
  if (g_active == this) g_active = nullptr;
}

const detail::TypeRegistry& Scene::MakeRegistry(int slot, bool (*matches)(const Component*)) const {
  // Slots skipped over stay null: slot 5 in a list of two makes it six long with 2 to 4 empty.
  if (size_t(slot) >= registries_.size()) registries_.resize(slot + 1);
  auto r = std::make_unique<detail::TypeRegistry>();
  r->matches = matches;
  for (Component* c : components_)
    if (c && matches(c)) r->list.push_back(c);
  // Moving the unique_ptr below, or growing registries_, leaves the registry itself in place, so
  // this pointer holds.
  registryList_.push_back(r.get());
  registries_[slot] = std::move(r);
  return *registries_[slot];
}

void Scene::UnlistDestroyed() {
  auto unlist = [](std::vector<Component*>& list) {
    // Reads destroyed_ through each pointer, so it must run before the components are freed.
    for (Component*& c : list)
      if (c && c->destroyed_) c = nullptr;
  };
  unlist(components_);
  for (detail::TypeRegistry* r : registryList_) unlist(r->list);
}

void Scene::Register(GameObject* obj) {
  order_.push_back(obj);
}

GameObject* Scene::CreateGameObject(std::string name, GameObject* parent) {
  owned_.push_back(std::make_unique<GameObject>(this, std::move(name)));
  GameObject* obj = owned_.back().get();
  Register(obj);
  // Linked by hand instead of through SetParent, as a new object has no world pose to keep and no
  // components to call. It takes over the parent's state at once.
  if (parent) {
    obj->transform_.parent_ = &parent->transform_;
    parent->transform_.children_.push_back(&obj->transform_);
    obj->activeInHierarchy_ = parent->activeInHierarchy_;
  }
  return obj;
}

std::vector<GameObject*> Scene::roots() const {
  std::vector<GameObject*> out;
  for (GameObject* o : order_)
    if (!o->transform_.parent_) out.push_back(o);
  return out;
}

GameObject* Scene::FindObject(std::string_view name) const {
  // Goes in order of creation, so of several active objects with the name the oldest is returned.
  // Inactive ones are passed over.
  for (GameObject* o : order_)
    if (o->activeInHierarchy_ && o->name_ == name) return o;
  return nullptr;
}

bool Scene::Contains(const Ref<GameObject>& ref) const {
  const GameObject* obj = ref.get();
  // Lets queued references be checked late: one to an object that is destroyed or belongs to
  // another scene gives false.
  return obj && obj->scene_ == this && !obj->destroyed_;
}

void Scene::Guard(Component* c, const char* what, const std::function<void()>& f) {
  // One component's exception is reported and the others still get their calls. Only types derived
  // from std::exception are caught; others pass through.
  try {
    f();
  } catch (const std::exception& e) {
    ReportComponentFault(c, what, e);
  }
}

template <class F>
void Scene::ForEachLive(F&& f) {
  // The earlier value is put back at the end, so a nested walk does not clear the flag while the
  // outer one is still running. DestroyImmediate reads it.
  const bool was = iterating_;
  iterating_ = true;
  // The count is fixed up front: components added by a callback wait for the next walk. Access is
  // by index because adding may move the list's storage.
  const size_t n = components_.size();
  for (size_t i = 0; i < n; ++i) {
    Component* c = components_[i];
    if (!c || !c->started_ || !c->enabled_ || c->destroyed_ || !c->gameObject_->activeInHierarchy_)
      continue;
    try {
      f(c);
    } catch (const std::exception& e) {
      ReportComponentFault(c, "", e);
    }
  }
  iterating_ = was;
}

void Scene::CallStart() {
  const size_t n = components_.size();
  for (size_t i = 0; i < n; ++i) {
    Component* c = components_[i];
    // Each component starts once, at the first call that finds it awake, active and enabled, and
    // ForEachLive skips it until then. One that is disabled at first starts later.
    if (!c || c->started_ || !c->awoken_ || !c->isActiveAndEnabled()) continue;
    c->started_ = true;
    Guard(c, "Start", [c] { c->Start(); });
  }
}

void Scene::CallFixedUpdate() {
  ForEachLive([](Component* c) { c->FixedUpdate(); });
}
void Scene::CallUpdate() {
  ForEachLive([](Component* c) { c->Update(); });
}
void Scene::CallLateUpdate() {
  ForEachLive([](Component* c) { c->LateUpdate(); });
}
void Scene::CallAnimatorIK(int layer) {
  ForEachLive([layer](Component* c) { c->OnAnimatorIK(layer); });
}

std::size_t Scene::componentCount() const {
  // Entries nulled by a destroy stay in the list until it is compacted and are not counted.
  return std::count_if(components_.begin(), components_.end(),
                       [](Component* c) { return c != nullptr; });
}

void Scene::Destroy(GameObject* obj, float delaySeconds) {
  if (!obj || obj->destroyed_) return;
  if (delaySeconds > 0.0f) {
    // The delay runs on the game's clock: asked for at 10 s with a delay of 2.5, the object goes
    // at the first ProcessDestroys given 12.5 or more. Zero or less means the next call.
    delayed_.push_back({Time::time + delaySeconds, obj});
  } else {
    destroyQueue_.push_back(obj);
  }
}

void Scene::Destroy(Component* component) {
  // Only queued: the component keeps getting its calls until ProcessDestroys takes it.
  if (component && !component->destroyed_) componentDestroyQueue_.push_back(component);
}

void Scene::DestroyImmediate(GameObject* obj) {
  if (!obj || obj->scene_ != this || obj->destroyed_) return;
  if (iterating_) {  // never free a component whose callback is on the stack
    destroyQueue_.push_back(obj);
    return;
  }
  // The lists keep their length until the frame ends, so that a walk over them in progress
  // neither skips nor repeats an entry.
  DestroyTree(obj);
}

void Scene::DestroyTree(GameObject* obj) {
  // OnDisable across the whole tree first, then OnDestroy, as the objects go together.
  std::vector<GameObject*> tree;
  std::vector<GameObject*> stack{obj};
  while (!stack.empty()) {
    GameObject* o = stack.back();
    stack.pop_back();
    tree.push_back(o);
    // Pushed in reverse so that the first child is popped first: A with children B and C gives A,
    // B, C, parents before their children.
    for (auto it = o->transform_.children_.rbegin(); it != o->transform_.children_.rend(); ++it)
      stack.push_back((*it)->gameObject_);
  }
  for (GameObject* o : tree)
    for (auto& c : o->components_)
      if (c->enabledCalled_ && !c->destroyed_) {
        c->enabledCalled_ = false;
        Component* raw = c.get();
        Guard(raw, "OnDisable", [raw] { raw->OnDisable(); });
      }
  for (GameObject* o : tree) {
    for (auto& c : o->components_) {
      if (c->destroyed_) continue;
      // Set before OnDestroy, so a Destroy of the same component from within it is ignored.
      c->destroyed_ = true;
      Component* raw = c.get();
      if (raw->awoken_) Guard(raw, "OnDestroy", [raw] { raw->OnDestroy(); });
      RoutineScheduler::Current().StopOwner(raw);
    }
    o->destroyed_ = true;
  }
  // Only the top object has to be unhooked; the links below it go with the tree.
  if (Transform* p = obj->transform_.parent_) {
    auto& siblings = p->children_;
    siblings.erase(std::remove(siblings.begin(), siblings.end(), &obj->transform_), siblings.end());
    obj->transform_.parent_ = nullptr;
  }
  // Must come before owned_ lets the objects go, or the lists would keep pointers to freed
  // components.
  UnlistDestroyed();
  for (GameObject* o : tree) {
    order_.erase(std::remove(order_.begin(), order_.end(), o), order_.end());
  }
  owned_.erase(
      std::remove_if(owned_.begin(), owned_.end(), [](const auto& o) { return o->destroyed_; }),
      owned_.end());
}

void Scene::CompactComponents() {
  auto compact = [](std::vector<Component*>& list) {
    // Shifts the entries behind each gap, so it must not run during a walk by index.
    list.erase(std::remove(list.begin(), list.end(), nullptr), list.end());
  };
  compact(components_);
  for (detail::TypeRegistry* r : registryList_) compact(r->list);
}

void Scene::ProcessDestroys(double scaledTime) {
  for (auto it = delayed_.begin(); it != delayed_.end();) {
    if (scaledTime >= it->at) {
      destroyQueue_.push_back(it->obj);
      it = delayed_.erase(it);
    } else {
      ++it;
    }
  }
  if (destroyQueue_.empty() && componentDestroyQueue_.empty()) return;
  std::vector<Ref<Component>> comps;
  // The queue is emptied first, so component destroys asked for by these callbacks wait for the
  // next call and the loop's list does not change.
  comps.swap(componentDestroyQueue_);
  for (const Ref<Component>& ref : comps) {
    // The component may have gone with its object already.
    Component* c = ref.get();
    if (!c || c->destroyed_) continue;
    if (c->enabledCalled_) {
      c->enabledCalled_ = false;
      Guard(c, "OnDisable", [c] { c->OnDisable(); });
    }
    c->destroyed_ = true;
    if (c->awoken_) Guard(c, "OnDestroy", [c] { c->OnDestroy(); });
    RoutineScheduler::Current().StopOwner(c);
    // The lists drop the component here, since the erase below frees it.
    UnlistDestroyed();
    auto& list = c->gameObject_->components_;
    list.erase(
        std::remove_if(list.begin(), list.end(), [c](const auto& p) { return p.get() == c; }),
        list.end());
  }
  std::vector<Ref<GameObject>> objs;
  // Taken only after the components are done, so objects their callbacks queued still go in this
  // call.
  objs.swap(destroyQueue_);
  // An object queued twice, or freed with its parent earlier in this loop, fails the check and is
  // skipped.
  for (const Ref<GameObject>& o : objs)
    if (Contains(o)) DestroyTree(o.get());
  // Delayed destroys of objects that are gone now must not fire later.
  delayed_.erase(std::remove_if(delayed_.begin(), delayed_.end(),
                                [this](const Delayed& d) { return !Contains(d.obj); }),
                 delayed_.end());
  CompactComponents();
}

GameObject* Scene::CloneTree(const GameObject* src, Transform* parent, CloneMap& map,
                             std::vector<GameObject*>& made) {
  GameObject* dst = CreateGameObject(src->name_, parent ? parent->gameObject_ : nullptr);
  made.push_back(dst);
  // Filled in for every copied object and component, so that references inside the tree can be
  // turned to their copies afterwards.
  map.objects[src] = dst;
  dst->layer_ = src->layer_;
  dst->activeSelf_ = src->activeSelf_;
  dst->transform_.localPosition_ = src->transform_.localPosition_;
  dst->transform_.localRotation_ = src->transform_.localRotation_;
  dst->transform_.localScale_ = src->transform_.localScale_;
  for (const auto& c : src->components_) {
    if (c->destroyed_) continue;
    if (!c->cloner_) {
      Log::Warning(std::string("Instantiate: ") + typeid(*c).name() + " on '" + src->name_ +
                   "' cannot be copied and was left out of the clone");
      continue;
    }
    std::unique_ptr<Component> copy = c->cloner_(*c);
    // Handed on so that the clone can itself be cloned.
    copy->cloner_ = c->cloner_;
    map.components[c.get()] = copy.get();
    dst->Attach(std::move(copy), false);
  }
  const std::vector<Transform*> children = src->transform_.children_;
  for (Transform* child : children) CloneTree(child->gameObject_, &dst->transform_, map, made);
  return dst;
}

GameObject* Scene::Instantiate(const GameObject* original, Vec3 position, Quat rotation,
                               Transform* parent) {
  GameObject* root = Instantiate(original, parent);
  // The pose is in world space whatever the parent, and is set once the clone has woken.
  if (root) root->transform_.SetPositionAndRotation(position, rotation);
  return root;
}

GameObject* Scene::Instantiate(const GameObject* original, Transform* parent) {
  if (!original) {
    Log::Error("Instantiate: the template is missing");
    return nullptr;
  }
  CloneMap map;
  std::vector<GameObject*> made;
  detail::CloneContext ctx;
  detail::CloneContext* previous = detail::CloneContext::active;
  detail::CloneContext::active = &ctx;
  GameObject* root;
  try {
    root = CloneTree(original, parent, map, made);
  } catch (...) {
    // The context is on this stack frame, so the pointer to it must not outlive the call.
    detail::CloneContext::active = previous;
    throw;
  }
  detail::CloneContext::active = previous;
  // Only now is the map complete: a reference may point to a part of the tree that was copied
  // later.
  for (const auto& f : ctx.fixups) f.fix(f.ref, map);

  // Active flags from the top down, with no callbacks yet.
  for (GameObject* o : made) {
    const Transform* p = o->transform_.parent_;
    o->activeInHierarchy_ = o->activeSelf_ && (p ? p->gameObject_->activeInHierarchy_ : true);
  }
  // Every component hears this, on inactive objects too, before the first Awake.
  for (GameObject* o : made)
    for (auto& c : o->components_) {
      Component* raw = c.get();
      Guard(raw, "OnCloned", [&] { raw->OnCloned(map); });
    }
  // Now the clone wakes up object by object, as if it had been built in this order.
  for (GameObject* o : made) {
    for (size_t i = 0; i < o->components_.size(); ++i) {
      Component* c = o->components_[i].get();
      // An earlier callback may have switched the object off, destroyed the component or already
      // woken it through SetActive.
      if (!o->activeInHierarchy_ || c->destroyed_ || c->awoken_) continue;
      c->awoken_ = true;
      Guard(c, "Awake", [c] { c->Awake(); });
      if (c->enabled_ && o->activeInHierarchy_ && !c->enabledCalled_) {
        c->enabledCalled_ = true;
        Guard(c, "OnEnable", [c] { c->OnEnable(); });
      }
    }
  }
  return root;
}

GameObject* Instantiate(const GameObject* original, Vec3 position, Quat rotation,
                        Transform* parent) {
  // There must be an active scene, which becomes the clone's scene.
  return Scene::Active()->Instantiate(original, position, rotation, parent);
}
void Destroy(GameObject* obj, float delaySeconds) {
  // Goes to the object's own scene, which need not be the active one.
  if (obj) obj->scene()->Destroy(obj, delaySeconds);
}
void Destroy(Component* component) {
  if (component) component->gameObject()->scene()->Destroy(component);
}

}  // namespace rs
