/*
 * Moves and rotates objects over time by keeping a list of heap-allocated tweens that Update
 * steps. Start reads the options into a new Tween, marks older ones of the same object and kind
 * dead, and appends it. Ending a tween only sets its dead flag; memory is freed at the end of
 * Update or in the destructor, so the list keeps its order and indices while completion calls run.
 * With no service registered, MoveTo and RotateTo set the target pose directly instead.
 */
#include "engine/tween/tween_system.h"

#include <cmath>
#include <functional>

#include <tweeny/tweeny.h>

#include "engine/core/component.h"
#include "engine/core/log.h"
#include "engine/core/object.h"

namespace eng {

namespace {

using Curve = tweeny::tween<float>;

// A 0..1 curve of one easing, sampled by progress (tweeny's seek takes a fraction 0..1).
template <class E>
Curve MakeCurve(E e) {
    // The 1000 does not set how long a tween lasts: Update seeks by fraction, and the real length
    // is the Tween's own duration in seconds.
    return tweeny::from(0.f).to(1.f).during(1000).via(e);
}

struct EaseEntry {
    const char* name;
    // A maker rather than a finished curve, because seek changes the curve's state and so each
    // tween needs its own. The lambdas in the table capture nothing, which lets them convert to
    // this plain pointer.
    Curve (*make)();
};

#define PH_EASE(n, e)                                  \
    EaseEntry {                                        \
        n, [] { return MakeCurve(tweeny::easing::e); } \
    }
const EaseEntry kEases[] = {
    PH_EASE("linear", linear),
    PH_EASE("easeInQuad", quadraticIn),
    PH_EASE("easeOutQuad", quadraticOut),
    PH_EASE("easeInOutQuad", quadraticInOut),
    PH_EASE("easeInCubic", cubicIn),
    PH_EASE("easeOutCubic", cubicOut),
    PH_EASE("easeInOutCubic", cubicInOut),
    PH_EASE("easeInQuart", quarticIn),
    PH_EASE("easeOutQuart", quarticOut),
    PH_EASE("easeInOutQuart", quarticInOut),
    PH_EASE("easeInQuint", quinticIn),
    PH_EASE("easeOutQuint", quinticOut),
    PH_EASE("easeInOutQuint", quinticInOut),
    PH_EASE("easeInSine", sinusoidalIn),
    PH_EASE("easeOutSine", sinusoidalOut),
    PH_EASE("easeInOutSine", sinusoidalInOut),
    PH_EASE("easeInExpo", exponentialIn),
    PH_EASE("easeOutExpo", exponentialOut),
    PH_EASE("easeInOutExpo", exponentialInOut),
    PH_EASE("easeInCirc", circularIn),
    PH_EASE("easeOutCirc", circularOut),
    PH_EASE("easeInOutCirc", circularInOut),
    PH_EASE("easeInBack", backIn),
    PH_EASE("easeOutBack", backOut),
    PH_EASE("easeInOutBack", backInOut),
    PH_EASE("easeInElastic", elasticIn),
    PH_EASE("easeOutElastic", elasticOut),
    PH_EASE("easeInOutElastic", elasticInOut),
    PH_EASE("easeInBounce", bounceIn),
    PH_EASE("easeOutBounce", bounceOut),
    PH_EASE("easeInOutBounce", bounceInOut),
};
#undef PH_EASE

// Names must match exactly, case included: "easeoutquad" ends in the warning and a linear curve.
Curve CurveFor(const std::string& name) {
    for (const auto& e : kEases)
        if (name == e.name) return e.make();
    log::Warn("unknown tween easing \"{}\"; linear is used", name);
    return MakeCurve(tweeny::easing::linear);
}

void CallByName(GameObject& target, const std::string& op) {
    // The loop returns right after the call, so it does not step on through a component list that
    // the operation may have changed.
    for (const auto& c : target.components()) {
        if (c->destroyed()) continue;
        if (c->type().FindOperation(op)) {
            c->CallOperation(op);
            return;
        }
    }
    log::Warn("tween completion \"{}\": no component of {} has it", op, target.Path());
}

}  // namespace

const std::vector<std::string>& EaseNames() {
    static const std::vector<std::string> names = [] {
        std::vector<std::string> n;
        for (const auto& e : kEases) n.push_back(e.name);
        return n;
    }();
    return names;
}

struct TweenSystem::Tween {
    GameObject* obj = nullptr;
    Kind kind = Kind::Move;
    bool local = false;
    bool unscaled = false;
    // Until this is set, fromPos and fromRot hold only their defaults, not the object's pose.
    bool begun = false;
    bool dead = false;
    float duration = 1.f;
    float delay = 0.f;
    // Seconds of movement, with the delay left out.
    float elapsed = 0.f;
    Vec3 fromPos{0.f}, toPos{0.f};
    Quat fromRot{1.f, 0.f, 0.f, 0.f}, toRot{1.f, 0.f, 0.f, 0.f};
    Curve curve;
    std::string onComplete;
    GameObject* completeTarget = nullptr;

