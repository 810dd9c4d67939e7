/*
 * Keeps the object tree, the components and the active scene, and turns changes of state into
 * lifecycle hooks. Calls on objects, components and scenes forward to the single World, which owns
 * the objects and also lists their components as raw pointers for the frame phases. Destroying
 * marks things dead and runs their hooks, while FreeDead releases the memory later. A component
 * needs RunStarts before RunUpdates will touch it, and ApplyPending carries out the destroys and
 * scene loads queued meanwhile. Hooks can call back into World, so loops go by index or over
 * copies, and flags are set before the hook they guard.
 */
#include "platform/runtime/World.h"

#include <algorithm>
#include <cmath>
#include <exception>

#include "platform/runtime/Log.h"
#include "platform/runtime/Time.h"

namespace engine {
namespace {

constexpr const char* TAG = "[Engine]";

// Runs one hook; an escaping exception is logged and the frame goes on.
template <class F>
void CallHook(Component* c, const char* hook, F&& f) {
    try {
        f();
    } catch (const std::exception& e) {
        // The object's name is read after the hook has run. That works even when the hook
        // destroyed its own component, because destroying only marks it.
        Log::Error(TAG, Concat(hook, " of a component on '", c->gameObject()->name(), "' threw: ", e.what()));
    } catch (...) {
        Log::Error(TAG, Concat(hook, " of a component on '", c->gameObject()->name(), "' threw"));
    }
}

// Lists parents before their children. Callers walk this snapshot instead of the live tree, so
// hooks can reparent or add objects without disturbing the walk.
void CollectSubtree(GameObject* root, std::vector<GameObject*>& out) {
    out.push_back(root);
    for (Transform* child : root->transform().children()) {
        CollectSubtree(child->gameObject(), out);
    }
}

}  // namespace

// ---- Component ---------------------------------------------------------------------------

Component::~Component() = default;

Transform& Component::transform() const {
    return m_gameObject->transform();
}

void Component::SetEnabled(bool enabled) {
    World::Get().SetEnabled(this, enabled);
}

// Reads the flags alone, so it can already be true before OnEnable has run; m_enabledCalled
// records the hook itself.
bool Component::isActiveAndEnabled() const {
    return !m_destroyed && m_enabled && m_gameObject != nullptr && m_gameObject->activeInHierarchy();
}

RoutineHandle Component::StartRoutine(Routine routine) {
    return World::Get().StartRoutine(this, std::move(routine));
}
void Component::StopRoutine(RoutineHandle handle) {
    World::Get().StopRoutine(handle.id);
}
void Component::StopAllRoutines() {
    World::Get().StopRoutinesOf(this);
}

// ---- GameObject --------------------------------------------------------------------------

GameObject::GameObject(std::string name) : m_name(std::move(name)), m_transform(this) {}
GameObject::~GameObject() = default;

GameObject* GameObject::Create(std::string name, Transform* parent) {
    return World::Get().CreateObject(std::move(name), parent);
}

bool GameObject::activeInHierarchy() const {
    // One inactive ancestor is enough to make the whole branch below it inactive, whatever the
    // objects' own flags say.
    for (const GameObject* o = this; o != nullptr;) {
        if (!o->m_activeSelf)
            return false;
        Transform* p = o->m_transform.parent();
        o = p != nullptr ? p->gameObject() : nullptr;
    }
    return true;
}

void GameObject::SetActive(bool active) {
    World::Get().SetActive(this, active);
}

void GameObject::Attach(std::unique_ptr<Component> component) {
    World::Get().Attach(this, std::move(component));
}

// ---- Transform ---------------------------------------------------------------------------

namespace {
Vector3 Rotate(Vector3 v, float degrees) {
    // Skipping the trigonometry for zero keeps unrotated coordinates exact. Otherwise positive
    // angles turn x towards y: (1, 0) by 90 degrees becomes (0, 1), up to rounding.
    if (degrees == 0.0f)
        return v;
    float r = degrees * 3.14159265358979f / 180.0f;
    float c = std::cos(r), s = std::sin(r);
    return {v.x * c - v.y * s, v.x * s + v.y * c, v.z};
}
}  // namespace

// Does nothing when the parent is unchanged or when the move would make a cycle, that is, when the
// new parent is this object or one of its descendants.
void Transform::SetParent(Transform* parent, bool worldPositionStays) {
    if (parent == m_parent || parent == this || (parent != nullptr && parent->IsChildOf(this)))
        return;
    // The world values depend on the old parent chain, so they have to be read before Detach cuts
    // it.
    Vector3 world = position();
    Vector3 worldScale = lossyScale();
    float worldRot = rotationZ();
    Detach();
    m_parent = parent;
    if (parent != nullptr) {
        parent->m_children.push_back(this);
        // The object takes over its new parent's scene, so placing it under a kept object takes it
        // out of the scene swap. Moving it to the root leaves its scene as it was.
        m_gameObject->m_scene = parent->m_gameObject->m_scene;
    }
    if (worldPositionStays) {
        Vector3 ps = parent != nullptr ? parent->lossyScale() : Vector3::one();
        // Divides the parent's scale out: world scale 2 under a parent of scale 4 gives local 0.5.
        // An axis on which the parent has scale 0 gets 0 instead of a division by zero.
        localScale = {ps.x != 0 ? worldScale.x / ps.x : 0, ps.y != 0 ? worldScale.y / ps.y : 0,
                      ps.z != 0 ? worldScale.z / ps.z : 0};
        localRotationZ = worldRot - (parent != nullptr ? parent->rotationZ() : 0.0f);
        SetPosition(world);
    }
}

// Cuts the link on both sides and leaves the local values alone, so the object's world position
// can change. Does nothing for a root.
void Transform::Detach() {
    if (m_parent != nullptr) {
        auto& siblings = m_parent->m_children;
        siblings.erase(std::remove(siblings.begin(), siblings.end(), this), siblings.end());
        m_parent = nullptr;
    }
}

Transform* Transform::GetChild(int index) const {
    if (index < 0 || index >= childCount())
        return nullptr;
    return m_children[static_cast<size_t>(index)];
}

// Looks at direct children only and returns the first match in sibling order, or null. The name is
// compared whole, not split as a path.
Transform* Transform::Find(const std::string& name) const {
    for (Transform* c : m_children) {
        if (c->m_gameObject->name() == name)
            return c;
    }
    return nullptr;
}

int Transform::GetSiblingIndex() const {
    if (m_parent == nullptr)
        return 0;
    auto& s = m_parent->m_children;
    return static_cast<int>(std::find(s.begin(), s.end(), this) - s.begin());
}

void Transform::SetSiblingIndex(int index) {
    if (m_parent == nullptr)
        return;
    auto& s = m_parent->m_children;
    // The index counts positions after this object has been taken out: in [A, B, C], moving A to 1
    // gives [B, A, C]. Clamping comes after the removal so that the largest index means the end.
    s.erase(std::remove(s.begin(), s.end(), this), s.end());
    index = std::clamp(index, 0, static_cast<int>(s.size()));
    s.insert(s.begin() + index, this);
}

void Transform::SetAsLastSibling() {
    // Relies on the clamp in SetSiblingIndex to turn an oversized index into the last position.
    SetSiblingIndex(1 << 30);
}
void Transform::SetAsFirstSibling() {
    SetSiblingIndex(0);
}

// An object counts as a child of itself here, and null gives false.
bool Transform::IsChildOf(const Transform* other) const {
    for (const Transform* t = this; t != nullptr; t = t->m_parent) {
        if (t == other)
            return true;
    }
    return false;
}

// Multiplies axis by axis up the chain and leaves rotation out, so under a rotated, unevenly
// scaled parent it is not the exact world scale.
Vector3 Transform::lossyScale() const {
    Vector3 s = localScale;
    for (const Transform* p = m_parent; p != nullptr; p = p->m_parent) {
        s = {s.x * p->localScale.x, s.y * p->localScale.y, s.z * p->localScale.z};
    }
    return s;
}

float Transform::rotationZ() const {
    float r = localRotationZ;
    for (const Transform* p = m_parent; p != nullptr; p = p->m_parent)
        r += p->localRotationZ;
    return r;
}

Vector3 Transform::TransformPoint(Vector3 local) const {
    // Scale, then rotate, then translate, then hand over to the parent. With scale 2, rotation 90
    // and position (5, 0), the point (1, 0) becomes (2, 0), (0, 2) and finally (5, 2).
    Vector3 p = {local.x * localScale.x, local.y * localScale.y, local.z * localScale.z};
    p = Rotate(p, localRotationZ) + localPosition;
    return m_parent != nullptr ? m_parent->TransformPoint(p) : p;
}

Vector3 Transform::InverseTransformPoint(Vector3 world) const {
    // Undoes TransformPoint in reverse, so the outermost parent is undone first and this object's
    // own scale last. An axis with scale 0 has no inverse and returns 0.
    Vector3 p = m_parent != nullptr ? m_parent->InverseTransformPoint(world) : world;
    p = Rotate(p - localPosition, -localRotationZ);
    return {localScale.x != 0 ? p.x / localScale.x : 0, localScale.y != 0 ? p.y / localScale.y : 0,
            localScale.z != 0 ? p.z / localScale.z : 0};
}

Vector3 Transform::position() const {
    // localPosition is already in the parent's space, so the parent does the mapping; this
    // object's own scale and rotation do not move it.
    return m_parent != nullptr ? m_parent->TransformPoint(localPosition) : localPosition;
}

void Transform::SetPosition(Vector3 world) {
    localPosition = m_parent != nullptr ? m_parent->InverseTransformPoint(world) : world;
}

// ---- free functions ----------------------------------------------------------------------

void Destroy(GameObject* object) {
    World::Get().Destroy(object, false);
}
void Destroy(Component* component) {
    World::Get().Destroy(component, false);
}
void DestroyImmediate(GameObject* object) {
    World::Get().Destroy(object, true);
}
void DestroyImmediate(Component* component) {
    World::Get().Destroy(component, true);
}
void DontDestroyOnLoad(GameObject* object) {
    World::Get().KeepAcrossLoads(object);
}
const std::vector<Component*>& AllComponentsForSearch() {
    return World::Get().components();
}

// ---- World: objects ----------------------------------------------------------------------

World& World::Get() {
    static World world;
    return world;
}

GameObject* World::CreateObject(std::string name, Transform* parent) {
    std::unique_ptr<GameObject> object(new GameObject(std::move(name)));
    GameObject* raw = object.get();
    raw->m_scene = m_activeScene.buildIndex;
    // m_objects now owns the object; the pointer returned to the caller does not.
    m_objects.push_back(std::move(object));
    // The parent is set after the scene, so a child ends up with its parent's scene rather than
    // the active one. Passing false keeps the fresh local values.
    if (parent != nullptr)
        raw->m_transform.SetParent(parent, false);
    return raw;
}

// Takes ownership of the component and, on an active object, runs Awake and OnEnable before
// returning. On an inactive object both wait for Activate.
void World::Attach(GameObject* object, std::unique_ptr<Component> component) {
    Component* c = component.get();
    c->m_gameObject = object;
    c->m_creationIndex = ++m_nextCreationIndex;
    object->m_components.push_back(std::move(component));
    object->ForgetLookups();
    m_components.push_back(c);
    if (object->m_destroyed || !object->activeInHierarchy())
        return;
    c->m_awakened = true;
    CallHook(c, "Awake", [c] { c->Awake(); });
    // Awake may have destroyed, disabled or deactivated this component, so each condition is read
    // again. If Awake switched it off and on, SetEnabled has already run OnEnable, and
    // m_enabledCalled stops a second call.
    if (c->m_enabled && !c->m_destroyed && !c->m_enabledCalled && object->activeInHierarchy()) {
        c->m_enabledCalled = true;
        CallHook(c, "OnEnable", [c] { c->OnEnable(); });
    }
}

void World::SetActive(GameObject* object, bool active) {
    if (object == nullptr || object->m_destroyed || object->m_activeSelf == active)
        return;
    std::vector<GameObject*> subtree;
    CollectSubtree(object, subtree);
    std::vector<bool> before;
    before.reserve(subtree.size());
    // Effective states are recorded before the flag changes, so only objects that really switch
    // get hooks. A child whose own flag is off reads inactive both before and after and is
    // skipped.
    for (GameObject* o : subtree)
        before.push_back(o->activeInHierarchy());
    object->m_activeSelf = active;
    for (size_t i = 0; i < subtree.size(); ++i) {
        GameObject* o = subtree[i];
        if (o->m_destroyed)
            continue;
        // Read afresh for each object, since a hook run earlier in this loop may have changed the
        // state again.
        bool now = o->activeInHierarchy();
        if (now == before[i])
            continue;
        if (now) {
            Activate(o);
        } else {
            Deactivate(o);
        }
    }
}

// Goes by index and rereads the size because hooks may attach components and grow the vector.
// Awake runs once in a component's life, OnEnable at each activation while it is enabled.
void World::Activate(GameObject* object) {
    for (size_t i = 0; i < object->m_components.size(); ++i) {
        Component* c = object->m_components[i].get();
        if (c->m_destroyed)
            continue;
        if (!c->m_awakened) {
            c->m_awakened = true;
            CallHook(c, "Awake", [c] { c->Awake(); });
        }
        if (c->m_enabled && !c->m_destroyed && !c->m_enabledCalled && object->activeInHierarchy()) {
            c->m_enabledCalled = true;
            CallHook(c, "OnEnable", [c] { c->OnEnable(); });
        }
    }
}

void World::Deactivate(GameObject* object) {
    for (size_t i = 0; i < object->m_components.size(); ++i) {
        Component* c = object->m_components[i].get();
        // OnDisable runs only as the counterpart of an earlier OnEnable.
        if (c->m_enabledCalled) {
            c->m_enabledCalled = false;
            CallHook(c, "OnDisable", [c] { c->OnDisable(); });
        }
        // Deactivating stops the routines of disabled components too. SetEnabled(false) does not
        // stop routines, so they outlast a plain disable.
        StopRoutinesOf(c);
    }
}

void World::SetEnabled(Component* c, bool enabled) {
    if (c->m_destroyed || c->m_enabled == enabled)
        return;
    // The flag is stored even when no hook can run yet; Activate reads it once the object becomes
    // active.
    c->m_enabled = enabled;
    if (!c->m_awakened || !c->m_gameObject->activeInHierarchy())
        return;
    if (enabled && !c->m_enabledCalled) {
        c->m_enabledCalled = true;
        CallHook(c, "OnEnable", [c] { c->OnEnable(); });
    } else if (!enabled && c->m_enabledCalled) {
        c->m_enabledCalled = false;
        CallHook(c, "OnDisable", [c] { c->OnDisable(); });
    }
}

void World::Destroy(GameObject* object, bool immediate) {
    if (object == nullptr || object->m_destroyed)
        return;
    if (immediate) {
        DestroyObjectNow(object);
    } else {
        // The request waits for ApplyPending. The token travels with the raw pointer because the
        // target may be gone by then, and because the same object can be queued twice.
        m_pendingDestroy.push_back({object, nullptr, object->Token()});
    }
}

void World::Destroy(Component* component, bool immediate) {
    if (component == nullptr || component->m_destroyed)
        return;
    if (immediate) {
        DestroyComponentNow(component);
    } else {
        m_pendingDestroy.push_back({nullptr, component, component->Token()});
    }
}

// Destroys a whole branch in three passes: mark the objects, run OnDisable throughout, then run
// OnDestroy. No component in the branch sees OnDestroy before the others have had their OnDisable.
void World::DestroyObjectNow(GameObject* object) {
    if (object->m_destroyed)
        return;
    std::vector<GameObject*> subtree;
    CollectSubtree(object, subtree);
    // Marking everything first makes a nested Destroy or SetActive on these objects return early
    // when a hook calls it.
    for (GameObject* o : subtree)
        o->m_destroyed = true;
    for (GameObject* o : subtree) {
        for (size_t i = 0; i < o->m_components.size(); ++i) {
            Component* c = o->m_components[i].get();
            if (c->m_destroyed)
                continue;
            StopRoutinesOf(c);
            if (c->m_enabledCalled) {
                c->m_enabledCalled = false;
                CallHook(c, "OnDisable", [c] { c->OnDisable(); });
            }
        }
    }
    for (GameObject* o : subtree) {
        for (size_t i = 0; i < o->m_components.size(); ++i) {
            Component* c = o->m_components[i].get();
            if (c->m_destroyed)
                continue;
            c->m_destroyed = true;
            o->ForgetLookups();
            // Stopped a second time, since an OnDisable hook may have started new routines after
            // the first pass.
            StopRoutinesOf(c);
            // A component that never woke gets no OnDestroy.
            if (c->m_awakened)
                CallHook(c, "OnDestroy", [c] { c->OnDestroy(); });
            c->m_alive.reset();
        }
        o->m_alive.reset();
    }
    m_needsFree = true;
}

void World::DestroyComponentNow(Component* c) {
    if (c->m_destroyed)
        return;
    // Set before the hooks, so a hook that destroys its own component again returns at once and
    // isActiveAndEnabled already reads false in OnDisable.
    c->m_destroyed = true;
    if (c->gameObject() != nullptr)
        c->gameObject()->ForgetLookups();
    StopRoutinesOf(c);
    if (c->m_enabledCalled) {
        c->m_enabledCalled = false;
        CallHook(c, "OnDisable", [c] { c->OnDisable(); });
    }
    if (c->m_awakened)
        CallHook(c, "OnDestroy", [c] { c->OnDestroy(); });
    c->m_alive.reset();
    m_needsFree = true;
}

void World::KeepAcrossLoads(GameObject* object) {
    if (object == nullptr || object->m_destroyed)
        return;
    // Scene swaps look at root objects, so the mark goes on the root and everything below it, even
    // when a child was passed in.
    Transform* root = &object->transform();
    while (root->parent() != nullptr)
        root = root->parent();
    std::vector<GameObject*> subtree;
    CollectSubtree(root->gameObject(), subtree);
    for (GameObject* o : subtree)
        o->m_scene = DONT_DESTROY_ON_LOAD_SCENE;
}

void World::FreeDead() {
    if (!m_needsFree)
        return;
    m_needsFree = false;
    // Unlink dead objects from living parents, then free dead components and objects.
    for (auto& o : m_objects) {
        if (o->m_destroyed && o->m_transform.parent() != nullptr &&
            !o->m_transform.parent()->gameObject()->m_destroyed) {
            o->m_transform.Detach();
        }
    }
    // This has to come before the erases below: m_components does not own its entries, and the
    // test reads through each pointer.
    std::erase_if(m_components, [](Component* c) { return c->m_destroyed; });
    for (auto& o : m_objects) {
        if (o->m_destroyed)
            continue;
        std::erase_if(o->m_components, [](const std::unique_ptr<Component>& c) { return c->m_destroyed; });
    }
    std::erase_if(m_objects, [](const std::unique_ptr<GameObject>& o) { return o->m_destroyed; });
}

// Clears the world back to an untitled scene 0. The build list stays, but scene callbacks and
// pending loads are dropped.
void World::DestroyAll() {
    m_pendingDestroy.clear();
    // Roots go first, each taking its branch along. The size is reread on each turn because hooks
    // may append objects.
    for (size_t i = 0; i < m_objects.size(); ++i) {
        GameObject* o = m_objects[i].get();
        if (!o->m_destroyed && o->m_transform.parent() == nullptr)
            DestroyObjectNow(o);
    }
    // Objects created by OnDestroy hooks during the sweep.
    for (size_t i = 0; i < m_objects.size(); ++i) {
        GameObject* o = m_objects[i].get();
        if (!o->m_destroyed)
            DestroyObjectNow(o);
    }
    m_needsFree = true;
    FreeDead();
    for (auto& r : m_routines)
        Finish(r.get());
    m_routines.clear();
    m_pendingLoad = -1;
    m_pendingAsync.clear();
    m_sceneLoaded.clear();
    m_activeSceneChanged.clear();
    m_activeScene = {0, "Untitled"};
    m_phase = FramePhase::Idle;
}

// ---- World: frame phases -----------------------------------------------------------------

void World::RunStarts() {
    // The count is fixed up front, so components attached by a Start hook wait for the next pass.
    // Access is by index because such an attach can reallocate the list.
    size_t n = m_components.size();
    for (size_t i = 0; i < n; ++i) {
        Component* c = m_components[i];
        if (c->m_destroyed || c->m_started || !c->m_enabledCalled)
            continue;
        c->m_started = true;
        CallHook(c, "Start", [c] { c->Start(); });
    }
}

void World::RunUpdates() {
    size_t n = m_components.size();
    for (size_t i = 0; i < n; ++i) {
        Component* c = m_components[i];
        // Requiring m_started keeps Update from running before Start. A component attached during
        // this pass has not started, so it also sits out this frame's LateUpdate.
        if (c->m_destroyed || !c->m_started || !c->m_enabledCalled)
            continue;
        CallHook(c, "Update", [c] { c->Update(); });
    }
}

void World::RunLateUpdates() {
    size_t n = m_components.size();
    for (size_t i = 0; i < n; ++i) {
        Component* c = m_components[i];
        if (c->m_destroyed || !c->m_started || !c->m_enabledCalled)
            continue;
        CallHook(c, "LateUpdate", [c] { c->LateUpdate(); });
    }
}

void World::BroadcastPause(bool paused) {
    size_t n = m_components.size();
    for (size_t i = 0; i < n; ++i) {
        Component* c = m_components[i];
        // Tests the active state rather than m_started, so a component still waiting for its Start
        // is told as well.
        if (!c->isActiveAndEnabled())
            continue;
        CallHook(c, "OnApplicationPause", [c, paused] { c->OnApplicationPause(paused); });
    }
}

void World::BroadcastFocus(bool focused) {
    size_t n = m_components.size();
    for (size_t i = 0; i < n; ++i) {
        Component* c = m_components[i];
        if (!c->isActiveAndEnabled())
            continue;
        CallHook(c, "OnApplicationFocus", [c, focused] { c->OnApplicationFocus(focused); });
    }
}

void World::BroadcastQuit() {
    size_t n = m_components.size();
    for (size_t i = 0; i < n; ++i) {
        Component* c = m_components[i];
        if (!c->isActiveAndEnabled())
            continue;
        CallHook(c, "OnApplicationQuit", [c] { c->OnApplicationQuit(); });
    }
}

void World::ApplyPending() {
    // Destroys requested during the frame (and those their hooks request).
    while (!m_pendingDestroy.empty()) {
        // The batch is moved out so that destroys requested by hooks land in an empty list; the
        // outer loop repeats until none are left.
        auto pending = std::move(m_pendingDestroy);
        m_pendingDestroy.clear();
        for (auto& p : pending) {
            // Checked before the raw pointer is touched: an earlier entry may already have
            // destroyed this target, as when a parent and its child are both queued.
            if (!p.token.IsAlive())
                continue;
            if (p.object != nullptr)
                DestroyObjectNow(p.object);
            if (p.component != nullptr)
                DestroyComponentNow(p.component);
        }
    }
    FreeDead();

    // Background loads advance; an allowed one activates here.
    if (!m_pendingAsync.empty()) {
        // Only the front operation advances, so later loads wait their turn. From 0, progress
        // reads 0.45 after one call and 0.9 after two, and the third may swap. While
        // allowSceneActivation is false it stays at 0.9 and holds up the queue.
        PendingAsync& front = m_pendingAsync.front();
        AsyncOperation& op = *front.operation;
        if (op.progress() < 0.9f) {
            op.SetProgress(std::min(0.9f, op.progress() + 0.45f));
        } else if (op.allowSceneActivation) {
            // Taken off the queue before the swap, because a scene builder may request another
            // load and reallocate the vector that front refers to.
            PendingAsync done = std::move(front);
            m_pendingAsync.erase(m_pendingAsync.begin());
            SwapScene(done.buildIndex);
            done.operation->SetProgress(1.0f);
            done.operation->Complete();
        }
    }
    if (m_pendingLoad >= 0) {
        int index = m_pendingLoad;
        // Cleared before the swap, so a load requested by the new scene's builder or callbacks is
        // kept for the next call.
        m_pendingLoad = -1;
        SwapScene(index);
    }
    CompactRoutines();
}

// ---- World: scenes -----------------------------------------------------------------------

const World::SceneEntry* World::FindScene(int buildIndex) const {
    for (const auto& e : m_buildList) {
        if (e.buildIndex == buildIndex)
            return &e;
    }
    return nullptr;
}

void World::RequestLoad(int buildIndex) {
    if (FindScene(buildIndex) == nullptr) {
        Log::Error(TAG, Concat("scene ", buildIndex, " is not in the build list"));
        return;
    }
    // There is one slot, so the last request before ApplyPending wins. Async requests queue up
    // instead.
    m_pendingLoad = buildIndex;
}

std::shared_ptr<AsyncOperation> World::RequestLoadAsync(int buildIndex) {
    if (FindScene(buildIndex) == nullptr) {
        Log::Error(TAG, Concat("scene ", buildIndex, " is not in the build list"));
        return nullptr;
    }
    auto op = std::make_shared<AsyncOperation>();
    m_pendingAsync.push_back({buildIndex, op});
    return op;
}

void World::SwapScene(int buildIndex) {
    const SceneEntry* entry = FindScene(buildIndex);
    if (entry == nullptr) {
        Log::Error(TAG, Concat("scene ", buildIndex, " is not in the build list"));
        return;
    }
    // Copied now because m_activeScene is overwritten before the callbacks need the old value.
    Scene previous = m_activeScene;
    for (size_t i = 0; i < m_objects.size(); ++i) {
        GameObject* o = m_objects[i].get();
        if (!o->m_destroyed && o->m_scene != DONT_DESTROY_ON_LOAD_SCENE &&
            o->m_transform.parent() == nullptr) {
            DestroyObjectNow(o);
        }
    }
    FreeDead();
    // Set before the builder runs, since CreateObject stamps new objects with the active scene's
    // index.
    m_activeScene = {entry->buildIndex, entry->name};
    SceneManager::Builder builder = entry->builder;  // the list may change while building
    if (builder)
        builder();
    // Iterating over a copy lets callbacks add or remove entries. One removed during this round is
    // still called in it.
    auto changed = m_activeSceneChanged;
    for (auto& [id, cb] : changed)
        cb(previous, m_activeScene);
    auto loaded = m_sceneLoaded;
    for (auto& [id, cb] : loaded)
        cb(m_activeScene, LoadSceneMode::Single);
}

uint64_t World::AddSceneLoaded(SceneManager::SceneLoadedCallback cb) {
    // Both callback lists draw from the same counter, so an id from one does not turn up in the
    // other.
    m_sceneLoaded.emplace_back(++m_nextCallbackId, std::move(cb));
    return m_nextCallbackId;
}
void World::RemoveSceneLoaded(uint64_t id) {
    std::erase_if(m_sceneLoaded, [id](const auto& e) { return e.first == id; });
}
uint64_t World::AddActiveSceneChanged(SceneManager::ActiveSceneChangedCallback cb) {
    m_activeSceneChanged.emplace_back(++m_nextCallbackId, std::move(cb));
    return m_nextCallbackId;
}
void World::RemoveActiveSceneChanged(uint64_t id) {
    std::erase_if(m_activeSceneChanged, [id](const auto& e) { return e.first == id; });
}

// ---- SceneManager ------------------------------------------------------------------------

void SceneManager::Register(int buildIndex, std::string name, Builder builder) {
    auto& list = World::Get().buildList();
    // Registering an index again replaces its entry and moves it to the end of the list.
    std::erase_if(list, [buildIndex](const World::SceneEntry& e) { return e.buildIndex == buildIndex; });
    list.push_back({buildIndex, std::move(name), std::move(builder)});
}
void SceneManager::ClearBuildList() {
    World::Get().buildList().clear();
}
int SceneManager::sceneCountInBuildSettings() {
    return static_cast<int>(World::Get().buildList().size());
}
bool SceneManager::HasScene(int buildIndex) {
    return World::Get().FindScene(buildIndex) != nullptr;
}
// When two scenes share a name, the one earlier in the list wins. The result -1 means not found.
int SceneManager::BuildIndexOf(const std::string& name) {
    for (const auto& e : World::Get().buildList()) {
        if (e.name == name)
            return e.buildIndex;
    }
    return -1;
}
Scene SceneManager::GetActiveScene() {
    return World::Get().activeScene();
}
// Only records the request; the current scene stays until ApplyPending.
void SceneManager::LoadScene(int buildIndex) {
    World::Get().RequestLoad(buildIndex);
}
void SceneManager::LoadScene(const std::string& name) {
    int index = BuildIndexOf(name);
    if (index < 0) {
        Log::Error(TAG, Concat("scene '", name, "' is not in the build list"));
        return;
    }
    LoadScene(index);
}
std::shared_ptr<AsyncOperation> SceneManager::LoadSceneAsync(int buildIndex) {
    return World::Get().RequestLoadAsync(buildIndex);
}
std::shared_ptr<AsyncOperation> SceneManager::LoadSceneAsync(const std::string& name) {
    int index = BuildIndexOf(name);
    if (index < 0) {
        Log::Error(TAG, Concat("scene '", name, "' is not in the build list"));
        return nullptr;
    }
    return LoadSceneAsync(index);
}
uint64_t SceneManager::AddSceneLoaded(SceneLoadedCallback callback) {
    return World::Get().AddSceneLoaded(std::move(callback));
}
void SceneManager::RemoveSceneLoaded(uint64_t id) {
    World::Get().RemoveSceneLoaded(id);
}
uint64_t SceneManager::AddActiveSceneChanged(ActiveSceneChangedCallback callback) {
    return World::Get().AddActiveSceneChanged(std::move(callback));
}
void SceneManager::RemoveActiveSceneChanged(uint64_t id) {
    World::Get().RemoveActiveSceneChanged(id);
}

// ---- AsyncOperation ----------------------------------------------------------------------

void AsyncOperation::OnCompleted(std::function<void()> callback) {
    // Late subscribers are called at once, since Complete will not go through the list again.
    if (m_done) {
        callback();
    } else {
        m_completed.push_back(std::move(callback));
    }
}

void AsyncOperation::Complete() {
    if (m_done)
        return;
    // Set before the callbacks run, so one that calls OnCompleted again is served directly, and a
    // nested Complete does nothing.
    m_done = true;
    auto callbacks = std::move(m_completed);
    for (auto& cb : callbacks)
        cb();
}

}  // namespace engine
