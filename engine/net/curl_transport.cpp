/*
 * Runs downloads through libcurl on one worker thread. Callers queue transfers under a mutex and
 * wake the worker, which takes the queue, gives each transfer not yet cancelled an easy handle in
 * the shared multi handle, and drives them together. libcurl calls the write and progress
 * functions on that same thread; there the body is gathered, the size limit kept and cancellation
 * noticed. A finished transfer is turned into a response and completed before its handle is
 * removed, because status and length are read from the handle.
 */
#include "engine/net/curl_transport.h"

#include <curl/curl.h>

#include <algorithm>
#include <cmath>
#include <condition_variable>
#include <mutex>
#include <thread>
#include <vector>

#include "engine/core/log.h"

namespace eng::net {

namespace {

std::once_flag gCurlInit;

// libcurl keeps raw pointers to this object and its errbuf, so it lives on the heap, stays put
// when the list grows, and must outlive `easy`. A null `easy` marks it for erasing.
struct Active {
    std::shared_ptr<Transfer> transfer;
    CURL* easy = nullptr;
    std::string body;
    char errbuf[CURL_ERROR_SIZE] = {};
    bool tooLarge = false;
};

// Returning anything but the byte count makes libcurl abort. With maxBytes 1000 and 900 bytes
// held, a chunk of 100 is kept and one of 101 refused. This also bounds bodies whose length the
// server did not announce.
std::size_t OnWrite(char* data, std::size_t size, std::size_t count, void* user) {
    auto* a = static_cast<Active*>(user);
    const std::size_t n = size * count;
    if (a->transfer->cancelled()) return 0;
    if (a->body.size() + n > a->transfer->limits().maxBytes) {
        a->tooLarge = true;
        return 0;  // aborts the transfer with CURLE_WRITE_ERROR
    }
    a->body.append(data, n);
    return n;
}

int OnProgress(void* user, curl_off_t dltotal, curl_off_t dlnow, curl_off_t, curl_off_t) {
    auto* a = static_cast<Active*>(user);
    if (a->transfer->cancelled()) return 1;  // aborts with CURLE_ABORTED_BY_CALLBACK
    a->transfer->SetProgress(static_cast<std::size_t>(std::max<curl_off_t>(0, dlnow)),
                             static_cast<std::size_t>(std::max<curl_off_t>(0, dltotal)));
    return 0;
}

// Zero, negative and NaN become 1 ms, since libcurl takes 0 as its default or as no limit. 2.5 s
// gives 2500; 100,000 s is cut to one day, 86,400,000 ms, which fits a 32-bit long.
long Millis(double seconds) {
    if (!(seconds > 0.0)) return 1;
    return static_cast<long>(std::min(seconds * 1000.0, 24.0 * 3600.0 * 1000.0));
}

}  // namespace

struct CurlTransport::Impl {
    CURLM* multi = nullptr;
    // Guards `incoming` and `stop`. `active` takes no lock: it belongs to the worker until that
    // thread has been joined.
    std::mutex m;
    std::vector<std::shared_ptr<Transfer>> incoming;
    bool stop = false;
    std::vector<std::unique_ptr<Active>> active;
    std::thread worker;

