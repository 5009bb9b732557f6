/*
 * Answers each request from a table keyed by exact address, completing it on the caller's thread
 * at once or, while held, when the held ones are released; an address missing from the table gets
 * a 404.
 */
#include "engine/net/fake_transport.h"

#include <algorithm>

namespace eng::net {

void FakeTransport::Serve(const std::string& url, std::string body, long status) {
    answers_[url] = Answer{std::move(body), status, {}};
}

void FakeTransport::Fail(const std::string& url, std::string error) {
    answers_[url] = Answer{{}, 0, std::move(error)};
}

void FakeTransport::Begin(std::shared_ptr<Transfer> t) {
    requested_.push_back(t->url());
    if (hold_) {
        held_.push_back(std::move(t));
        return;
    }
    Reply(*t);
}

void FakeTransport::ReleaseHeld() {
    // Taken out first, so a request held while these are answered joins a new list instead of
    // changing the one being walked.
    auto held = std::move(held_);
    held_.clear();
    for (auto& t : held) {
        if (!t->cancelled()) Reply(*t);
    }
}

std::size_t FakeTransport::requestCount(const std::string& url) const {
    return static_cast<std::size_t>(std::count(requested_.begin(), requested_.end(), url));
}

void FakeTransport::Reply(Transfer& t) const {
    auto it = answers_.find(t.url());
    if (it == answers_.end()) {
        t.Complete({false, 404, {}, "HTTP status 404", 0.f});
        return;
    }
    const Answer& a = it->second;
    // Size is tested before status, so an oversized 500 answer reports its size, as with the curl
    // transport.
    if (!a.error.empty()) {
        t.Complete({false, 0, {}, a.error, 0.f});
    } else if (a.body.size() > t.limits().maxBytes) {
        t.Complete(
            {false, a.status, {}, "body larger than " + std::to_string(t.limits().maxBytes) + " bytes", 0.f});
    } else if (a.status < 200 || a.status >= 300) {
        t.Complete({false, a.status, {}, "HTTP status " + std::to_string(a.status), 0.f});
    } else {
        t.Complete({true, a.status, a.body, {}, 1.f});
    }
}

}  // namespace eng::net
