#pragma once
// Scene changes. A scene is built by a SceneSource in two steps: Prepare (reads and checks the
// scene description; safe on a worker thread; touches no world) and Instantiate (creates the
// objects on the main thread). A scene that fails to prepare leaves the running scene as it is.
//
// Direct loads and activations happen at the end of the frame in which they were asked for
// (World::Frame step 10): the scene left is destroyed (persistent objects stay), then the new one
// is built and awoken. Its Starts run in the next frame.
#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace eng {

class World;

class PreparedScene {
public:
    virtual ~PreparedScene() = default;
    // Creates the scene's objects inside World::BeginBuild/EndBuild (called by the manager).
    virtual void Instantiate(World& world) = 0;
    // The objects built ahead in a world of their own, for a look at a scene's contents without
    // loading it (never to be changed); null once instantiated, or when a source builds nothing
    // ahead.
    virtual const World* staged() const { return nullptr; }
};

class SceneSource {
public:
    virtual ~SceneSource() = default;
    virtual bool Has(const std::string& name) const = 0;
    // May run on a worker thread. `progress` takes values in 0..1. Returns nullptr and fills
    // `error` (one line naming file, object and field) when the scene cannot be built.
    virtual std::unique_ptr<PreparedScene> Prepare(const std::string& name,
                                                   const std::function<void(float)>& progress,
                                                   std::string& error) = 0;
};

// What a frame sees of a background load. It is read from the worker once, at the end of each
// frame, when a LoadObserver is set (else the worker's values are read as they are).
struct LoadReading {
    enum class State : unsigned char { Preparing, Prepared, Failed };
    State state = State::Preparing;
    float progress = 0.f;
};

// Sees each end-of-frame reading of every running background load and may replace it: a
// recording keeps the readings, a replay gives them back, so a load that took longer on one
// machine than on another activates at the same frame on both. A reading the worker has not
// reached yet (a replay on a slower machine) is waited for.
class LoadObserver {
public:
    virtual ~LoadObserver() = default;
    // `index`: the load's number in the order LoadSceneAsync was called, from 0.
    virtual void Observe(uint64_t index, const std::string& scene, LoadReading& reading) = 0;
};

// A background load. Progress runs below 0.9 while preparing, is 0.9 once prepared and stays there until
// activation is allowed; it becomes 1 and isDone when the scene has been built.
class AsyncOperation {
public:
    float progress() const { return observed_ ? seen_.progress : progress_.load(); }
    bool isDone() const { return done_.load(); }
    bool failed() const { return observed_ ? seen_.state == LoadReading::State::Failed : failed_.load(); }
    bool allowSceneActivation = true;
    const std::string& sceneName() const { return name_; }
    // What the worker itself has reached, whatever the frames were told (an observed load's
    // progress follows its readings instead). For tools and tests that wait on the worker.
    bool workerPrepared() const { return prepared_.load(); }

private:
    friend class SceneManager;
    std::string name_;
    std::atomic<float> progress_{0.f};
    std::atomic<bool> prepared_{false};
    std::atomic<bool> done_{false};
    std::atomic<bool> failed_{false};
    bool superseded_ = false;  // a direct load of the same scene came first: never activated
    bool observed_ = false;    // read once per frame (a LoadObserver was set when it started)
    LoadReading seen_;         // the last end-of-frame reading (observed_)
    uint64_t index_ = 0;
    std::mutex m_;
    std::unique_ptr<PreparedScene> result_;
    std::string error_;
    std::thread worker_;
};

class SceneManager {
public:
    explicit SceneManager(World& w) : world_(w) {}
    ~SceneManager();

    // Sources are asked in the order added; not owned.
    void AddSource(SceneSource& s) { sources_.push_back(&s); }
    // A scene built by code (tests, demo scenes).
    void RegisterBuilder(const std::string& name, std::function<void(World&)> build);

    // Loads `name` at the end of this frame (outside a frame: at once, or when the outermost
    // walk ends, see World::changesDeferred).
    // Returns false at once when no source knows the name or preparing fails. A background load
    // of the same scene that is prepared and held is taken over (not prepared again; it reports
    // isDone); one still preparing is superseded and will never activate.
    bool LoadScene(const std::string& name);
    // Starts a background load. Never null; a failed preparation reports failed().
    std::shared_ptr<AsyncOperation> LoadSceneAsync(const std::string& name);

    const std::string& activeSceneName() const { return active_; }
    // Number of scene changes carried out; lets components notice a change.
    uint64_t loadCount() const { return loadCount_; }
    const std::string& lastError() const { return lastError_; }
    // Whether a background load is running or holds a prepared scene not yet activated.
    bool loading() const { return !async_.empty(); }
    // Background loads started after this are read through `o` (nullptr: none); not owned.
    void SetLoadObserver(LoadObserver* o) { observer_ = o; }
    // Called after each scene has been built (name).
    void OnSceneLoaded(std::function<void(const std::string&)> fn) { loaded_.push_back(std::move(fn)); }

    // World::Frame step 10; also polls background loads.
    void EndOfFrame();
    // Builds a scene whose load was asked for while changes were deferred (called by the World).
    void ApplyPending();

private:
    SceneSource* FindSource(const std::string& name) const;
    void Activate(const std::string& name, PreparedScene& scene);
    // Prepared / failed as the frame sees it (the last reading of an observed load).
    static bool Prepared(const AsyncOperation& op);
    static bool Failed(const AsyncOperation& op);
    // The end-of-frame reading of an observed load.
    void Read(AsyncOperation& op);

    World& world_;
    std::vector<SceneSource*> sources_;
    std::unique_ptr<SceneSource> builders_;
    std::string active_;
    std::string lastError_;
    uint64_t loadCount_ = 0;
    std::string pendingName_;
    std::unique_ptr<PreparedScene> pending_;
    bool activating_ = false;
    std::vector<std::shared_ptr<AsyncOperation>> async_;
    LoadObserver* observer_ = nullptr;
    uint64_t asyncStarted_ = 0;
    std::vector<std::function<void(const std::string&)>> loaded_;
};

}  // namespace eng
