#pragma once
// ObstructionFader: keeps registered objects visible to the camera. On the camera's object; one
// per scene (Instance). Every LateUpdate it walks the segment from the camera to each registered
// object (physics ray casts, at most 8 obstacles each) and makes the mesh renderers of what stands
// in between (the hit collider's object and its children) transparent at `fadedAlpha`; renderers
// no longer in the way get their own material back. A faded renderer gets a private copy of its
// material, so renderers sharing the original stay opaque.
//
// Designer fields:
//   fadedAlpha  0..1, default 0.3
#include <memory>
#include <vector>

#include "engine/core/component.h"

namespace eng {
class Material;
class MeshRenderer;
}  // namespace eng

namespace game {

class ObstructionFaded;

class ObstructionFader : public eng::Component {
public:
    float fadedAlpha = 0.3f;
    static ObstructionFader* Instance;

    ~ObstructionFader() override;
    void Awake() override;
    void LateUpdate() override;

    void Register(eng::GameObject& obj);
    void Unregister(const eng::GameObject& obj);
    bool IsRegistered(const eng::GameObject& obj) const;
    bool IsFaded(const eng::GameObject& obj) const;

    // Used by ObstructionFaded when its object goes away.
    void Forget(ObstructionFaded& f);

    static void Reflect(eng::TypeBuilder<ObstructionFader>& t) {
        t.Field("fadedAlpha", &ObstructionFader::fadedAlpha);
    }

private:
    void Restore(ObstructionFaded& f);
    std::vector<eng::GameObject*> targets_;
    std::vector<ObstructionFaded*> faded_;
};

// The mark on a faded object: its renderer's own material, given back when the fade ends.
class ObstructionFaded : public eng::Component {
public:
    ObstructionFader* fader = nullptr;
    eng::MeshRenderer* renderer = nullptr;
    std::shared_ptr<eng::Material> original;
    bool seen = false;  // in the way in the current pass
    ~ObstructionFaded() override;
};

}  // namespace game
