#pragma once
// What the promotion icon needs from the platform: the running platform, this game's application
// identifier and the system's facility for opening an address. Handed in as a service
// (world.services().Set<game::PromoHost>(&host)); without one the icon treats the platform as
// "other", knows no identifier (no entry counts as its own) and opens nothing.
#include <string>

namespace game {

enum class PromoPlatform { Android, IPhone, Other };

class PromoHost {
  public:
    virtual ~PromoHost() = default;
    virtual PromoPlatform RunningPlatform() const = 0;
    virtual std::string ApplicationIdentifier() const = 0;
    // Hands `url` to the system (browser or store). Called only with http/https addresses.
    virtual void OpenURL(const std::string& url) = 0;
};

}  // namespace game
