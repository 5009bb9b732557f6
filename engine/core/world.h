#pragma once
// The World: every scene object, the frame loop, time, the services handed to components.
//
// ================================ Lifecycle ==================================================
// Written down here once; World is the only place that calls the hooks.
//
// Object and component hooks
//   Awake      once, when the component first finds its object active in the hierarchy: at once
//              for components added at run time, after the whole scene is built for scene
//              objects (so references between them are already set), on first activation for
//              objects that start inactive.
//   OnEnable   right after Awake, and whenever the component becomes active-and-enabled again.
//   Start      once, before the component's first FixedUpdate or Update, also when it was
//              activated in the middle of a level. Run in the frame after activation at the latest.
//   FixedUpdate  every physics step (fixed step on scaled time, see Frame order).
//   Update     every frame.
//   LateUpdate every frame after all Updates and sequence steps (cameras follow here).
//   OnDisable  when the component stops being active-and-enabled (deactivation, disabling,
//              destruction of an enabled component).
//   OnDestroy  at the end of the frame in which World::Destroy was called, after OnDisable;
//              only for components that were awoken.
//   OnTriggerEnter / OnTriggerExit / OnCollisionEnter  from the physics step (engine/physics),
//              to every component of an active object, disabled ones included.
//
// Frame order (World::Frame)
//   1. time advances (delta clamped to maximumDeltaTime, scaled by timeScale)
//   2. systems' FrameBegin   input poll; ad SDK and download events are delivered here
//   3. pending Starts
//   4. physics steps: while the accumulator holds a fixed step:
//        FixedUpdate of every component, then systems' FixedStep (physics: contacts, triggers)
//   5. pending Starts (objects activated by triggers)
//   6. Update of every component
//   7. timed sequences due, then delayed and repeating calls due (scaled time)
//   8. systems' Update       navigation agents, tweens, animation
//   9. LateUpdate of every component, then systems' LateUpdate (render sync)
//  10. end of frame: destructions are carried out, then a requested scene change
//
// System order (SystemOrder): at each of steps 2, 4, 8 and 9 the systems run in this order, one
// slot each; systems that share a slot run in the order they were added.
//   Ads         the local ad network's events: loads finished, overlays closed, rewards
//   Downloads   finished downloads delivered to their callbacks
//   Driver      what plays in a person's place (the bot, a replay): it sets the frame's actions
//               before they are latched
//   Input       devices polled, the frame's actions and pointer events latched
//   Ui          the frame's pointer events go to the UI tree (clicks, drags)
//   Audio       the global audio pause applied, the null device's clock advanced
//   Physics     contacts and triggers (FixedStep), after every FixedUpdate
//   Tweens      door and prop tweens (their colliders follow at the next physics step)
//   Navigation  agents moved along their paths
//
// The engine host (engine/host/host.h) builds a world with these systems; its construction and
// shutdown order are written down there and in docs/engine.md.
//
// Changes during a walk: activation and enabling take effect at once (their hooks run at once),
// but tick lists are never reshaped mid-walk: a component enabled during a walk is ticked from
// the next walk on, a disabled one is skipped from that moment. Destruction is always deferred.
//
// Destruction and scene changes outside a frame (tests, tools, a button clicked by the bot between
// frames) are carried out at the end of the outermost walk: a scene build (EndBuild), a hook, or a
// World::DeferScope held by code that walks objects or listeners (Button::Click). Nothing is ever
// freed while any of these runs; an attempt to do so is a bug in the engine and aborts a debug
// build with a message (a release build keeps the objects queued until the walk ends).
// =============================================================================================
#include <memory>
#include <string>
#include <string_view>
#include <typeindex>
#include <unordered_map>
#include <vector>

#include "engine/core/object.h"
#include "engine/core/random.h"
#include "engine/core/time.h"

