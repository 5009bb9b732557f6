#pragma once
// Scene objects and their transforms.
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/fwd.h"
#include "engine/core/math.h"

namespace eng {

// Local pose (position, rotation, scale) relative to the parent, with the world pose derived and
// cached. Changing a pose marks the object and its descendants for recomputation.
class Transform {
public:
    explicit Transform(GameObject& owner) : owner_(&owner) {}

    const Vec3& localPosition() const { return localPos_; }
    const Quat& localRotation() const { return localRot_; }
    const Vec3& localScale() const { return localScale_; }
    void SetLocalPosition(const Vec3& p);
    void SetLocalRotation(const Quat& q);
    void SetLocalScale(const Vec3& s);
    void SetLocalPose(const Vec3& p, const Quat& q);

    // Inline: read several times a frame for every walker (the pose is usually fresh).
    Vec3 position() const {
        if (poseDirty_) RecomputePose();
        return worldPos_;
    }
    Quat rotation() const {
        if (poseDirty_) RecomputePose();
        return worldRot_;
    }
    Vec3 lossyScale() const;
    void SetPosition(const Vec3& worldPos);
    void SetRotation(const Quat& worldRot);
    void SetPositionAndRotation(const Vec3& worldPos, const Quat& worldRot);
    Vec3 eulerAngles() const { return ToEulerDegrees(rotation()); }
    void SetEulerAngles(const Vec3& degrees) { SetRotation(EulerDegrees(degrees)); }
    Vec3 localEulerAngles() const { return ToEulerDegrees(localRot_); }
    void SetLocalEulerAngles(const Vec3& degrees) { SetLocalRotation(EulerDegrees(degrees)); }

    Vec3 forward() const { return rotation() * kForward; }
    Vec3 right() const { return rotation() * kRight; }
    Vec3 up() const { return rotation() * kUp; }

    const Mat4& localToWorld() const;
    Mat4 worldToLocal() const { return glm::inverse(localToWorld()); }
    Vec3 TransformPoint(const Vec3& local) const { return Vec3(localToWorld() * Vec4(local, 1.f)); }
    Vec3 InverseTransformPoint(const Vec3& world) const { return Vec3(worldToLocal() * Vec4(world, 1.f)); }
    Vec3 TransformDirection(const Vec3& d) const { return rotation() * d; }

    // Turns forward towards `target` (world point).
    void LookAt(const Vec3& target, const Vec3& up = kUp);
    void Translate(const Vec3& worldDelta) { SetPosition(position() + worldDelta); }
    // Rotates about the local axes by Euler degrees.
    void Rotate(const Vec3& eulerDegrees) { SetLocalRotation(localRot_ * EulerDegrees(eulerDegrees)); }

    GameObject& gameObject() const { return *owner_; }
    Transform* parent() const;

private:
    friend class GameObject;
    void MarkDirty();
    void Recompute() const;
    // The local pose that puts this transform at a world pose under its parent as it is now.
    Vec3 LocalPositionFor(const Vec3& worldPos) const;
    Quat LocalRotationFor(const Quat& worldRot) const;
    // Whether this transform's matrix has unit axes (no scale), kept with the matrix.
    bool UnitAxes() const;
    // The world position and rotation derived right after a write under a fresh parent frame;
    // `rotationFresh`: the world rotation held is still right (only the position was written).
    void DerivePose(bool rotationFresh) const;
    void KeepMatrixAfterMove(const Vec3& worldPos);

    GameObject* owner_;
    Vec3 localPos_{0.f};
    Quat localRot_{1.f, 0.f, 0.f, 0.f};
    Vec3 localScale_{1.f};
    // The world pose is derived in two parts: the position and rotation (most readers need only
    // these) and the full matrix. A stale matrix with a fresh position is normal.
    void RecomputePose() const;

    mutable Mat4 world_{1.f};
    mutable Vec3 worldPos_{0.f};
    mutable Quat worldRot_{1.f, 0.f, 0.f, 0.f};
    mutable bool dirty_ = true;      // world_ stale
    mutable bool poseDirty_ = true;  // worldPos_ and worldRot_ stale
    mutable int8_t unitAxes_ = -1;   // UnitAxes() of world_, -1 not yet worked out
};

// A node of the scene tree. Objects are created and owned by the World; never delete one, call
// World::Destroy (which takes effect at the end of the frame).
class GameObject {
public:
    GameObject(World& world, std::string name);
    ~GameObject();
    GameObject(const GameObject&) = delete;
    GameObject& operator=(const GameObject&) = delete;

    const std::string& name() const { return name_; }
    void SetName(std::string n) { name_ = std::move(n); }
    const std::string& tag() const { return tag_; }
    void SetTag(std::string t) { tag_ = std::move(t); }
    bool CompareTag(std::string_view t) const { return tag_ == t; }
    // Layer bits, free for the game (cameras and ray casts may filter on them). Default 1.
    uint32_t layer() const { return layer_; }
    void SetLayer(uint32_t l) { layer_ = l; }
    // The hook bits (kHookTrigger, kHookCollision, ...) overridden by any component on this object,
    // including disabled ones and ones marked for destruction until they are removed.
    uint32_t componentHooks() const { return componentHooks_; }

    // Own flag, and own flag plus every ancestor's. Activation runs the enable hooks at once;
    // see the lifecycle in world.h.
    bool activeSelf() const { return activeSelf_; }
    bool activeInHierarchy() const { return activeInHierarchy_; }
    void SetActive(bool active);

