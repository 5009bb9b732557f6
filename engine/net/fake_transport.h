#pragma once
// An in-memory transport for tests: answers from a table of addresses, no sockets, no threads.
// Answers are handed over at once (delivered at the next Downloader::Deliver), or held back
// until ReleaseHeld() to test requests in flight.
#include <map>
#include <string>
#include <vector>

#include "engine/net/http.h"

namespace eng::net {

class FakeTransport final : public Transport {
public:
    // Answers `url` (exact match) with `body` and `status` (2xx succeeds, anything else fails).
    void Serve(const std::string& url, std::string body, long status = 200);
    // Answers `url` with a transport error such as "timed out".
    void Fail(const std::string& url, std::string error);
    // While held, requests wait; ReleaseHeld answers every waiting one.
    void SetHold(bool hold) { hold_ = hold; }
    void ReleaseHeld();

    void Begin(std::shared_ptr<Transfer> t) override;

    // Every address asked for, in order (cancelled ones included).
    const std::vector<std::string>& requested() const { return requested_; }
    std::size_t requestCount(const std::string& url) const;
    std::size_t heldCount() const { return held_.size(); }

private:
    struct Answer {
        std::string body;
        long status = 200;
        std::string error;
    };
    void Reply(Transfer& t) const;
    std::map<std::string, Answer> answers_;
    std::vector<std::shared_ptr<Transfer>> held_;
    std::vector<std::string> requested_;
    bool hold_ = false;
};

}  // namespace eng::net
