/*
 * Fades whatever stands between the camera and the registered objects, in one mark-and-sweep pass
 * per LateUpdate. The pass clears seen on the existing marks, casts rays towards each active
 * target and marks the renderers it meets; marks still unseen at the end are restored. Fader and
 * marks point at each other, so whichever is destroyed first unlinks itself from the other.
 */
#include "game/interaction/obstruction_fader.h"

#include <algorithm>

#include "engine/core/object.h"
#include "engine/core/world.h"
#include "engine/physics/physics_world.h"
#include "engine/render/material.h"
#include "engine/render/mesh_renderer.h"

namespace game {

ObstructionFader* ObstructionFader::Instance = nullptr;

ObstructionFaded::~ObstructionFaded() {
    if (fader) fader->Forget(*this);
}

ObstructionFader::~ObstructionFader() {
    // Marks can outlive the fader; without this their destructor would call Forget on a destroyed
    // object.
    for (ObstructionFaded* f : faded_) f->fader = nullptr;
    if (Instance == this) Instance = nullptr;
}

void ObstructionFader::Awake() {
    Instance = this;
}

// The list keeps plain pointers that LateUpdate dereferences, so an object has to be unregistered
// before it is destroyed.
void ObstructionFader::Register(eng::GameObject& obj) {
    if (!IsRegistered(obj)) targets_.push_back(&obj);
}

void ObstructionFader::Unregister(const eng::GameObject& obj) {
    std::erase(targets_, &obj);
}

bool ObstructionFader::IsRegistered(const eng::GameObject& obj) const {
    return std::find(targets_.begin(), targets_.end(), &obj) != targets_.end();
}

bool ObstructionFader::IsFaded(const eng::GameObject& obj) const {
    for (const ObstructionFaded* f : faded_)
        if (&f->gameObject() == &obj) return true;
    return false;
}

void ObstructionFader::Forget(ObstructionFaded& f) {
    std::erase(faded_, &f);
}

void ObstructionFader::Restore(ObstructionFaded& f) {
    // The saved pointer is compared before it is used, since the renderer may have been removed or
    // replaced during the fade.
    if (f.renderer && f.gameObject().GetComponent<eng::MeshRenderer>() == f.renderer)
        f.renderer->SetMaterial(f.original);
    f.fader = nullptr;
    world().Destroy(f);
}

void ObstructionFader::LateUpdate() {
    for (ObstructionFaded* f : faded_) f->seen = false;
    auto* physics = world().services().Get<eng::PhysicsWorld>();
    const eng::Vec3 eye = transform().position();
    if (physics) {
        for (eng::GameObject* target : targets_) {
            if (!target->activeInHierarchy()) continue;
            const eng::Vec3 to = target->transform().position() + eng::Vec3(0.f, 0.5f, 0.f);
            eng::Vec3 from = eye;
            for (int i = 0; i < 8; ++i) {
                const eng::Vec3 d = to - from;
                const float len = glm::length(d);
                if (len < 1e-3f) break;
                eng::RaycastHit hit;
                if (!physics->Raycast(from, d / len, len, hit, eng::kAllLayers, eng::QueryTriggers::Ignore))
                    break;
                eng::GameObject* o = hit.gameObject;
                if (o == target || o->transform().parent() == &target->transform()) break;
                for (eng::MeshRenderer* r : o->GetComponentsInChildren<eng::MeshRenderer>()) {
                    eng::GameObject& ro = r->gameObject();
                    ObstructionFaded* mark = ro.GetComponent<ObstructionFaded>();
                    // A mark with a null fader was already given up by Restore or by a fader's
                    // destructor, so it counts as none.
                    if (!mark || !mark->fader) {
                        mark = &ro.AddComponent<ObstructionFaded>();
                        mark->fader = this;
                        mark->renderer = r;
                        mark->original = r->material();
                        auto copy = std::make_shared<eng::Material>(*mark->original);
                        copy->SetTransparent(true);
                        eng::Vec4 c = copy->color();
                        c.a = std::clamp(fadedAlpha, 0.f, 1.f);
                        copy->SetColor(c);
                        r->SetMaterial(copy);
                        faded_.push_back(mark);
                    }
                    mark->seen = true;
                }
                // Starts the next ray 1 cm past the hit so it does not meet the same surface
                // again: with 5 m to go and a hit at 2 m, 2.99 m remain.
                from = hit.point + (d / len) * 0.01f;
            }
        }
    }
    std::vector<ObstructionFaded*> gone;
    for (ObstructionFaded* f : faded_)
        if (!f->seen) gone.push_back(f);
    for (ObstructionFaded* f : gone) {
        // Restore nulls the mark's fader, so its destructor will not take it off faded_; that has
        // to happen here. Collecting into gone first keeps this erase out of the loop over faded_.
        Forget(*f);
        Restore(*f);
    }
}

}  // namespace game

PH_REGISTER_COMPONENT_AS(game::ObstructionFader, "ObstructionFader");
