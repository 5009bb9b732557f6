/*
 * Runs particle effects on the CPU: a preset fills the tuning fields, playing starts emission, and
 * each update ages and moves the particles, removes the dead and then adds new ones. While
 * enabled, the system is registered with the world's render scene, where a renderer finds it and
 * reads its particles. Footprints take a separate path through the update: they are laid by
 * distance walked instead of by time, and lie still. Random numbers come from a generator of the
 * component's own, seeded from the object's path.
 */
#include "engine/render/particle_system.h"

#include <algorithm>
#include <cmath>

#include "engine/core/log.h"
#include "engine/core/world.h"
#include "engine/render/render_scene.h"

PH_REGISTER_COMPONENT_AS(eng::ParticleSystem, "ParticleSystem");

namespace eng {

// Overwrites the tuning fields at once, but starts nothing. An empty name leaves them as set, and
// an unknown one does too after a warning. Looping presets leave `duration` alone because it is
// read only when `loop` is off.
void ParticleSystem::ApplyPreset(const std::string& name) {
    footprints_ = false;
    if (name == "Splash") {
        loop = false;
        duration = 0.35f;
        burst = 40;
        rate = 60.f;
        lifetime = 0.9f;
        startSpeed = 3.2f;
        spread = 0.45f;
        gravity = 9.8f;
        startSize = 0.16f;
        endSize = 0.07f;
        startColor = {0.70f, 0.85f, 1.f, 0.9f};
        endColor = {0.85f, 0.93f, 1.f, 0.f};
        additive = false;
        maxParticles = 160;
    } else if (name == "Blast") {
        loop = false;
        duration = 0.25f;
        burst = 70;
        rate = 120.f;
        lifetime = 1.2f;
        startSpeed = 4.5f;
        spread = 1.f;
        gravity = -0.6f;
        startSize = 0.55f;
        endSize = 1.4f;
        startColor = {1.f, 0.50f, 0.08f, 1.f};
        endColor = {0.22f, 0.20f, 0.19f, 0.f};
        additive = false;
        maxParticles = 220;
    } else if (name == "Sparks") {  // electric sparks spitting off a body, for as long as it plays
        loop = true;
        burst = 12;
        rate = 70.f;
        lifetime = 0.35f;
        startSpeed = 3.5f;
        spread = 1.f;
        gravity = 6.f;
        startSize = 0.07f;
        endSize = 0.02f;
        startColor = {0.75f, 0.9f, 1.f, 1.f};
        endColor = {1.f, 0.85f, 0.3f, 0.f};
        additive = true;
        maxParticles = 96;
    } else if (name == "Suds") {  // soap bubbles kicked up by a slip, drifting and fading
        loop = false;
        duration = 0.4f;
        burst = 24;
        rate = 40.f;
        lifetime = 1.4f;
        startSpeed = 1.6f;
        spread = 0.8f;
        gravity = 0.6f;
        startSize = 0.1f;
        endSize = 0.18f;
        startColor = {0.95f, 0.98f, 1.f, 0.9f};
        endColor = {0.8f, 0.9f, 1.f, 0.f};
        additive = false;
        maxParticles = 64;
    } else if (name == "Flash") {  // the blast's white-hot flash: big, brief, light added
        loop = false;
        duration = 0.05f;
        burst = 6;
        rate = 0.f;
        lifetime = 0.25f;
        startSpeed = 0.4f;
        spread = 1.f;
        gravity = 0.f;
        startSize = 1.6f;
        endSize = 3.2f;
        startColor = {1.f, 0.95f, 0.75f, 1.f};
        endColor = {1.f, 0.6f, 0.2f, 0.f};
        additive = true;
        maxParticles = 8;
    } else if (name == "Smoke") {  // dark smoke rolling up after the blast
        loop = false;
        duration = 1.2f;
        burst = 10;
        rate = 25.f;
        lifetime = 2.6f;
        startSpeed = 1.0f;
        spread = 0.7f;
        gravity = -0.8f;
        startSize = 0.5f;
        endSize = 1.8f;
        startColor = {0.25f, 0.24f, 0.23f, 0.85f};
        endColor = {0.45f, 0.44f, 0.43f, 0.f};
        additive = false;
        maxParticles = 64;
    } else if (name == "Footprints") {
        loop = true;
        burst = 0;
        rate = 0.f;
        lifetime = 6.f;
        startSpeed = 0.f;
        gravity = 0.f;
        startSize = 0.32f;
        endSize = 0.32f;
        startColor = {0.25f, 0.55f, 1.f, 0.85f};
        endColor = {0.25f, 0.55f, 1.f, 0.f};
        additive = false;
        stepDistance = 0.45f;
        maxParticles = 64;
        footprints_ = true;
    } else if (!name.empty()) {
        log::Warn("ParticleSystem on '{}': unknown preset '{}'", gameObject().Path(), name);
    }
}

void ParticleSystem::Awake() {
    // Must come before the first Play, which reads `burst` and the footprint flag that the preset
    // sets.
    ApplyPreset(preset);
    // Each effect its own stream, the same on every run: from the object's path (its address
    // changed from run to run, so a repeated run's pictures differed wherever particles flew).
    uint32_t h = 2166136261u;
    for (const char c : gameObject().Path()) h = (h ^ static_cast<uint8_t>(c)) * 16777619u;
    rng_ ^= h * 2654435761u;
    if (rng_ == 0) rng_ = 0x9e3779b9u;  // xorshift stays at 0 for ever
}

void ParticleSystem::OnEnable() {
    if (RenderScene* rs = RenderScene::Of(world())) rs->particles.Add(this);
    if (playOnEnable) Play();
}

void ParticleSystem::OnDisable() {
    if (RenderScene* rs = RenderScene::Of(world())) rs->particles.Remove(this);
    particles_.clear();
    emitting_ = false;
}

// Restarts the clock but keeps the living particles, so playing again adds a new burst on top of
// them, up to the cap. Clearing `havePrint_` makes the next update lay a footprint at once.
void ParticleSystem::Play() {
    emitting_ = true;
    played_ = true;
    elapsed_ = 0.f;
    emitted_ = 0.f;
    havePrint_ = false;
    if (!footprints_) Emit(burst);
}

void ParticleSystem::Stop() {
    emitting_ = false;
}

float ParticleSystem::Rand01() {
    rng_ ^= rng_ << 13;
    rng_ ^= rng_ >> 17;
    rng_ ^= rng_ << 5;
    // The top 24 bits fit a float exactly, and dividing by 2^24 gives a value from 0 up to but not
    // including 1.
    return static_cast<float>(rng_ >> 8) / 16777216.f;
}

void ParticleSystem::Emit(int count) {
    const Transform& t = transform();
    const Vec3 origin = t.position();
    const Vec3 up = t.up();
    // The cap is tested before each particle; those over it are dropped, not saved for later.
    for (int i = 0; i < count && static_cast<int>(particles_.size()) < maxParticles; ++i) {
        // a direction within a cone about `up` whose opening grows with `spread`
        const float az = Rand01() * 6.2831853f;
        // `spread` scales a quarter turn: at 0.5 the cone opens to 45 degrees, and a draw of 0.25
        // gives 22.5. The square root keeps directions from crowding around the axis.
        const float polar = glm::clamp(spread, 0.f, 1.f) * 1.5707963f * std::sqrt(Rand01());
        // When `up` is close to vertical its cross product with the world's up shrinks towards
        // zero and can't be normalised, so a fixed axis is used.
        Vec3 side = glm::abs(up.y) < 0.9f ? glm::normalize(glm::cross(up, kUp)) : kRight;
        Vec3 side2 = glm::cross(up, side);
        const Vec3 dir =
            up * std::cos(polar) + (side * std::cos(az) + side2 * std::sin(az)) * std::sin(polar);
        Particle p;
        p.position = origin + dir * 0.05f;
        // Speeds vary from 60 to 100 percent of `startSpeed` and lifetimes from 70 to 100 percent,
        // so a burst doesn't move as one shell or vanish in one frame.
        p.velocity = dir * startSpeed * (0.6f + 0.4f * Rand01());
        p.lifetime = lifetime * (0.7f + 0.3f * Rand01());
        p.rotation = az;
        particles_.push_back(p);
    }
}

void ParticleSystem::Update() {
    const float dt = world().time().deltaTime;
    // With time stopped nothing ages, moves or is emitted.
    if (dt <= 0.f) return;
    for (auto& p : particles_) {
        p.age += dt;
        if (!p.flat) {
            p.velocity.y -= gravity * dt;
            // Air drag, about 1.3 percent of the speed in a 16 ms frame. The cap of 0.9 keeps the
            // factor positive, so a very long frame can't reverse the motion.
            p.velocity *= (1.f - std::min(0.9f, 0.8f * dt));
            p.position += p.velocity * dt;
        }
    }
    // remove_if keeps the order of the survivors, so the front stays the oldest, which the
    // footprint code relies on.
    particles_.erase(std::remove_if(particles_.begin(), particles_.end(),
                                    [](const Particle& p) { return p.age >= p.lifetime; }),
                     particles_.end());
    if (!emitting_) {
        if (deactivateWhenDone && played_ && particles_.empty()) {
            // Cleared before deactivating, so an object shown again without playing stays active.
            played_ = false;
            gameObject().SetActive(false);
        }
        return;
    }
    elapsed_ += dt;
    if (footprints_) {
        const Transform& t = transform();
        Vec3 pos = t.position();
        pos.y += 0.015f;
        // The first print falls at once, later ones after `stepDistance` from the last. At most
        // one is laid per frame, however far the object moved.
        if (!havePrint_ || Distance(pos, lastPrint_) >= stepDistance) {
            const Vec3 fwd = t.forward();
            const Vec3 right =
                glm::normalize(glm::cross(kUp, Vec3(fwd.x, 0.f, fwd.z) + Vec3(1e-6f, 0.f, 0.f)));
            // At the cap the oldest print makes room for the new one, unlike Emit, which drops the
            // new.
            if (static_cast<int>(particles_.size()) >= maxParticles) particles_.erase(particles_.begin());
            Particle p;
            p.position = pos + right * (leftFoot_ ? -0.12f : 0.12f);
            p.lifetime = lifetime;
            p.rotation = std::atan2(fwd.x, fwd.z);
            p.flat = true;
            particles_.push_back(p);
            leftFoot_ = !leftFoot_;
            lastPrint_ = pos;
            havePrint_ = true;
        }
        return;
    }
    // Checked before emitting, so the frame that reaches `duration` adds no particles.
    if (!loop && elapsed_ >= duration) {
        emitting_ = false;
        return;
    }
    // The fraction carries over between frames: at 60 per second and 16 ms, 0.96 emits none, then
    // 1.92 emits one and keeps 0.92.
    emitted_ += rate * dt;
    const int n = static_cast<int>(emitted_);
    emitted_ -= static_cast<float>(n);
    Emit(n);
}

float ParticleSystem::SizeOf(const Particle& p) const {
    // A lifetime of zero counts as fully aged, which avoids the division. Halfway through its life
    // a "Splash" drop measures 0.115, between 0.16 and 0.07.
    const float t = p.lifetime > 0.f ? glm::clamp(p.age / p.lifetime, 0.f, 1.f) : 1.f;
    return startSize + (endSize - startSize) * t;
}

// Alpha is blended along with the colour, so an end alpha of 0 fades the particle out.
Vec4 ParticleSystem::ColorOf(const Particle& p) const {
    const float t = p.lifetime > 0.f ? glm::clamp(p.age / p.lifetime, 0.f, 1.f) : 1.f;
    return startColor + (endColor - startColor) * t;
}

}  // namespace eng
