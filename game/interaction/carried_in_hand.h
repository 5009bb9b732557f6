#pragma once
// CarriedInHand: on the player. The object the player picked up last and still carries shows in
// its hand: a copy of the object's model (its first ModelRenderer, at its size, the largest side
// at most `maxSize`) on the hand bone (eng::BoneAttachment), centred `grip` from the bone's rest
// position. It goes when the object is dropped, and once the object is used: the prank turns the
// object's slot button non-interactable, and the copy stays until the action's clip is over (the
// bucket is in the hands while the player pours).
//
// Designer fields:
//   hand     the hand bone of the player's model; default "Hand.R"
//   grip     metres, model space in the rest pose, from the bone to the copy's centre; default
//            (0, -0.12, 0.04): under the wrist, in the fingers
//   maxSize  metres; default 0.45
#include <string>
#include <vector>

#include "engine/core/component.h"

namespace game {

class CarriedInHand : public eng::Component {
public:
    std::string hand = "Hand.R";
    eng::Vec3 grip{0.f, -0.12f, 0.04f};
    float maxSize = 0.45f;

    // The carried object whose copy is in the hand now (none: nullptr).
    const eng::GameObject* shown() const { return source_; }
    // The copy itself (none: nullptr).
    eng::GameObject* copy() const { return copy_; }

    void Update() override;
    void OnDisable() override;

    static void Reflect(eng::TypeBuilder<CarriedInHand>& t) {
        t.Field("hand", &CarriedInHand::hand)
            .Field("grip", &CarriedInHand::grip)
            .Field("maxSize", &CarriedInHand::maxSize);
    }

private:
    void Show(eng::GameObject* source);
    std::vector<const eng::GameObject*> order_;  // carried objects, in the order they were picked
    const eng::GameObject* source_ = nullptr;
    eng::GameObject* copy_ = nullptr;
};

}  // namespace game
