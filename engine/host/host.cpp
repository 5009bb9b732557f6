/*
 * Turns a set of on/off flags into a running world with its parts, and later dismantles it. The
 * constructor builds each part wanted into an owning pointer; one left null means the part was not
 * built, and later steps test these pointers. The world itself keeps only bare pointers to systems
 * and services, so the destructor must detach or destroy them in a fixed order around the world's
 * end.
 */
#include "engine/host/host.h"

#include "engine/ads/local_ad_view.h"
#include "engine/audio/audio_system.h"
#include "engine/core/paths.h"
#include "engine/core/scene_manager.h"
#include "engine/input/input.h"
#include "engine/physics/physics_world.h"
#include "engine/render/render_scene.h"
#include "engine/scene/scene_loader.h"
#include "engine/tween/tween_system.h"
#include "engine/ui/ui_system.h"

namespace eng {

HostConfig HostConfig::Game() {
    // The seed stays unset here, so the world's random numbers keep their own starting state
    // unless the caller sets one.
    HostConfig c;
    c.renderScene = c.downloads = c.physics = c.tweens = c.navigation = true;
    c.input = c.ui = c.audio = c.ads = c.platform = true;
    return c;
}

Host::Host(const HostConfig& config, HostDevices devices) {
    // 1. What outlives the world.
    if (config.renderScene) renderScene_ = std::make_unique<RenderScene>();
    if (config.downloads) {
        // The transport is moved out of the by-value devices; with downloads off it is simply
        // destroyed along with that parameter.
        std::unique_ptr<net::Transport> http = std::move(devices.http);
        if (!http) http = std::make_unique<net::NullTransport>();
        downloads_ = std::make_unique<net::Downloader>(std::move(http));
        if (config.paths) downloads_->SetAssetRoot(config.paths->assets);
    }
    if (!config.scenes.empty()) scenes_ = std::make_unique<scene::FileSceneSource>(config.scenes);
    // 2. The world and its plain services.
    world_ = std::make_unique<World>();
    World& w = *world_;
    if (config.paths) w.services().Set<Paths>(config.paths);
    if (renderScene_) w.services().Set<RenderScene>(renderScene_.get());
    if (downloads_) {
        w.AddSystem(*downloads_, SystemOrder::Downloads);
        w.services().Set<net::Downloader>(downloads_.get());
    }
    // 3. Colliders, triggers, ray casts and the player's movement; door and prop tweens (their
    // colliders follow); navigation meshes that follow each scene's static geometry.
    if (config.physics) physics_ = std::make_unique<PhysicsWorld>(w);
    if (config.tweens) tweens_ = std::make_unique<TweenSystem>(w);
    if (config.navigation) nav_ = std::make_unique<NavSystem>(w, config.nav);
    // 4.
    if (config.seed) w.random().Seed(*config.seed);
    // 5. The action layer, the UI tree, sound.
    if (config.input) input_ = std::make_unique<input::Input>(w);
    if (config.ui) ui_ = std::make_unique<ui::UiSystem>(w);
    if (config.audio) audio_ = std::make_unique<AudioSystem>(w, std::move(devices.sound));
    // Slots, not the order of these calls, decide when each one ticks.
    if (input_) w.AddSystem(*input_, SystemOrder::Input);
    if (ui_) w.AddSystem(*ui_, SystemOrder::Ui);
    if (audio_) w.AddSystem(*audio_, SystemOrder::Audio);
    // 6. The local ad network and its overlay and banner: a persistent UI tree, drawn and clicked
    // wherever the UI is.
    if (config.ads) {
        ads_ = std::make_unique<ads::LocalAdNetwork>(config.adSettings);
        ads_->Install(w);
        ads::LocalAdView::Create(w, *ads_);
    }
    // 7.
    if (config.platform) {
        platform_ = std::move(devices.platform);
        if (!platform_) platform_ = std::make_unique<platform::NullPlatform>();
        // Registered under the interface type, because lookup goes by the exact type named:
        // Get<platform::Platform> finds it whichever backend is behind it.
        w.services().Set<platform::Platform>(platform_.get());
    }
    // 8.
    if (scenes_) w.scenes().AddSource(*scenes_);
}

Host::~Host() {
    World& w = *world_;
    // 1.
    if (ads_) ads_->Uninstall();
    // Clears the service only if it is still this host's; one set in its place since then is left
    // alone. The entry stays with a null pointer, so Get returns nullptr afterwards.
    if (platform_ && w.services().Get<platform::Platform>() == platform_.get())
        w.services().Set<platform::Platform>(nullptr);
    // The download service keeps its slot, as it is destroyed only after the world.
    if (input_) w.RemoveSystem(*input_);
    if (ui_) w.RemoveSystem(*ui_);
    if (audio_) w.RemoveSystem(*audio_);
    // 2.
    audio_.reset();
    // Resetting a part that was never built does nothing, so no checks are needed from here on.
    ui_.reset();
    input_.reset();
    nav_.reset();
    tweens_.reset();
    physics_.reset();
    // 3.
    world_.reset();
    // 4.
    platform_.reset();
    ads_.reset();
    scenes_.reset();
    downloads_.reset();
    renderScene_.reset();
}

}  // namespace eng
