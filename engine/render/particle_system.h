#pragma once
// Simple particle effects, simulated on the CPU every frame (scaled time), so they behave the
// same headless. Presets set every tuning field at Awake; fields set afterwards win.
//
// Designer fields:
//   preset        "Splash" (water drops thrown up and falling), "Blast" (a fireball with smoke and
//                 sparks), "Flash" (the blast's brief white-hot flash), "Smoke" (dark smoke rolling
//                 up), "Sparks" (electric sparks, looping), "Suds" (soap bubbles kicked up by a
//                 slip), "Footprints" (prints left where the object walks), or "" (the fields as
//                 set). Default ""
//   playOnEnable  starts emitting when the object becomes active; default true
//   loop          emits for ever; else for `duration` seconds. Default false
//   duration      seconds of emission when not looping; default 1
//   burst         particles emitted at once on play; default 0
//   rate          particles per second while emitting; default 20
//   lifetime      seconds a particle lives; default 1
//   startSpeed    m/s; default 3
//   spread        0..1: 0 straight along the object's up, 1 any direction of the upper half; default 0.5
//   gravity       m/s^2 downwards; default 9.8
//   startSize / endSize  metres; default 0.15 / 0.05
//   startColor / endColor  RGBA over the particle's life; default white to transparent white
//   additive      adds light instead of covering (fire, sparks); default false
//   stepDistance  Footprints only: metres walked between two prints; default 0.45
//   maxParticles  hard cap; default 256
//   deactivateWhenDone  a timed effect that removes itself: once it has stopped emitting (its
//                 duration over, or Stop) and its last particle is gone, its object deactivates
//                 (shown again, it plays again). Default false
#include <cstdint>
#include <string>
#include <vector>

#include "engine/core/component.h"

namespace eng {

struct Particle {
    Vec3 position;
    Vec3 velocity;
    float age = 0.f;
    float lifetime = 1.f;
    float rotation = 0.f;  // radians about the up axis (footprints)
    bool flat = false;     // lies on the ground instead of facing the camera
};

class ParticleSystem : public Component {
public:
    std::string preset;
    bool playOnEnable = true;
    bool loop = false;
    float duration = 1.f;
    int burst = 0;
    float rate = 20.f;
    float lifetime = 1.f;
    float startSpeed = 3.f;
    float spread = 0.5f;
    float gravity = 9.8f;
    float startSize = 0.15f;
    float endSize = 0.05f;
    Vec4 startColor{1.f};
    Vec4 endColor{1.f, 1.f, 1.f, 0.f};
    bool additive = false;
    float stepDistance = 0.45f;
    int maxParticles = 256;
    bool deactivateWhenDone = false;

    void Play();
    void Stop();  // stops emitting; living particles fade out
    bool isEmitting() const { return emitting_; }
    bool isAlive() const { return emitting_ || !particles_.empty(); }
    const std::vector<Particle>& particles() const { return particles_; }
    // Size and colour of a particle at its age.
    float SizeOf(const Particle& p) const;
    Vec4 ColorOf(const Particle& p) const;
    void ApplyPreset(const std::string& name);

    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;
    void Update() override;

    static void Reflect(TypeBuilder<ParticleSystem>& t) {
        t.Field("preset", &ParticleSystem::preset)
            .Field("playOnEnable", &ParticleSystem::playOnEnable)
            .Field("loop", &ParticleSystem::loop)
            .Field("duration", &ParticleSystem::duration)
            .Field("burst", &ParticleSystem::burst)
            .Field("rate", &ParticleSystem::rate)
            .Field("lifetime", &ParticleSystem::lifetime)
            .Field("startSpeed", &ParticleSystem::startSpeed)
            .Field("spread", &ParticleSystem::spread)
            .Field("gravity", &ParticleSystem::gravity)
            .Field("startSize", &ParticleSystem::startSize)
            .Field("endSize", &ParticleSystem::endSize)
            .Field("startColor", &ParticleSystem::startColor)
            .Field("endColor", &ParticleSystem::endColor)
            .Field("additive", &ParticleSystem::additive)
            .Field("stepDistance", &ParticleSystem::stepDistance)
            .Field("maxParticles", &ParticleSystem::maxParticles)
            .Field("deactivateWhenDone", &ParticleSystem::deactivateWhenDone)
            .Op("Play", &ParticleSystem::Play)
            .Op("Stop", &ParticleSystem::Stop);
    }

private:
    void Emit(int count);
    float Rand01();
    std::vector<Particle> particles_;
    bool emitting_ = false;
    bool played_ = false;  // since the last deactivation (deactivateWhenDone)
    bool footprints_ = false;
    float emitted_ = 0.f;  // fractional particles owed at `rate`
    float elapsed_ = 0.f;
    Vec3 lastPrint_{0.f};
    bool leftFoot_ = false;
    bool havePrint_ = false;
    uint32_t rng_ = 0x9e3779b9u;
};

}  // namespace eng
