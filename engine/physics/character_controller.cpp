/*
 * Moves an upright capsule in small pieces and pushes it back out of whatever it then overlaps.
 * Move and FixedUpdate both work on a local position, settle it with Resolve and clamp it to the
 * bounds before writing it back. Move takes each piece sideways first, trying TryStep when
 * blocked, and then vertically; FixedUpdate probes for ground and falls where there is none. They
 * share grounded_ and fallSpeed_: a landing in either one zeroes the fall speed, and the ground
 * state decides whether a step may be climbed.
 */
#include "engine/physics/character_controller.h"

#include <algorithm>
#include <cmath>

#include "engine/core/world.h"
#include "engine/physics/physics_world.h"

PH_REGISTER_COMPONENT_AS(eng::CharacterController, "CharacterController");

namespace eng {

namespace {
constexpr int kMaxSubMoves = 64;
constexpr int kResolvePasses = 4;
}  // namespace

void CharacterController::Segment(const Vec3& pos, Vec3& a, Vec3& b) const {
    const float r = std::max(radius, 0.01f);
    const float half = std::max(0.f, 0.5f * height - r);
    const Vec3 c = pos + center;
    a = c - kUp * half;
    b = c + kUp * half;
}

WorldShape CharacterController::ComputeWorldShape() const {
    WorldShape s;
    s.kind = WorldShape::kRound;
    // Uses the same segment as the movement code, so the registered shape matches what Resolve
    // tests; the skin is left out here.
    Segment(transform().position(), s.a, s.b);
    s.center = 0.5f * (s.a + s.b);
    s.radius = std::max(radius, 0.01f);
    s.aabbMin = glm::min(s.a, s.b) - Vec3(s.radius);
    s.aabbMax = glm::max(s.a, s.b) + Vec3(s.radius);
    return s;
}

void CharacterController::OnEnable() {
    Collider::OnEnable();
    fallSpeed_ = 0.f;
}

uint32_t CharacterController::Resolve(Vec3& pos, Mode mode, bool& support, bool& walkable) {
    PhysicsWorld* pw = world().services().Get<PhysicsWorld>();
    if (!pw) return kNone;
    const float cosLimit = std::cos(glm::radians(std::clamp(slopeLimit, 0.f, 89.f)));
    // The skin widens the tested radius, so a resolved capsule comes to rest skinWidth away from
    // surfaces.
    const float r = std::max(radius, 0.01f) + std::max(skinWidth, 0.f);
    uint32_t flags = kNone;
    for (int pass = 0; pass < kResolvePasses; ++pass) {
        Vec3 a, b;
        Segment(pos, a, b);
        Vec3 total(0.f);
        bool any = false;
        pw->ForEachPenetration(*this, a, b, r, [&](const Vec3& n, float depth) {
            // Two contacts with the same normal and depth 0.1 push once: after the first, the
            // second has 0 left.
            depth -= glm::dot(total, n);  // earlier pushes of this pass may have cleared it
            if (depth <= 1e-6f) return;
            any = true;
            Vec3 push;
            // A slopeLimit of 45 needs n.y of at least about 0.707 when walking, while a drop is
            // also held by steeper surfaces.
            const bool carries = mode == Mode::kDrop ? n.y > 0.05f : n.y >= cosLimit;
            if (carries) {
                support = true;
                if (n.y >= cosLimit) walkable = true;
                flags |= kBelow;
                // Lifting straight up avoids sliding downhill. Clearing depth 0.1 at n.y 0.8 takes
                // 0.125 of height, since only part of the lift acts along the normal.
                push = kUp * std::min(depth / n.y, r);
            } else if (n.y <= -0.5f) {
                flags |= kAbove;
                push = n * depth;
            } else {
                flags |= kSides;
                Vec3 h(n.x, 0.f, n.z);
                const float hl = glm::length(h);
                if (hl < 1e-4f) {
                    push = n * depth;
                } else {
                    h /= hl;
                    // Walls and steep ground push sideways only.
                    push = h * std::min(depth / std::max(glm::dot(h, n), 0.1f), 2.f * depth);
                }
            }
            total += push;
        });
        pos += total;
        // A push can cause a new overlap, so passes repeat until one finds nothing to correct or
        // the limit is reached.
        if (!any) break;
    }
    return flags;
}

bool CharacterController::TryStep(const Vec3& start, const Vec3& h, float progress, Vec3& out) {
    // Up by stepOffset, ahead far enough to stand on what is there, down onto walkable ground no
    // higher than stepOffset: then climb to that height and go on by `h`.
    bool s = false, w = false;
    Vec3 q = start + kUp * stepOffset;
    Resolve(q, Mode::kDrop, s, w);
    // A low ceiling may have pushed the raised capsule back down, so the height really gained is
    // measured and later taken off again.
    const float lift = q.y - start.y;
    if (lift <= 1e-4f) return false;
    const float hLen = glm::length(h);
    const Vec3 dir = h / hLen;
    // A sub-move is at most about half a radius, too short to bring the capsule over the ledge, so
    // the probe reaches at least a radius plus skin ahead.
    Vec3 ahead = q + dir * std::max(hLen, std::max(radius, 0.01f) + skinWidth);
    Resolve(ahead, Mode::kWalk, s, w);
    if (glm::dot(ahead - q, dir) <= progress + 1e-4f) return false;
    ahead.y -= lift;
    s = w = false;
    Resolve(ahead, Mode::kDrop, s, w);
    const float rise = ahead.y - start.y;
    if (!w || rise < -1e-3f || rise > stepOffset + 1e-3f) return false;
    Vec3 r = start;
    r.y = std::max(start.y, ahead.y);
    // The long reach was only a probe; the real move goes on by `h` from the height found, and
    // must still beat the plain slide.
    r += h;
    Resolve(r, Mode::kWalk, s, w);
    if (glm::dot(r - start, dir) <= progress + 1e-4f) return false;
    out = r;
    return true;
}

void CharacterController::ClampToBounds(Vec3& pos) const {
    PhysicsWorld* pw = world().services().Get<PhysicsWorld>();
    Vec3 mn, mx;
    if (!pw || !pw->bounds(mn, mx)) return;
    const float r = std::max(radius, 0.01f);
    // Only x and z keep the radius inside: bounds 0 to 10 with radius 0.35 allow 0.35 to 9.65.
    // Bounds too narrow for the capsule centre it.
    for (int i : {0, 2}) {
        const float lo = mn[i] + r, hi = mx[i] - r;
        pos[i] = lo <= hi ? std::clamp(pos[i], lo, hi) : 0.5f * (mn[i] + mx[i]);
    }
    pos.y = std::max(pos.y, mn.y);  // never below the lowest floor; no ceiling
}

uint32_t CharacterController::MoveOnce(Vec3& pos, const Vec3& delta) {
    uint32_t flags = kNone;
    const Vec3 h(delta.x, 0.f, delta.z);
    const float hLen = glm::length(h);
    if (hLen > 1e-7f) {
        const Vec3 dir = h / hLen;
        const Vec3 start = pos;
        Vec3 p = start + h;
        bool support = false, walkable = false;
        uint32_t f = Resolve(p, Mode::kWalk, support, walkable);
        const float progress = glm::dot(p - start, dir);
        bool onGround = support;
        // A step is tried only from the ground and only when a side contact has cost forward
        // progress.
        if ((f & kSides) && stepOffset > 0.f && grounded_ && progress < hLen - 1e-4f) {
            Vec3 q;
            if (TryStep(start, h, progress, q)) {
                p = q;
                onGround = true;
            }
        }
        // An upward delta skips the snap, which would otherwise pull a jump back to the ground.
        if (grounded_ && !onGround && stepOffset > 0.f && delta.y <= 0.f) {
            // Keep to the ground when walking down stairs and slopes.
            Vec3 q = p - kUp * stepOffset;
            bool s = false, w = false;
            const uint32_t fq = Resolve(q, Mode::kDrop, s, w);
            // Touching a side on the way down rejects the snap, because the resolve may have
            // shifted the capsule sideways.
            if (s && !(fq & kSides)) {
                p = q;
                f |= fq;
                onGround = true;
            }
        }
        pos = p;
        flags |= f;
        grounded_ = onGround;
    }
    if (delta.y != 0.f) {
        pos.y += delta.y;
        bool s = false, w = false;
        flags |= Resolve(pos, delta.y < 0.f ? Mode::kDrop : Mode::kWalk, s, w);
        if (delta.y < 0.f) {
            grounded_ = s;
            if (s) fallSpeed_ = 0.f;
        } else {
            grounded_ = false;
        }
    }
    return flags;
}

uint32_t CharacterController::Move(const Vec3& displacement) {
    if (!gameObject().activeInHierarchy() || !std::isfinite(displacement.x) ||
        !std::isfinite(displacement.y) || !std::isfinite(displacement.z))
        return kNone;
    Vec3 pos = transform().position();
    const float len = glm::length(displacement);
    if (len < 1e-7f) return kNone;
    // Pieces of at most half a radius keep the capsule from jumping past thin obstacles. Radius
    // 0.35 gives 0.175, so a move of 1 becomes 6 pieces and the longest move is 11.2.
    const float maxSub = std::max(0.5f * std::max(radius, 0.01f), 0.005f);
    int n = static_cast<int>(std::ceil(len / maxSub));
    Vec3 d = displacement;
    if (n > kMaxSubMoves) {
        d *= (kMaxSubMoves * maxSub) / len;
        n = kMaxSubMoves;
    }
    const Vec3 sub = d / static_cast<float>(n);
    uint32_t flags = kNone;
    for (int i = 0; i < n; ++i) flags |= MoveOnce(pos, sub);
    ClampToBounds(pos);
    transform().SetPosition(pos);
    return flags;
}

void CharacterController::FixedUpdate() {
    if (gravity <= 0.f) return;
    const float dt = world().time().fixedDeltaTime;
    Vec3 pos = transform().position();
    PhysicsWorld* pw = world().services().Get<PhysicsWorld>();
    const uint64_t epoch = pw ? pw->groundEpoch() : 0;
    // An unchanged position and ground epoch mean the last probe still holds, so a standing
    // character skips the contact search.
    if (grounded_ && probedEpoch_ == epoch && pos == probedAt_) return;  // still standing there
    // Standing: something below the skin carries us.
    bool ground = false, walkable = false;
    {
        // Probing two skins down makes a capsule resting at its skin gap overlap the floor. Only
        // the copy moves, so standing never shifts the object.
        Vec3 probe = pos - kUp * (2.f * std::max(skinWidth, 0.001f));
        Resolve(probe, Mode::kDrop, ground, walkable);
    }
    if (ground) {
        grounded_ = true;
        fallSpeed_ = 0.f;
        probedAt_ = pos;
        probedEpoch_ = epoch;
        return;
    }
    probedEpoch_ = 0;
    grounded_ = false;
    // Speed grows before it is used: with gravity 9.81 and a step of 0.02 s, the first step falls
    // at 0.196 units/s.
    fallSpeed_ = std::min(fallSpeed_ + gravity * dt, std::max(maxFallSpeed, 0.f));
    float remaining = fallSpeed_ * dt;
    const float maxSub = std::max(0.5f * std::max(radius, 0.01f), 0.005f);
    // The fall is split like a move, so a fast drop meets a thin floor instead of passing it.
    for (int i = 0; i < kMaxSubMoves && remaining > 0.f; ++i) {
        const float dy = std::min(remaining, maxSub);
        remaining -= dy;
        pos.y -= dy;
        bool g = false, w = false;
        Resolve(pos, Mode::kDrop, g, w);
        if (g) {
            grounded_ = true;
            fallSpeed_ = 0.f;
            break;
        }
    }
    ClampToBounds(pos);
    transform().SetPosition(pos);
}

Collider::ShapeFields CharacterController::shapeFields() const {
    // From `center` to the end of `height`, declared in that order with nothing between.
    const auto* begin = reinterpret_cast<const unsigned char*>(&center);
    // The block ends at `height`: the movement settings after it do not affect the shape and are
    // read afresh on use.
    const auto* end = reinterpret_cast<const unsigned char*>(&height + 1);
    return {begin, static_cast<size_t>(end - begin)};
}

}  // namespace eng