    void Run();
    void Add(std::shared_ptr<Transfer> t);
    void Finish(Active& a, CURLcode code);
    void Remove(Active& a);
};

CurlTransport::CurlTransport() : impl_(std::make_unique<Impl>()) {
    std::call_once(gCurlInit, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
    impl_->multi = curl_multi_init();
    if (!impl_->multi) log::Error("curl: cannot create a transfer set; downloads will fail");
    impl_->worker = std::thread([this] { impl_->Run(); });
}

CurlTransport::~CurlTransport() {
    {
        std::lock_guard lock(impl_->m);
        impl_->stop = true;
    }
    Wake();
    if (impl_->worker.joinable()) impl_->worker.join();
    // The join comes first, as the handles must not be used from two threads at once. Transfers
    // still running are dropped without a Complete.
    for (auto& a : impl_->active) impl_->Remove(*a);
    impl_->active.clear();
    if (impl_->multi) curl_multi_cleanup(impl_->multi);
}

void CurlTransport::Begin(std::shared_ptr<Transfer> t) {
    if (!impl_->multi) {
        t->Complete({false, 0, {}, "network unavailable", 0.f});
        return;
    }
    {
        std::lock_guard lock(impl_->m);
        impl_->incoming.push_back(std::move(t));
    }
    Wake();
}

void CurlTransport::Wake() {
    if (impl_->multi) curl_multi_wakeup(impl_->multi);
}

void CurlTransport::Impl::Add(std::shared_ptr<Transfer> t) {
    auto a = std::make_unique<Active>();
    a->transfer = std::move(t);
    a->easy = curl_easy_init();
    if (!a->easy) {
        a->transfer->Complete({false, 0, {}, "cannot start a transfer", 0.f});
        return;
    }
    const Limits& l = a->transfer->limits();
    CURL* e = a->easy;
    curl_easy_setopt(e, CURLOPT_URL, a->transfer->url().c_str());
    curl_easy_setopt(e, CURLOPT_PROTOCOLS_STR, "http,https");
    curl_easy_setopt(e, CURLOPT_REDIR_PROTOCOLS_STR, "http,https");
    curl_easy_setopt(e, CURLOPT_FOLLOWLOCATION, 1L);
    // A negative value would lift the limit in libcurl; 0 refuses redirects.
    curl_easy_setopt(e, CURLOPT_MAXREDIRS, static_cast<long>(std::max(0, l.maxRedirects)));
    curl_easy_setopt(e, CURLOPT_CONNECTTIMEOUT_MS, Millis(l.connectTimeout));
    curl_easy_setopt(e, CURLOPT_TIMEOUT_MS, Millis(l.totalTimeout));
    curl_easy_setopt(e, CURLOPT_LOW_SPEED_LIMIT, std::max(1L, l.lowSpeedBytesPerSecond));
    curl_easy_setopt(e, CURLOPT_LOW_SPEED_TIME, std::max(1L, l.lowSpeedSeconds));
    curl_easy_setopt(e, CURLOPT_MAXFILESIZE_LARGE, static_cast<curl_off_t>(l.maxBytes));
    curl_easy_setopt(e, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(e, CURLOPT_USERAGENT, "prankhouse/0.1");
    curl_easy_setopt(e, CURLOPT_ERRORBUFFER, a->errbuf);
    curl_easy_setopt(e, CURLOPT_WRITEFUNCTION, &OnWrite);
    curl_easy_setopt(e, CURLOPT_WRITEDATA, a.get());
    // Without this libcurl does not call the progress function.
    curl_easy_setopt(e, CURLOPT_NOPROGRESS, 0L);
    curl_easy_setopt(e, CURLOPT_XFERINFOFUNCTION, &OnProgress);
    curl_easy_setopt(e, CURLOPT_XFERINFODATA, a.get());
    curl_easy_setopt(e, CURLOPT_PRIVATE, a.get());
    if (curl_multi_add_handle(multi, e) != CURLM_OK) {
        a->transfer->Complete({false, 0, {}, "cannot start a transfer", 0.f});
        curl_easy_cleanup(e);
        return;
    }
    active.push_back(std::move(a));
}

void CurlTransport::Impl::Remove(Active& a) {
    if (!a.easy) return;
    curl_multi_remove_handle(multi, a.easy);
    curl_easy_cleanup(a.easy);
    a.easy = nullptr;
}

void CurlTransport::Impl::Finish(Active& a, CURLcode code) {
    Response r;
    // The status is 0 when no response arrived; the length below is -1 when unknown, hence the
    // later test for `total > 0`.
    curl_easy_getinfo(a.easy, CURLINFO_RESPONSE_CODE, &r.status);
    curl_off_t total = 0;
    curl_easy_getinfo(a.easy, CURLINFO_CONTENT_LENGTH_DOWNLOAD_T, &total);
    const Limits& l = a.transfer->limits();
    if (code == CURLE_OK && r.status >= 200 && r.status < 300) {
        r.ok = true;
        r.body = std::move(a.body);
    } else if (code == CURLE_OK) {
        r.error = "HTTP status " + std::to_string(r.status);
    } else if (a.tooLarge || code == CURLE_FILESIZE_EXCEEDED) {
        r.error = "body larger than " + std::to_string(l.maxBytes) + " bytes";
    } else if (code == CURLE_OPERATION_TIMEDOUT) {
        r.error = std::string("timed out: ") + (a.errbuf[0] ? a.errbuf : curl_easy_strerror(code));
    } else {
        r.error = a.errbuf[0] ? a.errbuf : curl_easy_strerror(code);
    }
    // The body is moved out only on success, so its size still counts here: 300 of 1200 bytes
    // gives 0.25.
    if (!r.ok && total > 0) {
        r.progress = std::min(
            0.99f, static_cast<float>(static_cast<double>(a.body.size()) / static_cast<double>(total)));
    }
    // Runs the transfer's processor on this thread, so a slow one holds up the other transfers.
    a.transfer->Complete(std::move(r));
}

void CurlTransport::Impl::Run() {
    for (;;) {
        std::vector<std::shared_ptr<Transfer>> fresh;
        {
            std::lock_guard lock(m);
            if (stop) return;
            // Swapped out so that Add works without the lock and Begin is not kept waiting.
            fresh.swap(incoming);
        }
        for (auto& t : fresh) {
            if (!t->cancelled()) Add(std::move(t));
        }
        // Drop transfers whose handle went away.
        for (auto& a : active) {
            if (a->transfer->cancelled()) Remove(*a);
        }
        int running = 0;
        curl_multi_perform(multi, &running);
        int left = 0;
        while (CURLMsg* msg = curl_multi_info_read(multi, &left)) {
            if (msg->msg != CURLMSG_DONE) continue;
            Active* a = nullptr;
            curl_easy_getinfo(msg->easy_handle, CURLINFO_PRIVATE, reinterpret_cast<char**>(&a));
            if (!a) continue;
            // Copied out first: `msg` is no longer valid once Remove has detached the handle.
            const CURLcode code = msg->data.result;
            if (!a->transfer->cancelled()) Finish(*a, code);
            Remove(*a);
        }
        active.erase(
            std::remove_if(active.begin(), active.end(), [](const auto& a) { return a->easy == nullptr; }),
            active.end());
        // Wakes on socket activity, on Wake(), or after 100 ms (time-outs and cancellation checks).
        curl_multi_poll(multi, nullptr, 0, 100, nullptr);
    }
}

}  // namespace eng::net
