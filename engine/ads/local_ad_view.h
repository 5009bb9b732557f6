#pragma once
// The local ad network on screen: a UI tree on its own persistent canvas, drawn above
// everything else (sortingOrder kAdCanvasOrder).
//
// - The overlay (interstitial, rewarded video, loading interstitial, splash card) covers the
//   whole screen with a dark backdrop that swallows every click, a title, a countdown and a close
//   button. The close button takes mouse clicks and touches (through the UI system), the
//   gamepad's Submit while it is selected (it is kept selected while the overlay is up) and the
//   Cancel button (gamepad B, Escape). Closing a rewarded video before the countdown has ended
//   grants nothing; the button says so.
// - Each visible banner is a strip of its AdSize in canvas units (the canvas's reference is
//   960x540, roughly a phone's screen in points), centred at the top (or bottom). Their heights
//   are reserved in the UI system (SetReservedEdges), so elements with a SafeArea stay clear.
//
// The tree is synchronised with the network in LateUpdate (every frame, also at time scale 0).
#include <vector>

#include "engine/core/component.h"

namespace eng::ui {
class Button;
class Text;
class Image;
}  // namespace eng::ui

namespace eng::ads {

class LocalAdNetwork;

inline constexpr int kAdCanvasOrder = 30000;

class LocalAdView : public Component {
public:
    // Creates the persistent root object "LocalAds" with the canvas and this view.
    static LocalAdView& Create(World& world, LocalAdNetwork& network);

    void Update() override;
    void LateUpdate() override;

    // The parts, for tests and the bot.
    GameObject* overlayObject() const { return overlay_; }
    GameObject* closeButtonObject() const;
    ui::Button* closeButton() const { return close_; }
    const ui::Text* titleText() const { return title_; }
    const ui::Text* countdownText() const { return countdown_; }
    const ui::Text* closeText() const { return closeLabel_; }
    // Banner strips currently shown.
    std::vector<GameObject*> bannerObjects() const;

private:
    void Build();
    void SyncOverlay();
    void SyncBanners();

    LocalAdNetwork* net_ = nullptr;
    GameObject* bannerRoot_ = nullptr;
    GameObject* overlay_ = nullptr;
    ui::Text* title_ = nullptr;
    ui::Text* countdown_ = nullptr;
    ui::Button* close_ = nullptr;
    ui::Text* closeLabel_ = nullptr;
    std::vector<GameObject*> banners_;
    bool wasUp_ = false;
};

}  // namespace eng::ads