namespace eng {

class SceneManager;

// The slots of the systems' order in the frame, first to last (see System order above).
enum class SystemOrder { Ads, Downloads, Driver, Input, Ui, Audio, Physics, Tweens, Navigation };
inline constexpr SystemOrder kSystemOrder[] = {
    SystemOrder::Ads,   SystemOrder::Downloads, SystemOrder::Driver, SystemOrder::Input,     SystemOrder::Ui,
    SystemOrder::Audio, SystemOrder::Physics,   SystemOrder::Tweens, SystemOrder::Navigation};
// The slot's name as written above ("Ads", "Navigation").
const char* SystemOrderName(SystemOrder slot);

// An engine subsystem ticked by the World at fixed points of the frame (physics, navigation,
// input, ads, downloads, rendering). Systems are not owned by the World.
class System {
public:
    virtual ~System() = default;
    virtual void FrameBegin(World&) {}
    virtual void FixedStep(World&, float /*dt*/) {}
    virtual void Update(World&) {}
    virtual void LateUpdate(World&) {}
    // An object is about to be deleted (end of frame): drop any pointer to it or its components.
    virtual void ObjectDestroyed(World&, GameObject&) {}
};

// Services handed to components through their world: one instance per type, not owned.
class Services {
public:
    template <class T>
    void Set(T* s) {
        map_[std::type_index(typeid(T))] = s;
        ++version_;
    }
    // Changes with every Set: a caller may keep what Get gave while it stays the same.
    uint64_t version() const { return version_; }
    template <class T>
    T* Get() const {
        auto it = map_.find(std::type_index(typeid(T)));
        return it == map_.end() ? nullptr : static_cast<T*>(it->second);
    }
    // As Get, but a missing service is a wiring fault of the application: logs and aborts.
    template <class T>
    T& Require() const {
        T* s = Get<T>();
        if (!s) MissingService(typeid(T).name());
        return *s;
    }

private:
    [[noreturn]] static void MissingService(const char* name);
    std::unordered_map<std::type_index, void*> map_;
    uint64_t version_ = 1;
};

struct InvokeState {
    Component* owner = nullptr;
    std::string operation;
    const OperationInfo* op = nullptr;
    double due = 0.0;
    float period = -1.f;  // < 0: once
    uint64_t minFrame = 0;
    bool dead = false;
};

// Runs sequences and delayed calls. Owned by the World.
class SequenceScheduler {
public:
    explicit SequenceScheduler(World& w) : world_(w) {}
    ~SequenceScheduler();
    void Start(Component& owner, std::string_view name, Sequence seq);
    void Kill(SequenceState* s);
    void KillAll(Component& owner);
    void AddInvoke(Component& owner, std::string_view operation, const OperationInfo* op, float delay,
                   float period);
    void KillInvoke(InvokeState* s);
    void KillAllInvokes(Component& owner);
    void Tick();
    // Running sequences and pending calls (ended ones are freed at the next Tick).
    size_t sequenceCount() const;
    size_t invokeCount() const;
    World& world() { return world_; }

private:
    void Resume(SequenceState* s);
    void Finish(SequenceState* s);
    World& world_;
    std::vector<SequenceState*> seqs_;
    std::vector<InvokeState*> invokes_;
    bool ticking_ = false;
};

class World {
public:
    World();
    ~World();
    World(const World&) = delete;
    World& operator=(const World&) = delete;

