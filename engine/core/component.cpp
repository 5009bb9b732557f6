/*
 * Passes a component's requests on to its owning object and its world. Timed work is run by the
 * world's scheduler, while sequences_ and invokes_ list what belongs to this component, so it can
 * be found by name here. Operations given as strings are looked up in the type's reflected data.
 * owner_, world_ and type_ start out null and are used unchecked, so methods that need them cannot
 * be called from a constructor.
 */
#include "engine/core/component.h"

#include "engine/core/log.h"
#include "engine/core/world.h"

namespace eng {

Component::~Component() = default;

Transform& Component::transform() const {
    return owner_->transform();
}
const std::string& Component::tag() const {
    return owner_->tag();
}

bool Component::isActiveAndEnabled() const {
    return enabled_ && !pendingDestroy_ && owner_->activeInHierarchy();
}

void Component::SetEnabled(bool e) {
    if (enabled_ == e) return;
    enabled_ = e;
    // enabled_ has already changed at this point; on an uninitialized, inactive or dying object
    // that is the only effect, and no hook runs from here.
    if (!owner_->initialized_ || !owner_->activeInHierarchy_ || pendingDestroy_) return;
    if (e)
        world_->EnableComponent(*this);
    else
        world_->DisableComponent(*this);
}

void Component::StartSequence(std::string_view name, Sequence seq) {
    if (pendingDestroy_ || !owner_->activeInHierarchy_) {
        log::Debug("sequence '{}' of '{}' not started: object inactive", name, owner_->Path());
        return;
    }
    world_->scheduler().Start(*this, name, std::move(seq));
}

void Component::StopSequence(std::string_view name) {
    // Copy: killing may shrink the list.
    auto list = sequences_;
    for (SequenceState* s : list)
        if (s->name == name) world_->scheduler().Kill(s);
}

void Component::StopAllSequences() {
    world_->scheduler().KillAll(*this);
}

bool Component::IsSequenceRunning(std::string_view name) const {
    // Entries marked dead may still be listed, so they must not count as running.
    for (const SequenceState* s : sequences_)
        if (!s->dead && s->name == name) return true;
    return false;
}

void Component::Invoke(std::string_view operation, float delaySeconds) {
    // The negative period makes InvokeRepeating schedule a single call.
    InvokeRepeating(operation, delaySeconds, -1.f);
}

void Component::InvokeRepeating(std::string_view operation, float firstDelay, float period) {
    if (pendingDestroy_) return;
    // Looked up when scheduling, not when the delay ends, so a misspelt name is reported at the
    // call that caused it.
    const OperationInfo* op = type_->FindOperation(operation);
    if (!op) {
        log::Error("'{}' has no operation '{}' to invoke (register it with Op in {}::Reflect)",
                   owner_->Path(), operation, type_->name);
        return;
    }
    world_->scheduler().AddInvoke(*this, operation, op, firstDelay, period);
}

void Component::CancelInvoke(std::string_view operation) {
    // Iterates over a copy for the same reason as StopSequence: a kill may alter invokes_.
    auto list = invokes_;
    for (InvokeState* s : list)
        if (s->operation == operation) world_->scheduler().KillInvoke(s);
}

void Component::CancelInvoke() {
    world_->scheduler().KillAllInvokes(*this);
}

bool Component::IsInvoking(std::string_view operation) const {
    for (const InvokeState* s : invokes_)
        if (!s->dead && s->operation == operation) return true;
    return false;
}

bool Component::IsInvoking() const {
    for (const InvokeState* s : invokes_)
        if (!s->dead) return true;
    return false;
}

bool Component::CallOperation(std::string_view operation) {
    const OperationInfo* op = type_->FindOperation(operation);
    if (!op) {
        log::Error("'{}' has no operation '{}' ({})", owner_->Path(), operation, type_->name);
        return false;
    }
    // Runs synchronously and whatever the enabled state, unlike Invoke, which goes through the
    // scheduler.
    op->call(*this);
    return true;
}

}  // namespace eng
