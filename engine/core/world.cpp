/*
 * Owns the game objects, runs their component hooks and drives the frame. Objects made during a
 * build wait for the outermost EndBuild, others are initialised at once; activation then runs
 * Awake and OnEnable and enters components in the tick lists and the Start queue, which Frame
 * walks. Destruction is only queued while a hook, walk, build or hold is in progress, and
 * FlushDestroyed carries it out when the outermost one ends. This lets hooks create, disable and
 * destroy objects while raw pointers to them are in use further up the stack.
 */
#include "engine/core/world.h"

#include <algorithm>
#include <cassert>
#include <cstdlib>

#include "engine/core/log.h"
#include "engine/core/scene_manager.h"

namespace eng {

namespace {
// These numbers index ticks_, tickSlot_ and kListHook alike, so the entries of kListHook must keep
// this order.
constexpr int kUpdate = 0, kFixed = 1, kLate = 2;
constexpr uint32_t kListHook[3] = {kHookUpdate, kHookFixedUpdate, kHookLateUpdate};
}  // namespace

void Services::MissingService(const char* name) {
    log::Error("service {} was not handed to the world; the application must set it", name);
    std::abort();
}

// Marks that a hook may be running. Scopes nest, as when activating a parent activates its
// children, and the queued changes are carried out as the outermost one closes.
struct World::HookScope {
    explicit HookScope(World& w) : w_(w) { ++w_.hookDepth_; }
    ~HookScope() {
        --w_.hookDepth_;
        w_.CarryOutDeferred();
    }
    HookScope(const HookScope&) = delete;
    HookScope& operator=(const HookScope&) = delete;
    World& w_;
};

World::World() : scheduler_(*this), scenes_(std::make_unique<SceneManager>(*this)) {}

World::~World() {
    // Tear down without hooks: the scene ends with the world.
    scenes_.reset();
    // Done while the components still exist, because ending a sequence or a delayed call edits its
    // owner's lists.
    for (auto& o : objects_) {
        for (auto& c : o->components_) {
            scheduler_.KillAll(*c);
            scheduler_.KillAllInvokes(*c);
        }
    }
    objects_.clear();
}

// ---- objects --------------------------------------------------------------------------------------

GameObject& World::CreateObject(std::string name, GameObject* parent) {
    auto obj = std::make_unique<GameObject>(*this, std::move(name));
    GameObject& o = *obj;
    o.id_ = nextId_++;
    // The object's position in objects_, which lets DestroyNow remove it without a search; it must
    // be updated whenever the object changes slot.
    o.worldIndex_ = objects_.size();
    objects_.push_back(std::move(obj));
    if (parent) {
        o.parent_ = parent;
        parent->children_.push_back(&o);
    }
    if (buildDepth_ > 0)
        building_.push_back(&o);
    else
        Initialize(o);
    return o;
}

void World::Initialize(GameObject& o) {
    o.initialized_ = true;
    const bool parentActive = !o.parent_ || o.parent_->activeInHierarchy_;
    o.activeInHierarchy_ = false;
    if (o.activeSelf_ && parentActive) OnActivated(o);
}

void World::BeginBuild() {
    ++buildDepth_;
}

// Only the outermost EndBuild activates the objects; a call without a matching BeginBuild is
// ignored. The list is moved out first, so a hook that starts a build of its own fills a fresh
// one.
void World::EndBuild() {
    if (buildDepth_ == 0 || --buildDepth_ > 0) return;
    auto list = std::move(building_);
    building_.clear();
    // The walk below holds raw pointers to the new objects: an Awake that destroys its own object
    // (a duplicate singleton) must not free it before the walk ends.
    DeferScope hold(*this);
    // Mark all initialised first so activation walks see a consistent tree, then run hooks
    // parents-first in creation order.
    for (GameObject* o : list) o->initialized_ = true;
    // Activating a parent also activates its children, so a child met later in the list is often
    // active already and is skipped.
    for (GameObject* o : list) {
        if (o->pendingDestroy_) continue;
        const bool parentActive = !o->parent_ || o->parent_->activeInHierarchy_;
        if (o->activeSelf_ && parentActive && !o->activeInHierarchy_) OnActivated(*o);
    }
}

void World::ReleaseHold() {
    --holdFlush_;
    CarryOutDeferred();
}

// Destruction comes before a pending scene load. Every closing HookScope and released hold ends up
// here, and so does destroying a component, so it must do nothing while an outer walk is still
// running.
void World::CarryOutDeferred() {
    if (changesDeferred()) return;
    FlushDestroyed();
    if (!changesDeferred()) scenes_->ApplyPending();
}

// Takes over the staged objects without copying them: only the owning pointers move, so parent and
// child links stay valid. Ids and indices are given anew from this world, and the objects join
// building_, so this world's EndBuild awakes them. When the check fails, both worlds are left as
// they were.
void World::AdoptBuilt(World& staging) {
    if (buildDepth_ == 0 || staging.buildDepth_ == 0 || staging.building_.size() != staging.objects_.size()) {
        log::Error(
            "AdoptBuilt: both worlds must be building and the staging world must hold only built objects");
        return;
    }
    objects_.reserve(objects_.size() + staging.objects_.size());
    for (auto& up : staging.objects_) {
        GameObject& o = *up;
        o.world_ = this;
        o.id_ = nextId_++;
        o.worldIndex_ = objects_.size();
        for (auto& c : o.components_) c->world_ = this;
        if (o.componentHooks_) ++hooksEpoch_;
        building_.push_back(&o);
        objects_.push_back(std::move(up));
    }
    // The moved-from slots are null and must go, since the destructor of the staging world
    // dereferences each entry.
    staging.objects_.clear();
    staging.building_.clear();
}

// Runs hooks only when the effective state changes: switching an object on under an inactive
// parent does nothing until the parent becomes active.
void World::UpdateHierarchyActive(GameObject& o) {
    const bool shouldBe = o.activeSelf_ && (!o.parent_ || o.parent_->activeInHierarchy_);
    if (shouldBe == o.activeInHierarchy_) return;
    if (shouldBe)
        OnActivated(o);
    else
        OnDeactivated(o);
}

// Handles the object's own components before its children. Awake runs once in a component's life,
// OnEnable at each activation while it is enabled. The flags are tested again after each hook
// because a hook may deactivate or destroy the object.
void World::OnActivated(GameObject& o) {
    HookScope scope(*this);
    o.activeInHierarchy_ = true;
    // Index loop: a hook may add components to this object.
    for (size_t i = 0; i < o.components_.size(); ++i) {
        Component& c = *o.components_[i];
        if (c.pendingDestroy_ || !o.activeInHierarchy_) continue;
        if (!c.awoken_) {
            c.awoken_ = true;
            c.Awake();
        }
        if (c.enabled_ && o.activeInHierarchy_ && !o.pendingDestroy_) EnableComponent(c);
    }
    if (!o.activeInHierarchy_) return;  // a hook deactivated it again
    // A copy, because hooks may change the child list; the parent test leaves out children that
    // were moved elsewhere meanwhile.
    auto children = o.children_;
    for (GameObject* ch : children)
        if (ch->parent_ == &o && ch->initialized_ && ch->activeSelf_ && !ch->activeInHierarchy_ &&
            !ch->pendingDestroy_)
            OnActivated(*ch);
}

// Goes children first, the reverse of activation. Sequences end even on disabled components, while
// delayed and repeating calls are not ended here.
void World::OnDeactivated(GameObject& o) {
    HookScope scope(*this);
    o.activeInHierarchy_ = false;
    auto children = o.children_;
    for (GameObject* ch : children)
        if (ch->activeInHierarchy_) OnDeactivated(*ch);
    for (size_t i = 0; i < o.components_.size(); ++i) {
        Component& c = *o.components_[i];
        if (c.enabledHooked_) DisableComponent(c);
        scheduler_.KillAll(c);
    }
}

// On an object still being built or inactive nothing runs yet; OnActivated gives the component its
// Awake later.
void World::ComponentAdded(Component& c) {
    HookScope scope(*this);
    GameObject& o = *c.owner_;
    if (!o.initialized_ || !o.activeInHierarchy_) return;
    c.awoken_ = true;
    c.Awake();
    // An object destroyed by its own Awake is not enabled any more; it goes at the scope's end.
    if (c.enabled_ && o.activeInHierarchy_ && !c.pendingDestroy_ && !o.pendingDestroy_) EnableComponent(c);
}

void World::EnableComponent(Component& c) {
    HookScope scope(*this);
    if (c.enabledHooked_) return;
    // Set before OnEnable runs, so a nested enable returns early and a component that disables
    // itself in OnEnable is properly taken out again.
    c.enabledHooked_ = true;
    for (int l = 0; l < 3; ++l)
        if (c.type_->hooks & kListHook[l]) Hook(c, l);
    // Start is queued once: started_ outlives a disable, and startQueued_ prevents a second entry
    // when a component is switched off and on before its Start.
    if (!c.started_ && !c.startQueued_) {
        c.startQueued_ = true;
        pendingStart_.push_back(&c);
    }
    c.OnEnable();
}

void World::DisableComponent(Component& c) {
    HookScope scope(*this);
    if (!c.enabledHooked_) return;
    c.enabledHooked_ = false;
    for (int l = 0; l < 3; ++l) Unhook(c, l);
    c.OnDisable();
}

void World::Hook(Component& c, int list) {
    if (c.tickSlot_[list] >= 0) return;
    c.tickSlot_[list] = static_cast<int>(ticks_[list].size());
    ticks_[list].push_back(&c);
}

// Leaves a null in the list instead of erasing, because a Walk may be in the middle of it and the
// other components' slots must stay valid.
void World::Unhook(Component& c, int list) {
    const int slot = c.tickSlot_[list];
    if (slot < 0) return;
    ticks_[list][slot] = nullptr;
    c.tickSlot_[list] = -1;
    ticksDirty_[list] = true;
}

// Closes the gaps and keeps the order: A, null, B becomes A, B, and B's slot goes from 2 to 1. It
// moves entries, so it must not run during a Walk.
void World::CompactTickLists() {
    for (int l = 0; l < 3; ++l) {
        if (!ticksDirty_[l]) continue;
        auto& v = ticks_[l];
        size_t w = 0;
        for (size_t r = 0; r < v.size(); ++r) {
            if (!v[r]) continue;
            v[w] = v[r];
            v[w]->tickSlot_[l] = static_cast<int>(w);
            ++w;
        }
        v.resize(w);
        ticksDirty_[l] = false;
    }
}

void World::RunPendingStarts() {
    // Index loop: a Start may activate objects whose Starts then run in this same pass.
    for (size_t i = 0; i < pendingStart_.size(); ++i) {
        Component* c = pendingStart_[i];
        if (!c) continue;
        // Cleared even when Start is skipped below, so that the next enable can queue the
        // component again.
        c->startQueued_ = false;
        if (c->started_ || !c->enabledHooked_) continue;  // disabled again before it started: later
        c->started_ = true;
        c->Start();
    }
    pendingStart_.clear();
}

// The count is taken up front, so components hooked during the walk wait for the next one. Those
// whose Start has not run are passed over.
void World::Walk(int list, void (Component::*fn)()) {
    auto& v = ticks_[list];
    const size_t n = v.size();
    for (size_t i = 0; i < n; ++i) {
        Component* c = v[i];
        if (c && c->started_) (c->*fn)();
    }
}

// Marks and queues the object with its whole subtree. When nothing defers changes, the object may
// already be freed on return, so callers must not use it afterwards.
void World::Destroy(GameObject& obj) {
    if (obj.pendingDestroy_) return;
    obj.pendingDestroy_ = true;
    pendingDestroy_.push_back(&obj);
    // The whole subtree is queued before anything is freed: a child must not flush (and free
    // this object) while its parent's child list is being walked.
    ++holdFlush_;
    for (GameObject* ch : obj.children_) Destroy(*ch);
    ReleaseHold();
}

void World::Destroy(Component& c) {
    if (c.pendingDestroy_) return;
    c.pendingDestroy_ = true;
    pendingComponentDestroy_.push_back(&c);
    CarryOutDeferred();
}

// Climbs to the root first, since DestroyScene decides by roots: marking only a child would not
// save it from going with its parent.
void World::DontDestroyOnLoad(GameObject& obj) {
    GameObject* root = &obj;
    while (root->parent_) root = root->parent_;
    std::vector<GameObject*> stack{root};
    while (!stack.empty()) {
        GameObject* o = stack.back();
        stack.pop_back();
        o->persistent_ = true;
        for (GameObject* c : o->children_) stack.push_back(c);
    }
}

void World::FlushDestroyed() {
    if (hookDepth_ > 0) return;  // the outermost HookScope flushes
    if (inFrame_ || buildDepth_ > 0 || holdFlush_ > 0) {
        // A caller skipped the hold check: freeing now would pull objects out from under a walk.
        log::Error("World: destruction asked for during a walk (frame, build or DeferScope); kept queued");
        assert(false && "destroy only through World::Destroy; the flush runs when the outermost walk ends");
        return;
    }
    ++hookDepth_;  // hooks below may destroy more: this loop takes it, no recursion
    while (!pendingDestroy_.empty() || !pendingComponentDestroy_.empty()) {
        auto comps = std::move(pendingComponentDestroy_);
        pendingComponentDestroy_.clear();
        for (Component* c : comps) {
            if (c->owner_->pendingDestroy_) continue;  // goes with its object below
            if (c->enabledHooked_) DisableComponent(*c);
            scheduler_.KillAll(*c);
            scheduler_.KillAllInvokes(*c);
            if (c->awoken_) c->OnDestroy();
            // Blanks the queue entry instead of erasing it, as RunPendingStarts may be walking the
            // queue by index.
            for (auto* l : {&pendingStart_})
                std::replace(l->begin(), l->end(), c, static_cast<Component*>(nullptr));
            GameObject& o = *c->owner_;
            auto& v = o.components_;
            auto it = std::find_if(v.begin(), v.end(), [c](auto& p) { return p.get() == c; });
            if (it != v.end()) v.erase(it);
            // Rebuilds the object's hook mask from the components left. If two shared a hook and
            // one went, the mask is unchanged and the epoch stays.
            uint32_t h = 0;
            for (const auto& rest : o.components_) h |= rest->type_->hooks;
            if (h != o.componentHooks_) {
                o.componentHooks_ = h;
                ++hooksEpoch_;
            }
        }
        auto objs = std::move(pendingDestroy_);
        pendingDestroy_.clear();
        // Hooks first for the whole batch, so OnDestroy may still look at siblings.
        for (GameObject* o : objs) {
            for (auto& c : o->components_) {
                if (c->enabledHooked_) DisableComponent(*c);
                scheduler_.KillAll(*c);
                scheduler_.KillAllInvokes(*c);
            }
            o->activeInHierarchy_ = false;
        }
        for (GameObject* o : objs)
            for (auto& c : o->components_)
                if (c->awoken_) {
                    // Cleared first so that OnDestroy runs at most once for each component.
                    c->awoken_ = false;
                    c->OnDestroy();
                }
        for (GameObject* o : objs) {
            for (auto& s : systems_) s.system->ObjectDestroyed(*this, *o);
        }
        // Detach from parents that survive, then delete (children before parents is not needed:
        // every object of the batch is deleted here).
        for (GameObject* o : objs) {
            // Only a surviving parent needs its child list mended; a parent in the same batch is
            // deleted along with its list.
            if (o->parent_ && !o->parent_->pendingDestroy_) {
                auto& sib = o->parent_->children_;
                sib.erase(std::find(sib.begin(), sib.end(), o));
            }
            for (auto& c : o->components_)
                std::replace(pendingStart_.begin(), pendingStart_.end(), c.get(),
                             static_cast<Component*>(nullptr));
        }
        for (GameObject* o : objs) DestroyNow(*o);
    }
    --hookDepth_;
}

void World::NoteMoved(GameObject& o) {
    o.movedQueued_ = true;
    moved_.push_back(&o);
}

void World::ClearMovedObjects() {
    for (GameObject* o : moved_) o->movedQueued_ = o->moveDeferred_ = false;
    moved_.clear();
}

// Fills the gap with the last object: removing index 1 of 5 moves the object at 4 to 1. Removal is
// quick, but objects_ does not keep creation order.
void World::DestroyNow(GameObject& o) {
    if (o.movedQueued_) {
        std::erase(moved_, &o);
        o.movedQueued_ = o.moveDeferred_ = false;
    }
    const size_t idx = o.worldIndex_;
    if (idx >= objects_.size() || objects_[idx].get() != &o) return;
    // Held in a local so that the object's destructor runs only once the list and the indices are
    // consistent again.
    std::unique_ptr<GameObject> dead = std::move(objects_[idx]);
    if (idx + 1 != objects_.size()) {
        objects_[idx] = std::move(objects_.back());
        objects_[idx]->worldIndex_ = idx;
    }
    objects_.pop_back();
    dead.reset();
}

void World::DestroyScene() {
    std::vector<GameObject*> roots;
    for (auto& o : objects_)
        if (!o->persistent_ && !o->parent_) roots.push_back(o.get());
    // Called by the scene manager between walks; the hold only batches the subtree queueing.
    ++holdFlush_;
    for (GameObject* o : roots) Destroy(*o);
    // A plain decrement and flush, because ReleaseHold would also go on to apply a pending scene
    // load.
    --holdFlush_;
    FlushDestroyed();
}

// For "A/B/C" the live root named A is found and "B/C" is passed to its FindChild. The first
// matching root decides, even if the rest of the path is not found under it. Unlike Find, inactive
// roots count too.
GameObject* World::FindPath(std::string_view path) const {
    const auto slash = path.find('/');
    const std::string_view root = path.substr(0, slash);
    for (const auto& o : objects_)
        if (!o->parent() && o->name() == root && !o->destroyed())
            return slash == std::string_view::npos ? o.get() : o->FindChild(path.substr(slash + 1));
    return nullptr;
}

GameObject* World::Find(std::string_view name) const {
    for (const auto& o : objects_)
        if (o->activeInHierarchy_ && !o->pendingDestroy_ && o->name_ == name) return o.get();
    return nullptr;
}

GameObject* World::FindWithTag(std::string_view tag) const {
    for (const auto& o : objects_)
        if (o->activeInHierarchy_ && !o->pendingDestroy_ && o->tag_ == tag) return o.get();
    return nullptr;
}

std::vector<GameObject*> World::FindAllWithTag(std::string_view tag) const {
    std::vector<GameObject*> v;
    for (const auto& o : objects_)
        if (o->activeInHierarchy_ && !o->pendingDestroy_ && o->tag_ == tag) v.push_back(o.get());
    return v;
}

// ---- systems and dispatch -------------------------------------------------------------------------

const char* SystemOrderName(SystemOrder slot) {
    switch (slot) {
        case SystemOrder::Ads:
            return "Ads";
        case SystemOrder::Downloads:
            return "Downloads";
        case SystemOrder::Driver:
            return "Driver";
        case SystemOrder::Input:
            return "Input";
        case SystemOrder::Ui:
            return "Ui";
        case SystemOrder::Audio:
            return "Audio";
        case SystemOrder::Physics:
            return "Physics";
        case SystemOrder::Tweens:
            return "Tweens";
        case SystemOrder::Navigation:
            return "Navigation";
    }
    return "?";
}

// Removing first makes a repeated add a move, not a duplicate. upper_bound places the system after
// those already in its slot, so equal slots run in the order added.
void World::AddSystem(System& s, SystemOrder slot) {
    RemoveSystem(s);
    auto it = std::upper_bound(systems_.begin(), systems_.end(), slot,
                               [](SystemOrder o, const SystemEntry& e) { return o < e.slot; });
    systems_.insert(it, {&s, slot});
}

void World::RemoveSystem(System& s) {
    std::erase_if(systems_, [&](const SystemEntry& e) { return e.system == &s; });
}

// Reaches awoken components even when they are disabled. The index loop allows a handler to add
// components to the object.
void World::SendTriggerEnter(GameObject& self, Collider& other) {
    if (!self.activeInHierarchy_ || self.pendingDestroy_) return;
    for (size_t i = 0; i < self.components_.size(); ++i) {
        Component& c = *self.components_[i];
        if (!c.pendingDestroy_ && c.awoken_) c.OnTriggerEnter(other);
    }
}

// Has no test for being active, unlike the enter message, so an object that was switched off still
// receives the exit.
void World::SendTriggerExit(GameObject& self, Collider& other) {
    if (self.pendingDestroy_) return;
    for (size_t i = 0; i < self.components_.size(); ++i) {
        Component& c = *self.components_[i];
        if (!c.pendingDestroy_ && c.awoken_) c.OnTriggerExit(other);
    }
}

void World::SendCollisionEnter(GameObject& self, const Collision& col) {
    if (!self.activeInHierarchy_ || self.pendingDestroy_) return;
    for (size_t i = 0; i < self.components_.size(); ++i) {
        Component& c = *self.components_[i];
        if (!c.pendingDestroy_ && c.awoken_) c.OnCollisionEnter(col);
    }
}

// ---- the frame ------------------------------------------------------------------------------------

void World::Frame(float realDelta) {
    inFrame_ = true;
    // 1. time
    if (realDelta < 0.f) realDelta = 0.f;
    // The clamp affects scaled time only: with the default maximum and a time scale of 1, a stall
    // of 1 second adds about 0.333 to `time` but a full 1 to `unscaledTime`.
    const float clamped = std::min(realDelta, time_.maximumDeltaTime);
    time_.frameCount += 1;
    time_.unscaledDeltaTime = realDelta;
    time_.unscaledTime += realDelta;
    time_.deltaTime = clamped * time_.timeScale;
    time_.time += time_.deltaTime;
    accumulator_ += time_.deltaTime;

    // 2. systems' frame begin
    for (size_t i = 0; i < systems_.size(); ++i) systems_[i].system->FrameBegin(*this);
    // 3.
    RunPendingStarts();
    // 4. physics steps
    const float fixed = time_.fixedDeltaTime;
    int steps = 0;
    // Whole steps are taken and the rest is carried over: 0.05 seconds at a step of 0.02 gives two
    // steps and leaves 0.01. The limit of 8 stops a slow frame from causing ever more physics
    // work.
    while (accumulator_ >= fixed - 1e-9 && steps < 8) {
        accumulator_ -= fixed;
        ++steps;
        Walk(kFixed, &Component::FixedUpdate);
        for (size_t i = 0; i < systems_.size(); ++i) systems_[i].system->FixedStep(*this, fixed);
        // Objects spawned in this step get their Start now, so they can take part in the next
        // step's FixedUpdate.
        RunPendingStarts();
    }
    if (steps == 8 && accumulator_ > fixed) accumulator_ = 0.0;  // far behind: drop the backlog
    // 5.
    RunPendingStarts();
    // 6.
    Walk(kUpdate, &Component::Update);
    // 7.
    scheduler_.Tick();
    // 8.
    for (size_t i = 0; i < systems_.size(); ++i) systems_[i].system->Update(*this);
    // 9.
    Walk(kLate, &Component::LateUpdate);
    for (size_t i = 0; i < systems_.size(); ++i) systems_[i].system->LateUpdate(*this);
    // 10.
    CompactTickLists();
    // Must be cleared before the flush, which refuses to free anything inside a frame. The scene
    // change follows once no walk is running, and the second compaction removes the gaps that both
    // leave.
    inFrame_ = false;
    FlushDestroyed();
    scenes_->EndOfFrame();
    CompactTickLists();
}

void World::StepFrames(int count, float delta) {
    for (int i = 0; i < count; ++i) Frame(delta);
}

// Measures unscaled time, so it also ends at time scale 0; `delta` must be positive for the clock
// to advance. The small margin avoids an extra frame from rounding: 1 second at 0.25 runs 4
// frames.
void World::RunFor(double seconds, float delta) {
    const double end = time_.unscaledTime + seconds - 1e-9;
    while (time_.unscaledTime < end) Frame(delta);
}

}  // namespace eng