    // ---- objects -----------------------------------------------------------------------------
    // Creates an active object (under `parent` when given). Outside scene building it is
    // initialised at once; components added later are awoken as they are added.
    GameObject& CreateObject(std::string name, GameObject* parent = nullptr);
    // Queues the object (and its descendants) for destruction at the end of the frame.
    void Destroy(GameObject& obj);
    void Destroy(Component& c);
    // Keeps a root object (and its subtree) when the scene changes.
    void DontDestroyOnLoad(GameObject& obj);
    // First active object by name / tag, as the engine's global finds.
    GameObject* Find(std::string_view name) const;
    // The object at a path of names from a root object ("Canvas/GameOver/ReplayButton"), active
    // or not; objects already destroyed are skipped. Null when any step is missing.
    GameObject* FindPath(std::string_view path) const;
    GameObject* FindWithTag(std::string_view tag) const;
    std::vector<GameObject*> FindAllWithTag(std::string_view tag) const;
    template <class T>
    T* FindObjectOfType(bool includeInactive = false) const;
    template <class T>
    std::vector<T*> FindObjectsOfType(bool includeInactive = false) const;
    size_t objectCount() const { return objects_.size(); }
    const std::vector<std::unique_ptr<GameObject>>& objects() const { return objects_; }

    // A copy of `original` and its whole subtree under `parent` (nullptr: a root object). The copy
    // takes the original's local pose (not its world pose), names, tags, layers, active flags and
    // every component with its reflected fields; references inside the subtree point to the
    // copies, references outside it stay. Hooks run as for a scene: after the whole copy is built,
    // parents first. Components of types that cannot be created by name are left out (logged).
    GameObject& Instantiate(const GameObject& original, GameObject* parent = nullptr);

    // Scene building: objects created between Begin and End get no hooks until End, which
    // awakens and enables every one that is active in the hierarchy, in creation order.
    void BeginBuild();
    void EndBuild();
    // Moves every object of `staging` into this world's build (both must be between BeginBuild and
    // EndBuild, and `staging` must hold nothing else). Lets a scene be built off the main thread in
    // a private world and handed over cheaply; the objects keep their order and get new ids.
    void AdoptBuilt(World& staging);
    // Destroys every object that is not persistent, at once (used by scene changes between frames).
    void DestroyScene();

    // ---- the frame -------------------------------------------------------------------------------
    // Runs one frame of `realDelta` seconds (see Frame order above).
    void Frame(float realDelta);
    // Convenience for headless runs and tests: `count` frames of `delta` seconds each.
    void StepFrames(int count, float delta = 1.f / 60.f);
    // Runs frames of `delta` until `seconds` of unscaled time have passed.
    void RunFor(double seconds, float delta = 1.f / 60.f);
    bool inFrame() const { return inFrame_; }
    // True while destruction and scene changes must wait: in a frame, a scene build, a hook or a
    // DeferScope. SceneManager queues a load asked for now and carries it out when this ends.
    bool changesDeferred() const { return inFrame_ || buildDepth_ > 0 || hookDepth_ > 0 || holdFlush_ > 0; }

    // Held by code that walks objects, components or listeners outside the frame loop: every
    // Destroy and scene load asked for meanwhile is carried out when the outermost scope ends.
    class DeferScope {
    public:
        explicit DeferScope(World& w) : w_(w) { ++w_.holdFlush_; }
        ~DeferScope() { w_.ReleaseHold(); }
        DeferScope(const DeferScope&) = delete;
        DeferScope& operator=(const DeferScope&) = delete;

    private:
        World& w_;
    };

    Time& time() { return time_; }
    const Time& time() const { return time_; }
    void SetTimeScale(float s) { time_.timeScale = s < 0.f ? 0.f : s; }
    Random& random() { return random_; }
    Services& services() { return services_; }
    const Services& services() const { return services_; }
    SceneManager& scenes() { return *scenes_; }
    SequenceScheduler& scheduler() { return scheduler_; }

    // The global audio pause (an ad overlay, a paused game). Audio backends read it.
    bool audioPaused() const { return audioPaused_; }
    void SetAudioPaused(bool p) { audioPaused_ = p; }
    // The game asks the application to end (the main menu's Quit); the window loop ends after
    // the frame in which it was asked.
    void RequestQuit() { quitRequested_ = true; }
    bool quitRequested() const { return quitRequested_; }

