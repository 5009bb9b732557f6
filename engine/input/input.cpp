/*
 * Collects button, movement, look, pointer and key input in pending fields and turns it into one
 * state per frame. FrameBegin polls the backends, lets a frame source rewrite the collected data
 * through Gather and Apply, then works out button edges and moves the pending data to the read
 * side. A second set of values builds up across frames until FixedStep clears it, so physics steps
 * need not match frames.
 */
#include "engine/input/input.h"

#include <algorithm>

namespace eng::input {

Input::Input(World& world) : world_(world) {
    world_.services().Set<Input>(this);
}

Input::~Input() {
    // If another Input has registered itself since, its registration stays.
    if (world_.services().Get<Input>() == this) world_.services().Set<Input>(nullptr);
}

void Input::AcquireMove(const void* owner) {
    // Null is ignored and an owner is listed once, so one ReleaseMove undoes repeated calls by the
    // same owner.
    if (owner && std::find(moveOwners_.begin(), moveOwners_.end(), owner) == moveOwners_.end())
        moveOwners_.push_back(owner);
}

void Input::ReleaseMove(const void* owner) {
    std::erase(moveOwners_, owner);
}

const Input::ButtonState* Input::Find(std::string_view b) const {
    auto it = buttons_.find(std::string(b));
    return it == buttons_.end() ? nullptr : &it->second;
}

Input::ButtonState& Input::Get(std::string_view b) {
    return buttons_[std::string(b)];
}

bool Input::Held(std::string_view b) const {
    const ButtonState* s = Find(b);
    return s && s->held;
}
bool Input::Pressed(std::string_view b) const {
    const ButtonState* s = Find(b);
    return s && s->held && !s->wasHeld;
}
bool Input::StepPressed(std::string_view b) const {
    const ButtonState* s = Find(b);
    return s && s->stepPressed;
}
bool Input::Released(std::string_view b) const {
    const ButtonState* s = Find(b);
    return s && !s->held && s->wasHeld;
}

void Input::Press(std::string_view b) {
    Get(b).tapped = true;
}
void Input::SetHeld(std::string_view b, bool held) {
    Get(b).scripted = held;
}
void Input::Hold(std::string_view b) {
    Get(b).pendingHold = true;
}

void Input::PointerMove(Vec2 p) {
    // The position has no pending copy: readers see it at once, while down and up events wait for
    // the latch.
    pointer_ = p;
}
void Input::PointerDown(Vec2 p) {
    pointer_ = p;
    pendingEvents_.push_back({PointerEvent::Type::Down, p});
}
void Input::PointerUp(Vec2 p) {
    pointer_ = p;
    pendingEvents_.push_back({PointerEvent::Type::Up, p});
}
void Input::Click(Vec2 p) {
    PointerDown(p);
    PointerUp(p);
}

void Input::AddBackend(Backend& b) {
    if (std::find(backends_.begin(), backends_.end(), &b) == backends_.end()) backends_.push_back(&b);
}
void Input::RemoveBackend(Backend& b) {
    std::erase(backends_, &b);
}

void Input::Gather(FrameInput& in) const {
    for (const auto& [name, s] : buttons_)
        if (s.tapped || s.pendingHold || s.scripted)
            in.buttons.push_back({name, s.tapped, s.pendingHold || s.scripted});
    // The map's iteration order is unspecified; sorting gives the frame source the same list for
    // the same buttons.
    std::sort(in.buttons.begin(), in.buttons.end(),
              [](const FrameInput::Button& a, const FrameInput::Button& b) { return a.name < b.name; });
    in.move = pendingMove_ + scriptedMove_;
    in.look = pendingLook_;
    in.pointer = pointer_;
    in.pointerEvents = pendingEvents_;
    in.lastDevice = lastDevice_;
    in.screenPresses = pendingScreenPresses_;
    in.keys = pendingKeys_;
    in.pads = pendingPads_;
}

void Input::Apply(const FrameInput& in) {
    // Buttons missing from the source's list must end up neither tapped nor held, so the collected
    // flags go first. The scripted flag survives, because SetHeld lasts until changed; FrameBegin
    // skips it while a source is set.
    for (auto& [name, s] : buttons_) s.tapped = s.pendingHold = false;
    for (const FrameInput::Button& b : in.buttons) {
        ButtonState& s = Get(b.name);
        s.tapped = b.tapped;
        s.pendingHold = b.held;
    }
    pendingMove_ = in.move;
    pendingLook_ = in.look;
    pointer_ = in.pointer;
    pendingEvents_ = in.pointerEvents;
    lastDevice_ = in.lastDevice;
    pendingScreenPresses_ = in.screenPresses;
    pendingKeys_ = in.keys;
    pendingPads_ = in.pads;
}

void Input::FrameBegin(World& w) {
    for (Backend* b : backends_) b->Poll(*this, w.time().unscaledDeltaTime);
    // With a frame source the frame latches what the source gives; the scripted holds and movement
    // are in it already (Gather), so they are not added again.
    const bool sourced = source_ != nullptr;
    if (sourced) {
        FrameInput in;
        Gather(in);
        source_->Frame(w, in);
        Apply(in);
    }

    // Scaled time stands still this frame: no physics step can read what it brings.
    const bool stepping = w.time().deltaTime > 0.f;
    for (auto& [name, s] : buttons_) {
        s.wasHeld = s.held;
        // A tap while the button is still held from before counts as a new press.
        if (s.tapped && s.wasHeld) s.wasHeld = false;
        s.held = s.tapped || s.pendingHold || (s.scripted && !sourced);
        s.tapped = false;
        s.pendingHold = false;
        // Standing time also drops a press left from an earlier frame that no step has read yet.
        if (!stepping)
            s.stepPressed = false;
        else if (s.held && !s.wasHeld)
            s.stepPressed = true;
    }
    Vec2 m = sourced ? pendingMove_ : pendingMove_ + scriptedMove_;
    const float len = glm::length(m);
    // Only longer vectors shrink: (1, 1) becomes about (0.71, 0.71), while a half-tilted stick
    // keeps its 0.5. Zero never reaches the division.
    if (len > 1.f) m /= len;
    move_ = m;
    look_ = pendingLook_;
    stepLook_ = stepping ? stepLook_ + look_ : Vec2(0.f);
    pendingMove_ = Vec2(0.f);
    pendingLook_ = Vec2(0.f);
    // The swap hands over the new events and reuses the old buffer. Without the clear after it,
    // last frame's events would come back in the next frame.
    events_.swap(pendingEvents_);
    pendingEvents_.clear();
    screenPresses_.swap(pendingScreenPresses_);
    pendingScreenPresses_.clear();
    keys_.swap(pendingKeys_);
    pendingKeys_.clear();
    pads_.swap(pendingPads_);
    pendingPads_.clear();
    // The last event decides, so a Click leaves the pointer up; a frame without events keeps the
    // previous state.
    for (const PointerEvent& e : events_) pointerHeld_ = e.type == PointerEvent::Type::Down;
}

void Input::FixedStep(World&, float) {
    for (auto& [name, s] : buttons_) s.stepPressed = false;
    stepLook_ = Vec2(0.f);
}

}  // namespace eng::input
