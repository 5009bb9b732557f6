#pragma once
// The network backend: libcurl's multi interface on one worker thread, so any number of
// transfers run side by side without blocking the frame. Only http and https are enabled, for
// the first request and for redirects alike.
#include <memory>

#include "engine/net/http.h"

namespace eng::net {

class CurlTransport final : public Transport {
public:
    CurlTransport();
    // Aborts every running transfer and joins the worker (bounded by curl's own poll interval).
    ~CurlTransport() override;
    void Begin(std::shared_ptr<Transfer> t) override;
    void Wake() override;

private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

}  // namespace eng::net