    // Systems are ticked in the order of their slots; a slot's systems in the order added. Adding
    // a system again moves it to the end of `slot`.
    void AddSystem(System& s, SystemOrder slot);
    void RemoveSystem(System& s);
    // The systems in the order they are ticked, with their slots.
    struct SystemEntry {
        System* system;
        SystemOrder slot;
    };
    const std::vector<SystemEntry>& systems() const { return systems_; }

    // ---- called by the physics layer -------------------------------------------------------------
    // Watched objects (GameObject::WatchTransform) whose world pose changed since the last
    // ClearMovedObjects, in the order of their first change. Destroyed objects leave the list.
    // A consumer must read the pose (e.g. localToWorld) of every listed object it still watches,
    // or that object's later changes go unreported until something reads it. An object whose
    // moveReportDeferred() is set may be passed over (its pose read all the same).
    const std::vector<GameObject*>& movedObjects() const { return moved_; }
    void ClearMovedObjects();
    void SendTriggerEnter(GameObject& self, Collider& other);
    void SendTriggerExit(GameObject& self, Collider& other);
    void SendCollisionEnter(GameObject& self, const Collision& c);
    // Changes whenever some object's componentHooks() changes (a component added or removed).
    uint64_t hooksEpoch() const { return hooksEpoch_; }

private:
    friend class GameObject;
    friend class Component;
    friend class Transform;

    void Initialize(GameObject& o);
    void OnActivated(GameObject& o);    // activeInHierarchy became true
    void OnDeactivated(GameObject& o);  // activeInHierarchy became false
    void UpdateHierarchyActive(GameObject& o);
    void ComponentAdded(Component& c);
    void EnableComponent(Component& c);
    void DisableComponent(Component& c);
    void Hook(Component& c, int list);
    void Unhook(Component& c, int list);
    void RunPendingStarts();
    void Walk(int list, void (Component::*fn)());
    void CompactTickLists();
    void FlushDestroyed();
    // Ends one hold (DeferScope, a build, a hook scope): when none is left and no frame runs,
    // carries out queued destructions, then a queued scene change.
    void ReleaseHold();
    void CarryOutDeferred();
    void DestroyNow(GameObject& o);
    void NoteMoved(GameObject& o);
    // Held while hooks run outside a frame: a Destroy from inside a hook (a duplicate singleton
    // destroying itself in Awake) is carried out when the outermost scope ends, never under the
    // hook's feet.
    struct HookScope;
    int hookDepth_ = 0;

    std::vector<std::unique_ptr<GameObject>> objects_;
    std::vector<Component*> ticks_[3];
    bool ticksDirty_[3] = {false, false, false};
    std::vector<Component*> pendingStart_;
    std::vector<GameObject*> pendingDestroy_;
    std::vector<GameObject*> moved_;
    std::vector<Component*> pendingComponentDestroy_;
    std::vector<GameObject*> building_;
    int buildDepth_ = 0;
    int holdFlush_ = 0;
    uint64_t nextId_ = 1;
    uint64_t hooksEpoch_ = 1;
    double accumulator_ = 0.0;
    bool inFrame_ = false;
    bool audioPaused_ = false;
    bool quitRequested_ = false;
    Time time_;
    Random random_;
    Services services_;
    SequenceScheduler scheduler_;
    std::unique_ptr<SceneManager> scenes_;
    std::vector<SystemEntry> systems_;
};

template <class T>
T* World::FindObjectOfType(bool includeInactive) const {
    for (const auto& o : objects_) {
        if (o->pendingDestroy_ || (!includeInactive && !o->activeInHierarchy_)) continue;
        if (T* t = o->GetComponent<T>()) return t;
    }
    return nullptr;
}
template <class T>
std::vector<T*> World::FindObjectsOfType(bool includeInactive) const {
    std::vector<T*> out;
    for (const auto& o : objects_) {
        if (o->pendingDestroy_ || (!includeInactive && !o->activeInHierarchy_)) continue;
        for (T* t : o->GetComponents<T>()) out.push_back(t);
    }
    return out;
}

}  // namespace eng
