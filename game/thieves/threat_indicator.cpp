#include "game/thieves/threat_indicator.h"

#include <algorithm>
#include <cmath>

#include "engine/audio/audio_source.h"
#include "engine/core/object.h"
#include "engine/core/world.h"
#include "engine/render/camera.h"
#include "engine/ui/canvas.h"
#include "engine/ui/image.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/ui_system.h"
#include "game/level/game_manager.h"
#include "game/thieves/theif_controller.h"

PH_REGISTER_COMPONENT(game::ThreatIndicator);

namespace game {

void ThreatIndicator::Reflect(eng::TypeBuilder<ThreatIndicator>& t) {
    t.Field("thieves", &ThreatIndicator::thieves)
        .Field("player", &ThreatIndicator::player)
        .Field("view", &ThreatIndicator::view)
        .Field("arrows", &ThreatIndicator::arrows)
        .Field("alert", &ThreatIndicator::alert)
        .Field("edgeMargin", &ThreatIndicator::edgeMargin)
        .Field("headHeight", &ThreatIndicator::headHeight)
        .Field("alertInterval", &ThreatIndicator::alertInterval);
}

bool ThreatIndicator::Place(const eng::Vec3& projected, eng::Vec2 screen, float margin, float lift,
                            eng::Vec2& at, float& degrees) {
    const eng::Vec2 half = screen * 0.5f;
    const eng::Vec2 m(std::min(margin, half.x * 0.9f), std::min(margin, half.y * 0.9f));
    const eng::Vec2 p(projected.x, projected.y);
    if (projected.z > 0.f && p.x >= m.x && p.x <= screen.x - m.x && p.y >= m.y + lift &&
        p.y <= screen.y - m.y) {
        at = p - eng::Vec2(0.f, lift);
        degrees = 180.f;  // over the head, pointing down at it
        return true;
    }
    // Off the screen: on the inset edge, on the line from the centre towards the point. A point
    // behind the camera projects mirrored through the centre.
    eng::Vec2 d = p - half;
    if (projected.z <= 0.f) d = -d;
    if (glm::length(d) < 1e-3f) d = eng::Vec2(0.f, 1.f);  // straight behind: point down
    const float tx = std::abs(d.x) > 1e-6f ? (half.x - m.x) / std::abs(d.x) : 1e9f;
    const float ty = std::abs(d.y) > 1e-6f ? (half.y - m.y) / std::abs(d.y) : 1e9f;
    at = half + d * std::min(tx, ty);
    // The picture points up (0, -1 on a y-down screen); turned by a anticlockwise it points
    // along (-sin a, -cos a).
    degrees = glm::degrees(std::atan2(-d.x, -d.y));
    return false;
}

void ThreatIndicator::HideAll() {
    for (eng::GameObject* a : arrows)
        if (a && a->activeSelf()) a->SetActive(false);
}

void ThreatIndicator::OnDisable() {
    HideAll();
    chasing_.clear();
}

void ThreatIndicator::LateUpdate() {
    std::vector<TheifController*> now;
    // Once the level is decided (a trap has sprung, the win banner runs, or the capture) a thief
    // that still spots the player catches no one: no arrow, no alert.
    const GameManager* gm = GameManager::_instance;
    const bool decided = gm && (gm->outcome() != GameManager::Outcome::None || gm->trapSprung());
    if (!decided && thieves && player && player->activeInHierarchy())
        for (TheifController* t : thieves->GetComponentsInChildren<TheifController>(false))
            if (t->isActiveAndEnabled() && t->IsPlayer && !t->NotFallen) now.push_back(t);
    const eng::Vec3 from = player ? player->transform().position() : eng::Vec3(0.f);
    std::sort(now.begin(), now.end(), [&](TheifController* a, TheifController* b) {
        return glm::length(a->transform().position() - from) < glm::length(b->transform().position() - from);
    });
    // A chase that was not there in the last frame sounds the alert.
    const double t = world().time().time;
    const bool fresh = std::any_of(now.begin(), now.end(), [&](TheifController* c) {
        return std::find(chasing_.begin(), chasing_.end(), c) == chasing_.end();
    });
    if (fresh && alert && t - lastAlert_ >= alertInterval) {
        alert->Play();
        lastAlert_ = t;
    }
    chasing_ = now;

    eng::Camera* cam = view && view->isActiveAndEnabled() ? view : eng::Camera::Main(world());
    auto* ui = world().services().Get<eng::ui::UiSystem>();
    const eng::Vec2 screen = ui ? ui->screenSize() : eng::Vec2(1920.f, 1080.f);
    for (size_t i = 0; i < arrows.size(); ++i) {
        eng::GameObject* a = arrows[i];
        if (!a) continue;
        if (i >= now.size() || !cam) {
            if (a->activeSelf()) a->SetActive(false);
            continue;
        }
        auto* rt = a->GetComponent<eng::ui::RectTransform>();
        eng::ui::Canvas* canvas = eng::ui::CanvasOf(*a);
        const float scale = canvas ? canvas->ScaleFactor(screen) : 1.f;
        const eng::Vec3 head = now[i]->transform().position() + eng::kUp * headHeight;
        eng::Vec2 at;
        float degrees = 0.f;
        const float lift = rt ? 0.5f * rt->sizeDelta.y * scale : 0.f;
        Place(cam->WorldToScreenPoint(head, screen.x, screen.y), screen, edgeMargin * scale, lift, at,
              degrees);
        if (!a->activeSelf()) a->SetActive(true);
        if (rt) {
            rt->anchorMin = rt->anchorMax = eng::Vec2(0.f);
            rt->anchoredPosition = eng::Vec2(at.x, screen.y - at.y) / std::max(scale, 1e-4f);
        }
        if (auto* img = a->GetComponent<eng::ui::Image>()) img->rotation = degrees;
    }
}

}  // namespace game