    Transform& transform() { return transform_; }
    const Transform& transform() const { return transform_; }
    GameObject* parent() const { return parent_; }
    const std::vector<GameObject*>& children() const { return children_; }
    // Re-parents; with `worldPositionStays` the world pose is kept, else the local pose is.
    // `nullptr` makes it a root object. A cycle (parenting under a descendant) is refused.
    bool SetParent(GameObject* newParent, bool worldPositionStays = true);
    // A descendant by slash-separated path of names ("Panel/Button"), active or not.
    GameObject* FindChild(std::string_view path) const;
    // The slash-separated path from the root, for messages.
    std::string Path() const;

    World& world() const { return *world_; }
    bool destroyed() const { return pendingDestroy_; }
    // Kept when the scene changes (set with World::DontDestroyOnLoad).
    bool persistent() const { return persistent_; }
    uint64_t id() const { return id_; }

    // Change reports of the world pose, for engine systems that mirror poses (physics). While at
    // least one watch is held, the first change of this object's world pose (its own or an
    // ancestor's) after the object was last read from World::movedObjects() puts it on that list.
    // Watches are counted: every WatchTransform(true) needs its WatchTransform(false).
    void WatchTransform(bool watch);
    bool transformWatched() const { return transformWatchers_ > 0; }
    // Whether a change is on World::movedObjects() now.
    bool moveReported() const { return movedQueued_; }
    // Puts a watched object on World::movedObjects() (if it is not there yet) without a pose
    // change: a system that deferred a report (below) settles it with this.
    void ReportMoved();
    // For a system that writes poses interpolated between two simulated ones (the navigation
    // crowd's in-between frames): the report that the write just made may be taken late; a
    // mirror (physics) may then pass over it and keep the pose it has. Any later change of the
    // pose, by anyone, makes the report an ordinary one again. Does nothing when the object is
    // not on the list.
    void DeferMoveReport() { moveDeferred_ = movedQueued_; }
    bool moveReportDeferred() const { return moveDeferred_; }

    template <class T, class... Args>
    T& AddComponent(Args&&... args);
    template <class T>
    T* GetComponent() const;
    template <class T>
    std::vector<T*> GetComponents() const;
    template <class T>
    T* GetComponentInChildren(bool includeInactive = false) const;
    template <class T>
    std::vector<T*> GetComponentsInChildren(bool includeInactive = false) const;
    template <class T>
    T* GetComponentInParent() const;
    Component* GetComponentOfType(const TypeInfo& t) const;
    Component& AddComponentOfType(const TypeInfo& t);
    const std::vector<std::unique_ptr<Component>>& components() const { return components_; }

private:
    friend class World;
    friend class Transform;
    friend class Component;
    Component& AttachComponent(std::unique_ptr<Component> c, const TypeInfo& type);

    World* world_;
    std::string name_;
    std::string tag_ = "Untagged";
    uint32_t layer_ = 1;
    uint32_t componentHooks_ = 0;
    uint64_t id_ = 0;
    bool activeSelf_ = true;
    bool activeInHierarchy_ = false;  // becomes true when the world initialises the object
    bool initialized_ = false;        // hooks may run (false while a scene is being built)
    bool pendingDestroy_ = false;
    bool persistent_ = false;
    bool movedQueued_ = false;   // on the world's moved list
    bool moveDeferred_ = false;  // ... and a mirror may pass over it (DeferMoveReport)
    uint32_t transformWatchers_ = 0;
    size_t worldIndex_ = 0;
    Transform transform_;
    GameObject* parent_ = nullptr;
    std::vector<GameObject*> children_;
    std::vector<std::unique_ptr<Component>> components_;
};

// Sets `obj` active or inactive; does nothing when it is null (a reference the designer left unset).
inline void SetActive(GameObject* obj, bool active) {
    if (obj) obj->SetActive(active);
}

}  // namespace eng

#include "engine/core/component.h"

namespace eng {

template <class T, class... Args>
T& GameObject::AddComponent(Args&&... args) {
    static_assert(std::is_base_of_v<Component, T>);
    return static_cast<T&>(
        AttachComponent(std::make_unique<T>(std::forward<Args>(args)...), TypeInfoOf<T>()));
}
template <class T>
T* GameObject::GetComponent() const {
    for (const auto& c : components_)
        if (auto* t = dynamic_cast<T*>(c.get()); t && !c->destroyed()) return t;
    return nullptr;
}
template <class T>
std::vector<T*> GameObject::GetComponents() const {
    std::vector<T*> out;
    for (const auto& c : components_)
        if (auto* t = dynamic_cast<T*>(c.get()); t && !c->destroyed()) out.push_back(t);
    return out;
}
template <class T>
T* GameObject::GetComponentInChildren(bool includeInactive) const {
    if (!includeInactive && !activeInHierarchy_ && initialized_) return nullptr;
    if (T* t = GetComponent<T>()) return t;
    for (GameObject* ch : children_)
        if (T* t = ch->GetComponentInChildren<T>(includeInactive)) return t;
    return nullptr;
}
template <class T>
std::vector<T*> GameObject::GetComponentsInChildren(bool includeInactive) const {
    std::vector<T*> out;
    if (!includeInactive && !activeInHierarchy_ && initialized_) return out;
    for (T* t : GetComponents<T>()) out.push_back(t);
    for (GameObject* ch : children_)
        for (T* t : ch->GetComponentsInChildren<T>(includeInactive)) out.push_back(t);
    return out;
}
template <class T>
T* GameObject::GetComponentInParent() const {
    for (const GameObject* o = this; o; o = o->parent_)
        if (T* t = o->GetComponent<T>()) return t;
    return nullptr;
}

}  // namespace eng
