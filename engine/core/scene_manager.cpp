/*
 * Loads scenes by name, either at once or on a worker thread, and swaps them into the world. A
 * source first prepares a scene without touching the world; the result then waits in one pending
 * slot until it is activated, which destroys the old scene and builds the new one. Background
 * loads sit in a list that EndOfFrame goes through, so it must be called regularly for them to
 * finish. Worker threads write only to their own operation, and are joined before it leaves the
 * list.
 */
#include "engine/core/scene_manager.h"

#include <algorithm>
#include <chrono>
#include <map>

#include "engine/core/log.h"
#include "engine/core/world.h"

namespace eng {

namespace {

double MsSince(std::chrono::steady_clock::time_point t0) {
    return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count();
}

// A scene whose whole work is a function run on the world, so nothing is built until Instantiate.
class BuilderScene final : public PreparedScene {
public:
    explicit BuilderScene(std::function<void(World&)> f) : f_(std::move(f)) {}
    void Instantiate(World& w) override { f_(w); }

private:
    std::function<void(World&)> f_;
};

class BuilderSource final : public SceneSource {
public:
    std::map<std::string, std::function<void(World&)>> builders;
    bool Has(const std::string& name) const override { return builders.count(name) > 0; }
    std::unique_ptr<PreparedScene> Prepare(const std::string& name,
                                           const std::function<void(float)>& progress,
                                           std::string& error) override {
        auto it = builders.find(name);
        if (it == builders.end()) {
            error = "no scene named '" + name + "'";
            return nullptr;
        }
        progress(1.f);
        // The function is copied, so registering the name again later doesn't alter a scene
        // already prepared.
        return std::make_unique<BuilderScene>(it->second);
    }
};

}  // namespace

// Destroying a std::thread that is still joinable ends the program, and the workers also use raw
// pointers to their operation and source.
SceneManager::~SceneManager() {
    for (auto& op : async_)
        if (op->worker_.joinable()) op->worker_.join();
}

void SceneManager::RegisterBuilder(const std::string& name, std::function<void(World&)> build) {
    if (!builders_) {
        builders_ = std::make_unique<BuilderSource>();
        // Goes in front, so a registered builder wins over another source that has the same scene
        // name.
        sources_.insert(sources_.begin(), builders_.get());
    }
    static_cast<BuilderSource&>(*builders_).builders[name] = std::move(build);
}

SceneSource* SceneManager::FindSource(const std::string& name) const {
    for (SceneSource* s : sources_)
        if (s->Has(name)) return s;
    return nullptr;
}

// Reuses a background load of the same scene if one is already prepared, and otherwise prepares
// the scene here, blocking the caller. Other unfinished or spare loads of that name are marked
// superseded so they can't activate it a second time later. False means nothing was prepared, and
// the current scene stays.
bool SceneManager::LoadScene(const std::string& name) {
    std::unique_ptr<PreparedScene> held;
    for (size_t i = 0; i < async_.size(); ++i) {
        auto op = async_[i];
        if (op->name_ != name || Failed(*op) || op->superseded_) continue;
        if (!Prepared(*op) || held) {
            op->superseded_ = true;
            continue;
        }
        // The prepared flag is raised shortly before the worker ends, so the thread may still be
        // running.
        if (op->worker_.joinable()) op->worker_.join();
        {
            std::lock_guard lock(op->m_);
            held = std::move(op->result_);
        }
        op->progress_ = op->seen_.progress = 1.f;
        op->done_ = true;
        // Stepping i back makes the loop visit the element that moved into this place; at 0 it
        // wraps round and ++ brings it back to 0.
        async_.erase(async_.begin() + static_cast<long>(i--));
    }
    if (held) {
        pendingName_ = name;
        pending_ = std::move(held);
        if (!world_.changesDeferred()) ApplyPending();
        return true;
    }
    SceneSource* src = FindSource(name);
    if (!src) {
        lastError_ = "no scene named '" + name + "'";
        log::Error("{}", lastError_);
        return false;
    }
    std::string err;
    const auto t0 = std::chrono::steady_clock::now();
    auto prepared = src->Prepare(
        name, [](float) {}, err);
    if (prepared) log::Info("scene '{}' prepared in {:.1f} ms", name, MsSince(t0));
    if (!prepared) {
        lastError_ = err;
        log::Error("scene '{}' not loaded: {}", name, err);
        return false;
    }
    pendingName_ = name;
    pending_ = std::move(prepared);
    // While the world defers changes the scene stays pending until EndOfFrame; a further load
    // before then replaces it.
    if (!world_.changesDeferred()) ApplyPending();
    return true;
}

// Building a scene or running a loaded callback may itself call LoadScene. That nested call only
// fills pending_ and returns, and the loop here activates it afterwards, so activations never
// overlap.
void SceneManager::ApplyPending() {
    if (activating_) return;  // the running activation takes it when it ends
    activating_ = true;
    while (pending_) {
        // Moving empties the slot before Activate runs, so anything found there afterwards is a
        // new request.
        auto scene = std::move(pending_);
        std::string name = std::move(pendingName_);
        Activate(name, *scene);
    }
    activating_ = false;
}

// An unknown name returns an operation that has already failed and never enters async_, so
// EndOfFrame doesn't report it again.
std::shared_ptr<AsyncOperation> SceneManager::LoadSceneAsync(const std::string& name) {
    auto op = std::make_shared<AsyncOperation>();
    op->name_ = name;
    op->index_ = asyncStarted_++;
    op->observed_ = observer_ != nullptr;
    SceneSource* src = FindSource(name);
    if (!src) {
        op->error_ = "no scene named '" + name + "'";
        op->failed_ = true;
        lastError_ = op->error_;
        log::Error("{}", op->error_);
        return op;
    }
    // The worker gets a raw pointer because async_ keeps the operation alive until the join. A
    // shared pointer could let the thread destroy its own std::thread object.
    AsyncOperation* raw = op.get();
    op->worker_ = std::thread([raw, src, name] {
        std::string err;
        const auto t0 = std::chrono::steady_clock::now();
        // 0.9 means "prepared": the preparation's own progress stays below it.
        auto prepared = src->Prepare(
            name, [raw](float p) { raw->progress_ = 0.9f * std::clamp(p, 0.f, 0.999f); }, err);
        if (prepared) log::Info("scene '{}' prepared in {:.1f} ms (in the background)", name, MsSince(t0));
        std::lock_guard lock(raw->m_);
        if (!prepared) {
            raw->error_ = err;
            raw->failed_ = true;
        } else {
            // Stored before the flag is raised, so whoever sees prepared_ and takes the lock finds
            // the scene there.
            raw->result_ = std::move(prepared);
            raw->prepared_ = true;
            raw->progress_ = 0.9f;
        }
    });
    async_.push_back(op);
    return op;
}

void SceneManager::Activate(const std::string& name, PreparedScene& scene) {
    const auto t0 = std::chrono::steady_clock::now();
    world_.DestroyScene();
    world_.BeginBuild();
    scene.Instantiate(world_);
    world_.EndBuild();
    active_ = name;
    ++loadCount_;
    log::Info("scene '{}' loaded (built in {:.1f} ms)", name, MsSince(t0));
    // A copy, so a callback can change the loaded_ list without upsetting this loop.
    auto callbacks = loaded_;
    for (auto& f : callbacks) f(name);
}

// With an observer, the state is the one last recorded by Read, not the live flag, so a worker
// finishing between two readings changes nothing until the next one.
bool SceneManager::Prepared(const AsyncOperation& op) {
    return op.observed_ ? op.seen_.state == LoadReading::State::Prepared : op.prepared_.load();
}

bool SceneManager::Failed(const AsyncOperation& op) {
    return op.observed_ ? op.seen_.state == LoadReading::State::Failed : op.failed_.load();
}

// Takes one reading of the load, passes it through the observer, and stores the outcome in seen_
// for Prepared and Failed.
void SceneManager::Read(AsyncOperation& op) {
    using State = LoadReading::State;
    LoadReading r;
    r.state = op.failed_ ? State::Failed : op.prepared_ ? State::Prepared : State::Preparing;
    r.progress = op.progress_.load();
    if (observer_) observer_->Observe(op.index_, op.name_, r);
    if (r.state != State::Preparing && op.worker_.joinable()) {
        // A reading the worker may not have reached yet: its end is waited for.
        op.worker_.join();
        if (r.state == State::Prepared && op.failed_) {
            log::Error("scene '{}': the load was read as prepared but failed here", op.name_);
            r.state = State::Failed;
        }
    }
    op.seen_ = r;
}

// Applies a waiting LoadScene first, then goes through the background loads in the order they
// started: failed ones are reported and removed, superseded ones dropped, and the first one ready
// and allowed is activated.
void SceneManager::EndOfFrame() {
    ApplyPending();
    for (size_t i = 0; i < async_.size(); ++i) {
        auto op = async_[i];
        if (op->observed_) Read(*op);
        if (Failed(*op)) {
            if (op->worker_.joinable()) op->worker_.join();
            lastError_ = op->error_;
            log::Error("scene '{}' not loaded: {}", op->name_, op->error_);
            async_.erase(async_.begin() + static_cast<long>(i--));
            continue;
        }
        // Superseded loads are dropped only once prepared, so the join doesn't hold up the frame
        // for a long preparation.
        if (op->superseded_ && Prepared(*op)) {
            if (op->worker_.joinable()) op->worker_.join();
            async_.erase(async_.begin() + static_cast<long>(i--));
            continue;
        }
        // With allowSceneActivation off, a prepared load stays in the list at progress 0.9.
        if (!Prepared(*op) || !op->allowSceneActivation || op->superseded_) continue;
        if (op->worker_.joinable()) op->worker_.join();
        std::unique_ptr<PreparedScene> scene;
        {
            std::lock_guard lock(op->m_);
            scene = std::move(op->result_);
        }
        // Removed before activation, because code run by ApplyPending may call LoadScene, which
        // searches and edits this same list.
        async_.erase(async_.begin() + static_cast<long>(i--));
        if (scene) {
            pendingName_ = op->name_;
            pending_ = std::move(scene);
            ApplyPending();
            op->progress_ = op->seen_.progress = 1.f;
            op->done_ = true;
        }
        break;  // one scene change per frame
    }
}

}  // namespace eng
