// Any bytes as a web server's whole answer: a server on 127.0.0.1 reads the request and writes the
// input back raw (status line, headers, body, whatever it is), then closes. The download must end
// with an outcome that keeps the contract: ok only with a 2xx status and a body within the cap,
// otherwise an error line and no body. Redirects can only come back here: every other host goes
// to a proxy address that refuses at once.
#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <mutex>
#include <string>
#include <thread>

#include "engine/net/curl_transport.h"
#include "engine/net/http.h"

namespace {

constexpr std::size_t kMaxBody = 4096;

class RawServer {
public:
    RawServer() {
        fd_ = ::socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in a{};
        a.sin_family = AF_INET;
        a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        if (fd_ < 0 || ::bind(fd_, reinterpret_cast<sockaddr*>(&a), sizeof a) != 0 || ::listen(fd_, 16) != 0)
            std::abort();
        socklen_t len = sizeof a;
        ::getsockname(fd_, reinterpret_cast<sockaddr*>(&a), &len);
        port_ = ntohs(a.sin_port);
        thread_ = std::thread([this] { Serve(); });
    }
    int port() const { return port_; }
    void SetAnswer(std::string a) {
        std::lock_guard lock(m_);
        answer_ = std::move(a);
    }

private:
    void Serve() {
        for (;;) {
            const int c = ::accept(fd_, nullptr, nullptr);
            if (c < 0) continue;
            // The request ends at its empty line; give up on it after a second.
            std::string req;
            char buf[2048];
            while (req.find("\r\n\r\n") == std::string::npos && req.size() < 65536) {
                pollfd p{c, POLLIN, 0};
                if (::poll(&p, 1, 1000) <= 0) break;
                const ssize_t n = ::read(c, buf, sizeof buf);
                if (n <= 0) break;
                req.append(buf, static_cast<std::size_t>(n));
            }
            std::string a;
            {
                std::lock_guard lock(m_);
                a = answer_;
            }
            for (std::size_t off = 0; off < a.size();) {
                const ssize_t n = ::send(c, a.data() + off, a.size() - off, MSG_NOSIGNAL);
                if (n <= 0) break;
                off += static_cast<std::size_t>(n);
            }
            ::shutdown(c, SHUT_WR);
            ::close(c);
        }
    }
    int fd_ = -1;
    int port_ = 0;
    std::mutex m_;
    std::string answer_;
    std::thread thread_;  // runs until the process ends
};

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    // Any other host a redirect names goes to a proxy port where nothing listens.
    ::setenv("http_proxy", "http://127.0.0.1:9", 1);
    ::setenv("HTTPS_PROXY", "http://127.0.0.1:9", 1);
    ::setenv("no_proxy", "127.0.0.1", 1);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static RawServer* server = new RawServer;
    static eng::net::Downloader* downloader =
        new eng::net::Downloader(std::make_unique<eng::net::CurlTransport>());
    server->SetAnswer(std::string(reinterpret_cast<const char*>(data), size));
    eng::net::Limits limits;
    limits.connectTimeout = 2;
    limits.totalTimeout = 3;
    limits.lowSpeedSeconds = 2;
    limits.maxBytes = kMaxBody;
    eng::net::Download d =
        downloader->Get("http://127.0.0.1:" + std::to_string(server->port()) + "/feed.xml", limits);
    const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (!d.done()) {
        if (std::chrono::steady_clock::now() > until) std::abort();  // the limits did not hold
        std::this_thread::sleep_for(std::chrono::microseconds(200));
        downloader->Deliver();
    }
    const eng::net::Response& r = d.response();
    if (r.ok && (r.status < 200 || r.status > 299 || r.body.size() > kMaxBody || r.progress != 1.f))
        std::abort();
    if (!r.ok && (r.error.empty() || !r.body.empty())) std::abort();
    return 0;
}
