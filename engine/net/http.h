#pragma once
// HTTP downloads of small documents and images (feeds, thumbnails).
//
//   auto* dl = world().services().Get<eng::net::Downloader>();
//   eng::net::Download d = dl->Get("https://example.org/feed.xml", limits);
//   co_await eng::WaitUntil([&d] { return d.done(); });
//   if (d.response().ok) Use(d.response().body);
//
// Contract
// - Transfers run on the transport's worker thread; their outcome is delivered on the main thread
//   in Downloader::FrameBegin (World frame step 2), never inside Get and never on a worker.
// - Addresses: only "http://" and "https://" go to the network (redirects likewise stay on
//   http/https). "asset://<path>" reads a file below the asset root (shipped content such as the
//   default promotion feed); paths that leave the root ("..", absolute paths) are refused. Every
//   other scheme (file:, ftp:, javascript:, ...) fails with an error and touches nothing.
// - Every transfer is bounded: connect time-out, total time-out, a low-speed abort for a server
//   that stalls, a cap on the body size, a cap on redirects. See Limits.
// - The Download handle owns the request: destroying it (or Cancel) before delivery cancels the
//   transfer and guarantees its callback never runs. Keep it in the requesting component or in a
//   timed sequence's frame, so a destroyed component or a stopped sequence cancels its download.
#include <any>
#include <atomic>
#include <cstddef>
#include <filesystem>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/world.h"

namespace eng::net {

struct Limits {
    double connectTimeout = 10.0;       // seconds until the connection stands; default 10
    double totalTimeout = 30.0;         // seconds for the whole transfer, redirects included; default 30
    long lowSpeedBytesPerSecond = 100;  // slower than this ...
    long lowSpeedSeconds = 10;        // ... for this many whole seconds (>= 1) aborts; default 100 B/s, 10 s
    std::size_t maxBytes = 1u << 20;  // body cap in bytes; a longer body fails; default 1 MiB
    int maxRedirects = 3;             // redirects followed; default 3
};

struct Response {
    bool ok = false;       // the whole body arrived with a 2xx status (or the asset was read)
    long status = 0;       // HTTP status; 0 when no response arrived (and for assets)
    std::string body;      // the body when ok; empty otherwise
    std::string error;     // one line when !ok: "timed out after 0.5 s", "body larger than 1024 bytes", ...
    float progress = 0.f;  // 0..1; exactly 1 only when ok
    std::any payload;      // what a Processor made of the body (a decoded picture, ...); empty otherwise
};

// Runs on the transport's thread once a body has arrived (ok), before delivery: decodes or checks
// it off the main thread. It may fill `payload`, drop `body`, or fail the response (ok = false and
// an error). It must not touch the world or anything the main thread uses.
using Processor = std::function<void(Response&)>;

class Downloader;

// Shared state of one request between the main thread, the transport and the handle.
// Transports read url()/limits(), poll cancelled() and call Complete() once from any thread.
class Transfer : public std::enable_shared_from_this<Transfer> {
public:
    Transfer(std::string url, Limits limits) : url_(std::move(url)), limits_(limits) {}
    const std::string& url() const { return url_; }
    const Limits& limits() const { return limits_; }
    // True once the handle was cancelled or dropped; a transport may then stop at any moment
    // and need not call Complete.
    bool cancelled() const { return cancelled_.load(std::memory_order_acquire); }
    // Hands the outcome over for delivery on the main thread. Thread-safe; later calls are ignored.
    void Complete(Response r);
    // Bytes received so far and expected (0 when unknown); thread-safe, for progress display.
    void SetProgress(std::size_t now, std::size_t total);
    float progress() const { return progress_.load(std::memory_order_relaxed); }

private:
    friend class Downloader;
    friend class Download;
    struct Inbox;
    std::string url_;
    Limits limits_;
    std::atomic<bool> cancelled_{false};
    std::atomic<bool> completed_{false};
    std::atomic<float> progress_{0.f};
    std::shared_ptr<Inbox> inbox_;
    Processor process_;  // set before Begin, then used by the completing thread only
    // main thread only:
    bool delivered_ = false;
    Response response_;
    std::function<void(const Response&)> callback_;
};

// A pending or finished request. Movable, not copyable. Destroying it cancels a pending request.
class Download {
public:
    Download() = default;
    explicit Download(std::shared_ptr<Transfer> t) : t_(std::move(t)) {}
    Download(Download&&) noexcept = default;
    Download& operator=(Download&& o) noexcept;
    Download(const Download&) = delete;
    Download& operator=(const Download&) = delete;
    ~Download() { Cancel(); }

    // True once the outcome was delivered (main thread, Downloader::FrameBegin).
    bool done() const { return t_ && t_->delivered_; }
    // True while a request is under way (not delivered, not cancelled).
    bool pending() const { return t_ && !t_->delivered_ && !t_->cancelled(); }
    // The outcome; an empty failed Response before done().
    const Response& response() const;
    float progress() const { return t_ ? (t_->delivered_ ? t_->response_.progress : t_->progress()) : 0.f; }
    // Stops the request; its callback will not run. No effect once done.
    void Cancel();

private:
    std::shared_ptr<Transfer> t_;
};

// Carries transfers out. Begin must not block; the outcome arrives through Transfer::Complete.
class Transport {
public:
    virtual ~Transport() = default;
    virtual void Begin(std::shared_ptr<Transfer> t) = 0;
    // A handle was cancelled; a transport with a worker may wake it to drop the transfer early.
    virtual void Wake() {}
};

// Fails every network request with "network unavailable" (headless runs without a network).
class NullTransport final : public Transport {
public:
    void Begin(std::shared_ptr<Transfer> t) override;
};

// The download service: a System (in the world's Downloads slot, near the start of the frame) and
// a service (world.services().Set<Downloader>(&dl)). The engine host (engine/host) adds both.
class Downloader final : public System {
public:
    using Callback = std::function<void(const Response&)>;

    explicit Downloader(std::unique_ptr<Transport> transport);
    ~Downloader() override;
    Downloader(const Downloader&) = delete;
    Downloader& operator=(const Downloader&) = delete;

    // Starts a request; `done` (optional) runs on the main thread at delivery unless the handle
    // was cancelled or dropped first. An address that is refused fails at the next delivery.
    Download Get(std::string url, const Limits& limits, Callback done = {}, Processor process = {});
    Download Get(std::string url, Callback done = {}) {
        return Get(std::move(url), defaults_, std::move(done));
    }

    // The limits used by Get without explicit limits.
    Limits& defaults() { return defaults_; }
    // The folder "asset://" addresses read from. Default: eng::AssetRoot().
    void SetAssetRoot(std::filesystem::path root) { assetRoot_ = std::move(root); }
    const std::filesystem::path& assetRoot() const { return assetRoot_; }

    // Delivers every finished transfer (callbacks run here). Called by FrameBegin; tests without a
    // World may call it directly. Main thread only.
    void Deliver();
    void FrameBegin(World&) override { Deliver(); }

    // Requests started and neither delivered nor cancelled.
    std::size_t pendingCount() const;

    // True for "http://..." and "https://..." (scheme case-insensitive) with a host part.
    static bool IsWebAddress(std::string_view url);

private:
    void ReadAsset(const std::shared_ptr<Transfer>& t);
    std::unique_ptr<Transport> transport_;
    std::shared_ptr<Transfer::Inbox> inbox_;
    std::vector<std::weak_ptr<Transfer>> live_;
    Limits defaults_;
    std::filesystem::path assetRoot_;
};

}  // namespace eng::net
