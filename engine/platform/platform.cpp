/*
 * Checks an address before a backend sees it, and launches the desktop's opener. OpenURL calls the
 * virtual OpenChecked only when CheckOpenableUrl returns an empty reason, so the backends here do
 * no checking of their own. A failure leaves its reason in lastError_, while log lines carry the
 * address as escaped by PrintableUrl. The desktop backend keeps the ids of the children it spawns
 * and collects finished ones at the next open and on destruction.
 */
#include "engine/platform/platform.h"

#include <spawn.h>
#include <sys/types.h>
#include <sys/wait.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstring>

#include <SDL.h>

#include "engine/core/log.h"

extern char** environ;

namespace eng::platform {

const char* RuntimePlatformName(RuntimePlatform p) {
    switch (p) {
        case RuntimePlatform::LinuxPlayer:
            return "LinuxPlayer";
        case RuntimePlatform::WindowsPlayer:
            return "WindowsPlayer";
        case RuntimePlatform::OSXPlayer:
            return "OSXPlayer";
        case RuntimePlatform::Android:
            return "Android";
        case RuntimePlatform::IPhonePlayer:
            return "IPhonePlayer";
    }
    // Reached only by a value outside the enumerators. With no default label in the switch,
    // compilers can warn when a new enumerator has no case.
    return "unknown";
}

namespace {
bool EqualsNoCase(std::string_view a, std::string_view b) {
    // The sizes must be compared first, because std::equal reads as many characters from b as a
    // holds.
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
               return std::tolower(static_cast<unsigned char>(x)) ==
                      std::tolower(static_cast<unsigned char>(y));
           });
}
}  // namespace

std::string CheckOpenableUrl(std::string_view url, std::string_view storeScheme) {
    if (url.empty()) return "empty address";
    for (unsigned char c : url)
        if (c < 0x20 || c == 0x7f) return "control character in address";
    const size_t colon = url.find(':');
    if (colon == std::string_view::npos || colon == 0) return "no scheme";
    const std::string_view scheme = url.substr(0, colon);
    // RFC 3986: ALPHA *( ALPHA / DIGIT / "+" / "-" / "." )
    if (!std::isalpha(static_cast<unsigned char>(scheme[0]))) return "malformed scheme";
    for (unsigned char c : scheme)
        if (!std::isalnum(c) && c != '+' && c != '-' && c != '.') return "malformed scheme";
    const std::string_view rest = url.substr(colon + 1);
    if (EqualsNoCase(scheme, "http") || EqualsNoCase(scheme, "https")) {
        if (rest.size() < 3 || rest.substr(0, 2) != "//" || rest[2] == '/') return "no host";
        return {};
    }
    // An empty storeScheme switches this branch off, leaving only http and https.
    if (!storeScheme.empty() && EqualsNoCase(scheme, storeScheme)) {
        if (rest.empty()) return "nothing after the scheme";
        return {};
    }
    return "scheme not allowed";
}

std::string PrintableUrl(std::string_view url) {
    constexpr size_t kMax = 200;
    std::string out;
    // The limit is tested before each byte and an escape adds four characters, so 199 characters
    // plus one escape can end at 203.
    for (size_t i = 0; i < url.size() && out.size() < kMax; ++i) {
        const unsigned char c = static_cast<unsigned char>(url[i]);
        if (c < 0x20 || c >= 0x7f) {
            static const char* hex = "0123456789ABCDEF";
            out += "\\x";
            out += hex[c >> 4];
            out += hex[c & 15];
        } else {
            out += static_cast<char>(c);
        }
    }
    if (url.size() > kMax) out += "...";
    return out;
}

bool Platform::OpenURL(std::string_view url) {
    const std::string why = CheckOpenableUrl(url, info_.storeScheme);
    if (!why.empty()) {
        ++refused_;
        lastError_ = "the address was refused (" + why + ")";
        log::Warn("refused to open address \"{}\": {}", PrintableUrl(url), why);
        return false;
    }
    // Cleared before the backend runs, so a reason it stores through SetError survives the call.
    lastError_.clear();
    return OpenChecked(std::string(url));
}

bool NullPlatform::OpenChecked(const std::string& url) {
    opened_.push_back(url);
    return true;
}

// Reap does not block, so a browser still running does not hold up shutdown.
DesktopPlatform::~DesktopPlatform() {
    Reap();
}

void DesktopPlatform::Reap() {
    // With WNOHANG, waitpid returns 0 for a child still running, and its id stays for a later
    // call. ECHILD means there is no such child left to wait for, so that id is dropped too.
    std::erase_if(children_, [](int pid) {
        int status = 0;
        const pid_t r = waitpid(pid, &status, WNOHANG);
        return r == pid || (r < 0 && errno == ECHILD);
    });
}

bool DesktopPlatform::OpenChecked(const std::string& url) {
    Reap();
    if (useSdl_) {
        if (SDL_OpenURL(url.c_str()) == 0) return true;
        SetError(SDL_GetError());
        log::Warn("could not open address \"{}\": {}", PrintableUrl(url), SDL_GetError());
        return false;
    }
    // argv array, no shell: the address is one argument, whatever it contains.
    std::string prog = "xdg-open";
    std::string arg = url;
    char* argv[] = {prog.data(), arg.data(), nullptr};
    pid_t pid = 0;
    // posix_spawnp searches PATH and returns the error number itself, so rc, not errno, is what
    // gets tested and passed to strerror.
    const int rc = posix_spawnp(&pid, "xdg-open", nullptr, nullptr, argv, environ);
    if (rc != 0) {
        SetError(rc == ENOENT ? std::string("xdg-open is not installed (package xdg-utils)")
                              : std::string("xdg-open: ") + std::strerror(rc));
        log::Warn("could not open address \"{}\": xdg-open: {}", PrintableUrl(url), std::strerror(rc));
        return false;
    }
    children_.push_back(static_cast<int>(pid));
    return true;
}

}  // namespace eng::platform
