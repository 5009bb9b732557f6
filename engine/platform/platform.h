#pragma once
// What the game asks of the device it runs on: the application identifier, the running platform,
// and opening an address in the system's browser or store.
//
// Opening an address is the one unsafe operation here, so every backend goes through the same
// check (OpenURL): only http, https and the store's own scheme (PlatformInfo::storeScheme) are
// opened; anything else is refused with a log line. Addresses are never passed to a shell.
#include <string>
#include <string_view>
#include <vector>

namespace eng::platform {

enum class RuntimePlatform { LinuxPlayer, WindowsPlayer, OSXPlayer, Android, IPhonePlayer };
const char* RuntimePlatformName(RuntimePlatform p);

struct PlatformInfo {
    std::string applicationIdentifier = "io.prankhouse.game";  // the package identifier
    RuntimePlatform platform = RuntimePlatform::LinuxPlayer;
    std::string storeScheme = "market";                        // the app store's own URL scheme
    std::string storeWebHost = "https://store.prankhouse.io";  // the store's web pages
};

// Why an address is refused, or empty when it may be opened. Case-insensitive scheme check;
// an address with control characters or nothing after the scheme is refused too.
std::string CheckOpenableUrl(std::string_view url, std::string_view storeScheme);

// `url` with control and non-ASCII bytes escaped, cut to a sane length: safe to put in a log line.
std::string PrintableUrl(std::string_view url);

class Platform {
public:
    explicit Platform(PlatformInfo info = {}) : info_(std::move(info)) {}
    virtual ~Platform() = default;

    const PlatformInfo& info() const { return info_; }
    const std::string& applicationIdentifier() const { return info_.applicationIdentifier; }
    RuntimePlatform platform() const { return info_.platform; }

    // Opens `url` if CheckOpenableUrl allows it. Returns true when the backend took it; a refused
    // address is logged ("refused to open ...") and returns false.
    bool OpenURL(std::string_view url);
    // Addresses OpenURL refused so far.
    int refusedCount() const { return refused_; }
    // Why the last OpenURL that returned false failed, for the player ("" after a success).
    const std::string& lastError() const { return lastError_; }

protected:
    // Backends say why an address could not be opened.
    void SetError(std::string why) { lastError_ = std::move(why); }
    // Called with checked addresses only.
    virtual bool OpenChecked(const std::string& url) = 0;

private:
    PlatformInfo info_;
    int refused_ = 0;
    std::string lastError_;
};

// Records what it would have opened; for tests and headless runs.
class NullPlatform final : public Platform {
public:
    explicit NullPlatform(PlatformInfo info = {}) : Platform(std::move(info)) {}
    const std::vector<std::string>& opened() const { return opened_; }

protected:
    bool OpenChecked(const std::string& url) override;

private:
    std::vector<std::string> opened_;
};

// The desktop: SDL_OpenURL (useSdl), else a spawn of `xdg-open URL` with an argument array (never
// a shell); the window build uses xdg-open. The child is not waited for; it is reaped on later
// calls. A missing xdg-open is reported (lastError), a browser that fails later is not.
class DesktopPlatform final : public Platform {
public:
    explicit DesktopPlatform(PlatformInfo info = {}, bool useSdl = false)
        : Platform(std::move(info)), useSdl_(useSdl) {}
    ~DesktopPlatform() override;

protected:
    bool OpenChecked(const std::string& url) override;

private:
    void Reap();
    bool useSdl_;
    std::vector<int> children_;
};

}  // namespace eng::platform
