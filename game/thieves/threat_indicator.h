#pragma once
// ThreatIndicator: tells the player who is after them. While a thief chases the player (it sees
// the player: its view cone holds the player), an arrow at the screen's edge points at it, or,
// when the thief is on screen, hangs over its head pointing down; each new chase sounds the
// alert once (not more often than alertInterval).
//
// On a UI object in play (every frame, LateUpdate, after the cameras have moved). The arrows are
// UI objects with a RectTransform and an Image whose picture points up; the indicator places them
// (anchors moved to the canvas's bottom-left corner) and turns them (Image::rotation). One arrow
// per chasing thief, nearest first; arrows beyond the chasing thieves are hidden.
//
// Designer fields:
//   thieves        parent of the level's thieves (every TheifController below it is watched)
//   player         the player's object (distances for the order; nothing shows while inactive)
//   view           the camera whose screen the arrows are placed on; default the main camera
//   arrows         the arrow objects
//   alert          AudioSource played when a chase begins (may be none)
//   edgeMargin     canvas units kept between an edge arrow's centre and the screen's edge,
//                  default 80
//   headHeight     metres above a thief's feet the arrow points at, default 2.1
//   alertInterval  seconds, default 3
#include <vector>

#include "engine/core/component.h"

namespace eng {
class AudioSource;
class Camera;
}  // namespace eng

namespace game {

class TheifController;

class ThreatIndicator : public eng::Component {
public:
    eng::GameObject* thieves = nullptr;
    eng::GameObject* player = nullptr;
    eng::Camera* view = nullptr;
    std::vector<eng::GameObject*> arrows;
    eng::AudioSource* alert = nullptr;
    float edgeMargin = 80.f;
    float headHeight = 2.1f;
    float alertInterval = 3.f;

    void LateUpdate() override;
    void OnDisable() override;

    // Where the arrow for a point seen by a camera goes, in screen pixels (y down), and which way
    // it points (degrees anticlockwise from up). `projected` is the camera's WorldToScreenPoint of
    // the point (z < 0: behind the camera). `margin` in pixels. Returns whether the point is on
    // the screen (the arrow then hangs over it, pointing down).
    static bool Place(const eng::Vec3& projected, eng::Vec2 screen, float margin, float lift, eng::Vec2& at,
                      float& degrees);

    static void Reflect(eng::TypeBuilder<ThreatIndicator>& t);

private:
    void HideAll();
    std::vector<TheifController*> chasing_;
    double lastAlert_ = -1e9;
};

}  // namespace game