    // Reads the start pose in the same space as the target, so that Apply blends two local or two
    // world values and never a mix.
    void Begin() {
        begun = true;
        Transform& t = obj->transform();
        if (kind == Kind::Move)
            fromPos = local ? t.localPosition() : t.position();
        else
            fromRot = local ? t.localRotation() : t.rotation();
    }
    // Applies the pose at eased fraction `e` (may leave 0..1 for overshooting easings).
    void Apply(float e) const {
        Transform& t = obj->transform();
        if (kind == Kind::Move) {
            // With a start of 2, a target of 6 and e = 1.1 this gives 6.4, which is how an
            // overshooting easing passes the target.
            const Vec3 p = fromPos + (toPos - fromPos) * e;
            if (local)
                t.SetLocalPosition(p);
            else
                t.SetPosition(p);
        } else {
            // glm's slerp takes the shorter way round: going from 0 to 270 degrees about one axis
            // turns 90 degrees backwards.
            const Quat q = glm::slerp(fromRot, toRot, e);
            if (local)
                t.SetLocalRotation(q);
            else
                t.SetRotation(q);
        }
    }
};

TweenSystem::TweenSystem(World& world) : world_(world) {
    world_.services().Set<TweenSystem>(this);
    world_.AddSystem(*this, SystemOrder::Tweens);
}

TweenSystem::~TweenSystem() {
    world_.RemoveSystem(*this);
    // The service is cleared only if it still points here, so a system registered later stays in
    // place.
    if (world_.services().Get<TweenSystem>() == this) world_.services().Set<TweenSystem>(nullptr);
    for (Tween* t : tweens_) delete t;
}

bool TweenSystem::MoveTo(GameObject& obj, const TweenArgs& args) {
    if (TweenSystem* s = obj.world().services().Get<TweenSystem>()) return s->Start(obj, Kind::Move, args);
    // Nothing will step a tween here, so the pose is set at once and "time", "delay" and
    // "easetype" are not read.
    if (!args.Has("position")) return false;
    const Vec3 p = args.GetVec3("position", obj.transform().position());
    if (args.GetBool("islocal", false))
        obj.transform().SetLocalPosition(p);
    else
        obj.transform().SetPosition(p);
    const std::string op = args.GetString("oncomplete", "");
    if (!op.empty())
        CallByName(args.GetObject("oncompletetarget") ? *args.GetObject("oncompletetarget") : obj, op);
    return true;
}

bool TweenSystem::RotateTo(GameObject& obj, const TweenArgs& args) {
    if (TweenSystem* s = obj.world().services().Get<TweenSystem>()) return s->Start(obj, Kind::Rotate, args);
    if (!args.Has("rotation")) return false;
    const Quat q = EulerDegrees(args.GetVec3("rotation", Vec3(0.f)));
    if (args.GetBool("islocal", false))
        obj.transform().SetLocalRotation(q);
    else
        obj.transform().SetRotation(q);
    const std::string op = args.GetString("oncomplete", "");
    if (!op.empty())
        CallByName(args.GetObject("oncompletetarget") ? *args.GetObject("oncompletetarget") : obj, op);
    return true;
}

bool TweenSystem::Start(GameObject& obj, Kind kind, const TweenArgs& args) {
    const char* key = kind == Kind::Move ? "position" : "rotation";
    if (!args.Has(key)) {
        log::Warn("tween of {} without \"{}\": nothing moves", obj.Path(), key);
        return false;
    }
    // Marked instead of erased because Start can run from a completion call inside Update's loop,
    // where erasing would shift the indices.
    for (Tween* t : tweens_)
        if (t->obj == &obj && t->kind == kind) t->dead = true;
    auto* t = new Tween();
    t->obj = &obj;
    t->kind = kind;
    t->local = args.GetBool("islocal", false);
    t->unscaled = args.GetBool("ignoretimescale", false);
    t->duration = args.GetFloat("time", 1.f);
    // A NaN duration would make both end tests in Update false, so the tween would never finish; 0
    // finishes it on its first step.
    if (!std::isfinite(t->duration) || t->duration < 0.f) t->duration = 0.f;
    t->delay = args.GetFloat("delay", 0.f);
    if (!std::isfinite(t->delay) || t->delay < 0.f) t->delay = 0.f;
    if (kind == Kind::Move)
        t->toPos = args.GetVec3("position", Vec3(0.f));
    else
        t->toRot = EulerDegrees(args.GetVec3("rotation", Vec3(0.f)));
    t->curve = CurveFor(args.GetString("easetype", "easeOutExpo"));
    t->onComplete = args.GetString("oncomplete", "");
    t->completeTarget = args.GetObject("oncompletetarget");
    // Without a delay the start pose is read now, not at the next Update.
    if (t->delay <= 0.f) t->Begin();
    tweens_.push_back(t);
    return true;
}

void TweenSystem::Stop(GameObject& obj) {
    for (Tween* t : tweens_)
        if (t->obj == &obj) t->dead = true;
}

bool TweenSystem::IsTweening(const GameObject& obj) const {
    for (const Tween* t : tweens_)
        if (t->obj == &obj && !t->dead) return true;
    return false;
}

size_t TweenSystem::activeCount() const {
    size_t n = 0;
    for (const Tween* t : tweens_) n += t->dead ? 0 : 1;
    return n;
}

void TweenSystem::Update(World& w) {
    // Tweens started by a completion call join the list and are first stepped next frame.
    const size_t count = tweens_.size();
    for (size_t i = 0; i < count; ++i) {
        Tween* t = tweens_[i];
        if (t->dead) continue;
        float dt = t->unscaled ? w.time().unscaledDeltaTime : w.time().deltaTime;
        if (!t->begun) {
            t->delay -= dt;
            if (t->delay > 0.f) continue;
            // Time left over after the delay counts as movement: with 0.05 s of delay left, a 0.08
            // s frame starts the tween with dt = 0.03.
            dt = -t->delay;
            t->Begin();
        }
        t->elapsed += dt;
        // Testing the duration first also keeps the division below away from zero.
        const bool done = t->duration <= 0.f || t->elapsed >= t->duration;
        if (!done) {
            // The true suppresses tweeny's own step callbacks.
            t->Apply(t->curve.seek(t->elapsed / t->duration, true));
            continue;
        }
        t->Apply(1.f);
        // Set before the completion call, so IsTweening no longer counts this tween inside the
        // handler.
        t->dead = true;
        if (!t->onComplete.empty())
            CallByName(t->completeTarget ? *t->completeTarget : *t->obj, t->onComplete);
    }
    // Deleting waits until the loop is over, because a handler may have marked tweens that the
    // loop had yet to visit.
    std::erase_if(tweens_, [](Tween* t) {
        if (!t->dead) return false;
        delete t;
        return true;
    });
}

void TweenSystem::ObjectDestroyed(World&, GameObject& obj) {
    for (Tween* t : tweens_) {
        if (t->obj == &obj) t->dead = true;
        // A tween that only reports to the destroyed object keeps moving. Its operation name is
        // cleared too, since a null target alone would send the call to the tweened object.
        if (t->completeTarget == &obj) {
            t->completeTarget = nullptr;
            t->onComplete.clear();  // its receiver is gone
        }
    }
}

}  // namespace eng
