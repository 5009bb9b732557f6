/*
 * Update brings the list of carried objects in line with the ObjectManager's slots, decides which
 * object belongs in the hand, and calls Show only when that differs from source_. Show removes the
 * old copy before it builds a new one: a holder that follows the hand bone, with the scaled model
 * centred under it.
 */
#include "game/interaction/carried_in_hand.h"

#include <algorithm>

#include "engine/core/object.h"
#include "engine/core/world.h"
#include "engine/render/bone_attachment.h"
#include "engine/render/model_renderer.h"
#include "engine/ui/button.h"
#include "game/interaction/object_manager.h"
#include "game/interaction/player_controller.h"

namespace game {

namespace {

// Whether slot `i`'s object is still to be used: its inventory button can be pressed.
bool Unused(const ObjectManager& om, size_t i) {
    // A slot without a button counts as unused, so its object stays in the hand for as long as it
    // is carried.
    if (i >= om.PickupBtns.size() || !om.PickupBtns[i]) return true;
    const auto* b = om.PickupBtns[i]->GetComponent<eng::ui::Button>();
    return !b || b->interactable;
}

}  // namespace

void CarriedInHand::OnDisable() {
    Show(nullptr);
}

void CarriedInHand::Update() {
    const ObjectManager* om = ObjectManager::_instance;
    eng::GameObject* want = nullptr;
    if (om) {
        // Forget what is no longer carried; add what was picked since, in order.
        std::erase_if(order_, [om](const eng::GameObject* o) { return !om->Holds(o); });
        // Slots are scanned by index, so objects first seen in the same frame are listed in slot
        // order.
        for (size_t i = 0; i < om->ObjectPickable.size(); ++i)
            if (eng::GameObject* o = om->SlotObject(static_cast<int>(i));
                o && std::find(order_.begin(), order_.end(), o) == order_.end())
                order_.push_back(o);
        if (!order_.empty()) {
            const eng::GameObject* last = order_.back();
            size_t slot = 0;
            while (slot < om->ObjectPickable.size() && om->SlotObject(static_cast<int>(slot)) != last) ++slot;
            const auto* pc = gameObject().GetComponent<PlayerController>();
            // Only the newest object is considered: once it is used and standing() is false the
            // hand stays empty, even if older objects are still carried.
            if (Unused(*om, slot) || (pc && pc->standing())) want = const_cast<eng::GameObject*>(last);
        }
    }
    if (want != source_) Show(want);
}

void CarriedInHand::Show(eng::GameObject* source) {
    if (copy_ && !copy_->destroyed()) world().Destroy(*copy_);
    copy_ = nullptr;
    source_ = nullptr;
    if (!source) return;
    const eng::ModelRenderer* model = source->GetComponentInChildren<eng::ModelRenderer>(true);
    auto* body = gameObject().GetComponentInChildren<eng::ModelRenderer>(true);
    // Recorded before the checks below, so a source that gives no copy is not tried again until
    // the choice changes.
    source_ = source;
    if (!model || !model->loaded() || !body || !gameObject().activeInHierarchy()) return;
    eng::GameObject& holder = world().CreateObject("InHand", &gameObject());
    auto& attach = holder.AddComponent<eng::BoneAttachment>();
    attach.body = body;
    attach.bone = hand;
    attach.offset = grip;
    eng::GameObject& shape = world().CreateObject("Model", &holder);
    auto& r = shape.AddComponent<eng::ModelRenderer>();
    r.model = model->model;
    r.color = model->color;
    const eng::Model& m = *model->loaded();
    eng::Vec3 scale = model->transform().lossyScale();
    const eng::Vec3 size = (m.boundsMax - m.boundsMin) * scale;
    const float largest = std::max({size.x, size.y, size.z});
    // Shrinks but never enlarges: with maxSize 0.45, a largest side of 0.9 halves the scale and
    // one of 0.3 is kept.
    if (largest > maxSize && largest > 0.f) scale *= maxSize / largest;
    shape.transform().SetLocalScale(scale);
    // Moves the centre of the bounds to the holder's origin: y bounds 0 to 2 at scale 0.5 give
    // -0.5.
    shape.transform().SetLocalPosition(-(m.boundsMin + m.boundsMax) * 0.5f * scale);
    attach.Follow();
    copy_ = &holder;
}

}  // namespace game

PH_REGISTER_COMPONENT_AS(game::CarriedInHand, "CarriedInHand");
