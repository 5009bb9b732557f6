/*
 * Gives canned replies from a background thread. The public route methods all store a Route
 * through Set, under a mutex; for each GET request Handle counts the path, copies its route and
 * answers by kind after releasing the lock. Stalled replies and the endless stream watch an atomic
 * flag, which the destructor raises before it stops the server and joins the thread.
 */
#pragma once
// A small HTTP server on 127.0.0.1 and an ephemeral port for download tests. Routes can be
// changed while it runs; it counts the requests per path. Stalling routes give up when the
// server is stopped, so tear-down never waits on them.
#include <httplib.h>

#include <atomic>
#include <chrono>
#include <map>
#include <mutex>
#include <string>
#include <thread>

namespace test {

class LoopbackServer {
public:
    enum class Kind { Body, Status, Stall, StallBody, Endless, Redirect };

    LoopbackServer() {
        server_.Get(".*", [this](const httplib::Request& req, httplib::Response& res) { Handle(req, res); });
        // Binding here, before the thread starts, means the port is known by the time Url can be
        // called.
        port_ = server_.bind_to_any_port("127.0.0.1");
        thread_ = std::thread([this] { server_.listen_after_bind(); });
        // Waits at most about 500 x 2 ms = 1 s for the listener, so that the first request, or an
        // early stop, finds it running.
        for (int i = 0; i < 500 && !server_.is_running(); ++i)
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    ~LoopbackServer() {
        // Raised before the stop, since handlers held in WaitForStop would otherwise keep the join
        // waiting for up to 30 seconds.
        stopping_ = true;
        server_.stop();
        if (thread_.joinable()) thread_.join();
    }

    // The path must begin with a slash, as it directly follows the port.
    std::string Url(const std::string& path) const {
        return "http://127.0.0.1:" + std::to_string(port_) + path;
    }

    // Answers `path` with `body` (status 200).
    void Serve(const std::string& path, std::string body, std::string type = "application/octet-stream") {
        Set(path, {Kind::Body, std::move(body), std::move(type), 200});
    }
    // Answers `path` with an empty body and `status`.
    void Status(const std::string& path, int status) { Set(path, {Kind::Status, {}, "text/plain", status}); }
    // Answers with a 302 to `location`.
    void Redirect(const std::string& path, std::string location) {
        Set(path, {Kind::Redirect, std::move(location), {}, 302});
    }
    // Accepts the request and never answers.
    void Stall(const std::string& path) { Set(path, {Kind::Stall, {}, {}, 200}); }
    // Sends headers announcing 1000 bytes, then nothing.
    void StallBody(const std::string& path) { Set(path, {Kind::StallBody, {}, {}, 200}); }
    // Streams data without end (chunked, no length announced).
    void Endless(const std::string& path) { Set(path, {Kind::Endless, {}, {}, 200}); }

    int Hits(const std::string& path) const {
        std::lock_guard lock(m_);
        auto it = hits_.find(path);
        return it == hits_.end() ? 0 : it->second;
    }

private:
    // For a redirect, body holds the target location. Handle reads type only for Body and status
    // only for Status.
    struct Route {
        Kind kind;
        std::string body;
        std::string type;
        int status;
    };
    void Set(const std::string& path, Route r) {
        std::lock_guard lock(m_);
        // A second call for the same path replaces its route; requests already being answered keep
        // their own copy.
        routes_[path] = std::move(r);
    }
    void WaitForStop() const {
        // The cap frees a stalled handler after 30 seconds even if the server is never stopped.
        const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(30);
        while (!stopping_ && std::chrono::steady_clock::now() < until)
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    void Handle(const httplib::Request& req, httplib::Response& res) {
        Route r{Kind::Status, {}, "text/plain", 404};
        {
            std::lock_guard lock(m_);
            // Counted before the lookup, so requests for paths without a route, which get the 404
            // above, are counted too.
            ++hits_[req.path];
            auto it = routes_.find(req.path);
            // Copied so that the lock is not held while a reply stalls; otherwise Set and Hits
            // would block with it.
            if (it != routes_.end()) r = it->second;
        }
        switch (r.kind) {
            case Kind::Body:
                res.set_content(r.body, r.type.c_str());
                break;
            case Kind::Status:
                res.status = r.status;
                break;
            case Kind::Redirect:
                res.set_redirect(r.body);
                break;
            case Kind::Stall:
                WaitForStop();
                res.status = 503;
                break;
            case Kind::StallBody:
                res.set_content_provider(1000, "application/octet-stream",
                                         [this](size_t, size_t, httplib::DataSink&) {
                                             WaitForStop();
                                             // Returning false aborts the reply with none of the
                                             // 1000 announced bytes sent.
                                             return false;
                                         });
                break;
            case Kind::Endless:
                res.set_chunked_content_provider("application/octet-stream",
                                                 [this](size_t, httplib::DataSink& sink) {
                                                     static const std::string block(64 * 1024, 'x');
                                                     if (stopping_) return false;
                                                     // The stream also ends when the write fails, as when
                                                     // the client has gone.
                                                     return sink.write(block.data(), block.size());
                                                 });
                break;
        }
    }

    httplib::Server server_;
    int port_ = 0;
    std::thread thread_;
    std::atomic<bool> stopping_{false};
    mutable std::mutex m_;
    std::map<std::string, Route> routes_;
    std::map<std::string, int> hits_;
};

}  // namespace test
