#pragma once
// The base of every behaviour attached to a scene object. The hooks and the moment each runs are
// listed once, in world.h ("Lifecycle"); a type is ticked only for the hooks it overrides.
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/fwd.h"
#include "engine/core/reflect.h"
#include "engine/core/sequence.h"

namespace eng {

struct InvokeState;

class Component {
public:
    Component() = default;
    virtual ~Component();
    Component(const Component&) = delete;
    Component& operator=(const Component&) = delete;

    GameObject& gameObject() const { return *owner_; }
    Transform& transform() const;
    World& world() const { return *world_; }
    const std::string& tag() const;
    const TypeInfo& type() const { return *type_; }

    bool enabled() const { return enabled_; }
    // Enabling or disabling runs OnEnable / OnDisable at once when the object is active.
    // Sequences keep running while a component is disabled (they end with the object's activity).
    void SetEnabled(bool e);
    bool isActiveAndEnabled() const;
    bool destroyed() const { return pendingDestroy_; }

    // ---- hooks -----------------------------------------------------------------------------------
    virtual void Awake() {}
    virtual void OnEnable() {}
    virtual void Start() {}
    virtual void Update() {}
    virtual void FixedUpdate() {}
    virtual void LateUpdate() {}
    virtual void OnDisable() {}
    virtual void OnDestroy() {}
    virtual void OnTriggerEnter(Collider& /*other*/) {}
    virtual void OnTriggerExit(Collider& /*other*/) {}
    virtual void OnCollisionEnter(const Collision& /*collision*/) {}

    // ---- timed sequences (see sequence.h) -------------------------------------------------------
    // Starts `seq` under `name` (several may share a name; StopSequence stops them all).
    // Does nothing (and drops the sequence) when the object is not active in the hierarchy.
    void StartSequence(std::string_view name, Sequence seq);
    void StopSequence(std::string_view name);
    void StopAllSequences();
    bool IsSequenceRunning(std::string_view name) const;

    // ---- delayed and repeating calls of named operations (scaled game time) ---------------------
    // They run on while the object is inactive and end when the component is destroyed.
    // An unknown operation name is logged once and nothing is scheduled.
    void Invoke(std::string_view operation, float delaySeconds);
    // First call after `firstDelay`, then every `period` seconds; a period <= 0 calls once.
    void InvokeRepeating(std::string_view operation, float firstDelay, float period);
    void CancelInvoke(std::string_view operation);
    void CancelInvoke();
    bool IsInvoking(std::string_view operation) const;
    bool IsInvoking() const;
    // Calls a named operation now. Returns false (and logs) when the type has none by that name.
    bool CallOperation(std::string_view operation);

private:
    friend class World;
    friend class GameObject;
    friend class SequenceScheduler;

    GameObject* owner_ = nullptr;
    World* world_ = nullptr;
    const TypeInfo* type_ = nullptr;
    bool enabled_ = true;
    bool awoken_ = false;
    bool started_ = false;
    bool startQueued_ = false;
    bool enabledHooked_ = false;  // OnEnable ran and OnDisable has not
    bool pendingDestroy_ = false;
    int tickSlot_[3] = {-1, -1, -1};  // index in the world's update / fixed / late lists
    std::vector<SequenceState*> sequences_;
    std::vector<InvokeState*> invokes_;
};

// Which hooks T overrides, found at compile time: an inherited hook has Component's member type.
template <class T>
constexpr uint32_t HookMaskOf() {
    uint32_t m = 0;
    if constexpr (!std::is_same_v<decltype(&T::Update), void (Component::*)()>) m |= kHookUpdate;
    if constexpr (!std::is_same_v<decltype(&T::FixedUpdate), void (Component::*)()>) m |= kHookFixedUpdate;
    if constexpr (!std::is_same_v<decltype(&T::LateUpdate), void (Component::*)()>) m |= kHookLateUpdate;
    if constexpr (!std::is_same_v<decltype(&T::OnTriggerEnter), void (Component::*)(Collider&)>)
        m |= kHookTrigger;
    if constexpr (!std::is_same_v<decltype(&T::OnTriggerExit), void (Component::*)(Collider&)>)
        m |= kHookTrigger;
    if constexpr (!std::is_same_v<decltype(&T::OnCollisionEnter), void (Component::*)(const Collision&)>)
        m |= kHookCollision;
    return m;
}

}  // namespace eng
