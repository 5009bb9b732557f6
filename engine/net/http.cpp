/*
 * Carries a download from request to callback across threads. Get builds a transfer and hands it
 * to the transport, reads it as a local asset, or fails it at once. Whichever way it ends,
 * Complete runs the processor on the finishing thread and puts the transfer in an inbox shared
 * with the downloader. Deliver empties that inbox and runs the callbacks on its caller's thread,
 * so even a request that fails inside Get reports later. Cancelling drops the callback, and a
 * cancelled transfer that still reaches the inbox is skipped.
 */
#include "engine/net/http.h"

#include "engine/core/paths.h"

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <exception>
#include <fstream>
#include <system_error>

#include "engine/core/log.h"

namespace eng::net {

// Held by shared pointer from the downloader and its transfers, so a late Complete still finds a
// live mutex.
struct Transfer::Inbox {
    std::mutex m;
    std::vector<std::shared_ptr<Transfer>> finished;
};

// The first call wins and later ones return at once. The processor runs before the inbox is
// locked, so slow work does not block Deliver. Progress 1 is kept for success: an asset arrives
// with 1, but if its processor throws it ends at 0.99 with no body or payload.
void Transfer::Complete(Response r) {
    if (completed_.exchange(true, std::memory_order_acq_rel)) return;
    if (r.ok && process_ && !cancelled()) {
        try {
            process_(r);
        } catch (const std::exception& e) {
            r.ok = false;
            r.error = std::string("processing failed: ") + e.what();
        } catch (...) {
            r.ok = false;
            r.error = "processing failed";
        }
        if (!r.ok && r.progress >= 1.f) r.progress = 0.99f;
    }
    if (!r.ok) {
        r.payload.reset();
        r.body.clear();
        if (r.progress >= 1.f) r.progress = 0.99f;
        if (r.error.empty()) r.error = "download failed";
    } else {
        r.progress = 1.f;
        r.error.clear();
    }
    std::shared_ptr<Inbox> inbox = inbox_;
    if (!inbox) return;
    std::lock_guard lock(inbox->m);
    // Written under the lock that Deliver takes to collect the batch, so Deliver can read it
    // afterwards without one. The inbox's reference keeps the transfer alive if its handle has
    // gone.
    response_ = std::move(r);
    inbox->finished.push_back(shared_from_this());
}

// 50 of 200 bytes gives 0.25, and 200 of 200 gives 0.99, as the transfer has yet to complete. An
// unknown total (0) gives 0.
void Transfer::SetProgress(std::size_t now, std::size_t total) {
    float p = total > 0
                  ? std::min(0.99f, static_cast<float>(static_cast<double>(now) / static_cast<double>(total)))
                  : 0.f;
    progress_.store(p, std::memory_order_relaxed);
}

// ---- handle ---------------------------------------------------------------------------------------

Download& Download::operator=(Download&& o) noexcept {
    if (this != &o) {
        Cancel();
        t_ = std::move(o.t_);
    }
    return *this;
}

const Response& Download::response() const {
    static const Response kNone{false, 0, {}, "not finished", 0.f};
    return done() ? t_->response_ : kNone;
}

void Download::Cancel() {
    // After delivery this does nothing, so the response stays readable. Before it, the callback
    // and its captures are released now; `process_` must be left alone, since a worker may be
    // running it.
    if (!t_ || t_->delivered_) return;
    t_->cancelled_.store(true, std::memory_order_release);
    t_->callback_ = nullptr;
    t_.reset();
}

// ---- backends -------------------------------------------------------------------------------------

void NullTransport::Begin(std::shared_ptr<Transfer> t) {
    t->Complete({false, 0, {}, "network unavailable", 0.f});
}

// ---- downloader -----------------------------------------------------------------------------------

namespace {

// Only `s` is lowered, so `prefix` must be given in lower case.
bool StartsWithNoCase(std::string_view s, std::string_view prefix) {
    if (s.size() < prefix.size()) return false;
    for (std::size_t i = 0; i < prefix.size(); ++i) {
        if (std::tolower(static_cast<unsigned char>(s[i])) != prefix[i]) return false;
    }
    return true;
}

constexpr std::string_view kAssetScheme = "asset://";

bool HasControlOrSpace(std::string_view s) {
    // The cast keeps UTF-8 bytes from 0x80 up out of the test; as signed chars they would be
    // negative and count as control characters.
    return std::any_of(s.begin(), s.end(),
                       [](char c) { return static_cast<unsigned char>(c) <= 0x20 || c == 0x7f; });
}

std::filesystem::path DefaultAssetRoot() {
    return std::filesystem::path(AssetRoot());
}

}  // namespace

bool Downloader::IsWebAddress(std::string_view url) {
    std::string_view rest;
    if (StartsWithNoCase(url, "http://"))
        rest = url.substr(7);
    else if (StartsWithNoCase(url, "https://"))
        rest = url.substr(8);
    else
        return false;
    if (HasControlOrSpace(url)) return false;
    // A host must follow the scheme.
    return !rest.empty() && rest.front() != '/' && rest.front() != '?' && rest.front() != '#';
}

Downloader::Downloader(std::unique_ptr<Transport> transport)
    : transport_(std::move(transport)),
      inbox_(std::make_shared<Transfer::Inbox>()),
      assetRoot_(DefaultAssetRoot()) {
    if (!transport_) transport_ = std::make_unique<NullTransport>();
}

Downloader::~Downloader() {
    // Stop the transport (joins its worker) before anything a worker could still touch goes away.
    transport_.reset();
    // Transfers finished since the last delivery are never delivered now. The inbox holds them
    // and each holds the inbox: let go of them, or neither would ever be freed.
    std::lock_guard lock(inbox_->m);
    inbox_->finished.clear();
}

Download Downloader::Get(std::string url, const Limits& limits, Callback done, Processor process) {
    auto t = std::make_shared<Transfer>(std::move(url), limits);
    // Set before the transport sees the transfer, which may complete before Begin returns.
    t->inbox_ = inbox_;
    t->process_ = std::move(process);
    t->callback_ = std::move(done);
    live_.erase(std::remove_if(live_.begin(), live_.end(),
                               [](const std::weak_ptr<Transfer>& w) { return w.expired(); }),
                live_.end());
    live_.push_back(t);

    const std::string& u = t->url();
    if (IsWebAddress(u)) {
        transport_->Begin(t);
    } else if (u.compare(0, kAssetScheme.size(), kAssetScheme) == 0) {
        ReadAsset(t);
    } else {
        t->Complete({false, 0, {}, "not an http, https or asset address", 0.f});
    }
    return Download(std::move(t));
}

// Assets are small local files: read here, delivered with the next frame like any download.
void Downloader::ReadAsset(const std::shared_ptr<Transfer>& t) {
    namespace fs = std::filesystem;
    const std::string rel = t->url().substr(kAssetScheme.size());
    const fs::path relPath(rel);
    // Checked on the text alone, so "a/../b" is refused even though it stays inside the folder,
    // and so is a name with a space.
    bool safe = !rel.empty() && !relPath.is_absolute() && rel.find('\\') == std::string::npos &&
                rel.find('\0') == std::string::npos && !HasControlOrSpace(rel);
    for (const auto& part : relPath) {
        if (part == "..") safe = false;
    }
    if (!safe) {
        t->Complete({false, 0, {}, "asset path outside the asset folder", 0.f});
        return;
    }
    std::error_code ec;
    const fs::path root = fs::weakly_canonical(assetRoot_, ec);
    const fs::path file = fs::weakly_canonical(assetRoot_ / relPath, ec);
    // Compares whole path components after links are resolved: with root /data/assets,
    // /data/assets2/x fails although it shares the text prefix.
    auto [rootEnd, fileIt] = std::mismatch(root.begin(), root.end(), file.begin(), file.end());
    if (ec || rootEnd != root.end()) {
        t->Complete({false, 0, {}, "asset path outside the asset folder", 0.f});
        return;
    }
    if (!fs::is_regular_file(file, ec)) {
        t->Complete({false, 0, {}, "no asset " + rel, 0.f});
        return;
    }
    const std::size_t cap = t->limits().maxBytes;
    const auto size = fs::file_size(file, ec);
    if (ec || size > cap) {
        t->Complete({false, 0, {}, "body larger than " + std::to_string(cap) + " bytes", 0.f});
        return;
    }
    std::ifstream in(file, std::ios::binary);
    std::string body(static_cast<std::size_t>(size), '\0');
    if (!in.read(body.data(), static_cast<std::streamsize>(size))) {
        t->Complete({false, 0, {}, "cannot read asset " + rel, 0.f});
        return;
    }
    // Status is 0 for assets even on success; callers must go by `ok`.
    t->Complete({true, 0, std::move(body), {}, 1.f});
}

void Downloader::Deliver() {
    std::vector<std::shared_ptr<Transfer>> batch;
    {
        std::lock_guard lock(inbox_->m);
        // Callbacks run without the lock, because one that calls Get for an asset re-enters
        // Complete, which locks the inbox. Such a result waits for the next Deliver.
        batch.swap(inbox_->finished);
    }
    for (auto& t : batch) {
        // Tested just before each callback, so one callback can cancel a later transfer of the
        // same batch.
        if (t->cancelled()) continue;
        t->delivered_ = true;
        // Moved out so that its captures are freed after this one call.
        Callback cb = std::move(t->callback_);
        t->callback_ = nullptr;
        if (!cb) continue;
        try {
            cb(t->response_);
        } catch (const std::exception& e) {
            log::Error("download callback for {} threw: {}", t->url(), e.what());
        } catch (...) {
            log::Error("download callback for {} threw", t->url());
        }
    }
}

// Counts transfers that have finished but still await Deliver.
std::size_t Downloader::pendingCount() const {
    std::size_t n = 0;
    for (const auto& w : live_) {
        if (auto t = w.lock(); t && !t->delivered_ && !t->cancelled()) ++n;
    }
    return n;
}

}  // namespace eng::net
