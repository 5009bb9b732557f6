#include "engine/core/object.h"

#include <algorithm>
#include <cmath>

#include "engine/core/log.h"
#include "engine/core/world.h"

namespace eng {

// ---- Transform ------------------------------------------------------------------------------------

Transform* Transform::parent() const {
    GameObject* p = owner_->parent();
    return p ? &p->transform() : nullptr;
}

void Transform::MarkDirty() {
    // Deriving any part of a world pose needs the parent's whole matrix, so the descendants of a
    // transform whose matrix is stale are wholly stale: the walk can stop at the first of those.
    owner_->moveDeferred_ = false;
    if (dirty_ && poseDirty_) return;
    dirty_ = poseDirty_ = true;
    if (owner_->transformWatchers_ && !owner_->movedQueued_) owner_->world_->NoteMoved(*owner_);
    for (GameObject* c : owner_->children_) c->transform_.MarkDirty();
}

void Transform::Recompute() const {
    // translate * rotate * scale, composed directly (no full matrix products).
    Mat4 local = glm::mat4_cast(localRot_);
    local[0] *= localScale_.x;
    local[1] *= localScale_.y;
    local[2] *= localScale_.z;
    local[3] = Vec4(localPos_, 1.f);
    if (GameObject* p = owner_->parent()) {
        const Transform& pt = p->transform_;
        world_ = pt.localToWorld() * local;
        worldRot_ = pt.rotation() * localRot_;
    } else {
        world_ = local;
        worldRot_ = localRot_;
    }
    worldPos_ = Vec3(world_[3]);
    dirty_ = poseDirty_ = false;
    unitAxes_ = -1;
}

void Transform::RecomputePose() const {
    if (GameObject* p = owner_->parent()) {
        const Transform& pt = p->transform_;
        const Mat4& m = pt.localToWorld();
        // The matrix product's last column, summed in the same order: the same bits as Recompute.
        worldPos_ = Vec3(m[0] * localPos_.x + m[1] * localPos_.y + m[2] * localPos_.z + m[3] * 1.f);
        worldRot_ = pt.rotation() * localRot_;
    } else {
        worldPos_ = localPos_;
        worldRot_ = localRot_;
    }
    poseDirty_ = false;
}

const Mat4& Transform::localToWorld() const {
    if (dirty_) Recompute();
    return world_;
}

void Transform::SetLocalPosition(const Vec3& p) {
    // A move changes only the matrix's translation: a root's fresh matrix stays fresh.
    const bool keepMatrix = !dirty_ && !owner_->parent();
    localPos_ = p;
    MarkDirty();
    if (keepMatrix) KeepMatrixAfterMove(p);
}
void Transform::SetLocalRotation(const Quat& q) {
    localRot_ = glm::normalize(q);
    MarkDirty();
}
void Transform::SetLocalScale(const Vec3& s) {
    localScale_ = s;
    MarkDirty();
}
void Transform::SetLocalPose(const Vec3& p, const Quat& q) {
    localPos_ = p;
    localRot_ = glm::normalize(q);
    MarkDirty();
}

Vec3 Transform::lossyScale() const {
    const Mat4& m = localToWorld();
    return {glm::length(Vec3(m[0])), glm::length(Vec3(m[1])), glm::length(Vec3(m[2]))};
}

bool Transform::UnitAxes() const {
    // Most parents are unscaled (a room, the thieves' group): their frame is undone by its rotation
    // and translation directly instead of by inverting the whole matrix. Worked out once per matrix.
    const Mat4& m = localToWorld();
    if (unitAxes_ < 0) {
        const Vec3 c0(m[0]), c1(m[1]), c2(m[2]);
        constexpr float kEps = 1e-6f;
        unitAxes_ = std::abs(glm::dot(c0, c0) - 1.f) < kEps && std::abs(glm::dot(c1, c1) - 1.f) < kEps &&
                    std::abs(glm::dot(c2, c2) - 1.f) < kEps;
    }
    return unitAxes_ > 0;
}

Vec3 Transform::LocalPositionFor(const Vec3& worldPos) const {
    Transform* p = parent();
    if (!p) return worldPos;
    if (p->UnitAxes()) return glm::conjugate(p->rotation()) * (worldPos - Vec3(p->world_[3]));
    return p->InverseTransformPoint(worldPos);
}

Quat Transform::LocalRotationFor(const Quat& worldRot) const {
    Transform* p = parent();
    return p ? glm::inverse(p->rotation()) * worldRot : worldRot;
}

void Transform::SetPosition(const Vec3& worldPos) {
    // The world pose is derived at once from the parent's frame the write has just read (the same
    // sums as RecomputePose): the usual writer reads it straight back. The world rotation is
    // unchanged by a move, so a fresh one is kept.
    const bool rotationFresh = !poseDirty_;
    const bool keepMatrix = !dirty_;
    localPos_ = LocalPositionFor(worldPos);
    MarkDirty();
    DerivePose(rotationFresh);
    if (keepMatrix) KeepMatrixAfterMove(worldPos_);
}

void Transform::KeepMatrixAfterMove(const Vec3& worldPos) {
    // Rotation and scale are unchanged, so the matrix differs from a fresh one only in its last
    // column, which is the world position (derived by the same sums as Recompute's product): the
    // mover's own collider and renderer then need no recomputation. Descendants stay stale.
    world_[3] = Vec4(worldPos, 1.f);
    dirty_ = false;
}

void Transform::SetRotation(const Quat& worldRot) {
    SetLocalRotation(LocalRotationFor(worldRot));
}

void Transform::SetPositionAndRotation(const Vec3& worldPos, const Quat& worldRot) {
    SetLocalPose(LocalPositionFor(worldPos), LocalRotationFor(worldRot));
    DerivePose(false);
}

void Transform::DerivePose(bool rotationFresh) const {
    // Called right after a write: the parent's matrix and rotation are fresh (the write read them).
    if (GameObject* p = owner_->parent()) {
        const Transform& pt = p->transform_;
        const Mat4& m = pt.localToWorld();
        worldPos_ = Vec3(m[0] * localPos_.x + m[1] * localPos_.y + m[2] * localPos_.z + m[3] * 1.f);
        if (!rotationFresh) worldRot_ = pt.rotation() * localRot_;
    } else {
        worldPos_ = localPos_;
        worldRot_ = localRot_;
    }
    poseDirty_ = false;
}

void Transform::LookAt(const Vec3& target, const Vec3& up) {
    const Vec3 d = target - position();
    if (glm::dot(d, d) < 1e-12f) return;
    SetRotation(LookRotation(d, up));
}

// ---- GameObject -----------------------------------------------------------------------------------

GameObject::GameObject(World& world, std::string name)
    : world_(&world), name_(std::move(name)), transform_(*this) {}

GameObject::~GameObject() = default;

void GameObject::WatchTransform(bool watch) {
    if (watch) {
        ++transformWatchers_;
    } else if (transformWatchers_ > 0) {
        --transformWatchers_;
    }
}

void GameObject::ReportMoved() {
    moveDeferred_ = false;
    if (transformWatchers_ && !movedQueued_) world_->NoteMoved(*this);
}

void GameObject::SetActive(bool active) {
    if (activeSelf_ == active) return;
    activeSelf_ = active;
    if (initialized_ && !pendingDestroy_) world_->UpdateHierarchyActive(*this);
}

bool GameObject::SetParent(GameObject* newParent, bool worldPositionStays) {
    if (newParent == parent_) return true;
    for (GameObject* p = newParent; p; p = p->parent_)
        if (p == this) {
            log::Error("'{}' cannot be parented under its own descendant '{}'", Path(), newParent->Path());
            return false;
        }
    const Vec3 wp = transform_.position();
    const Quat wr = transform_.rotation();
    const Vec3 ws = transform_.lossyScale();
    if (parent_) {
        auto& sib = parent_->children_;
        sib.erase(std::find(sib.begin(), sib.end(), this));
    }
    parent_ = newParent;
    if (parent_) parent_->children_.push_back(this);
    transform_.dirty_ = false;  // force the walk below to reach every descendant
    transform_.MarkDirty();
    if (worldPositionStays) {
        transform_.SetPosition(wp);
        transform_.SetRotation(wr);
        if (parent_) {
            const Vec3 ps = parent_->transform_.lossyScale();
            transform_.SetLocalScale({ps.x != 0 ? ws.x / ps.x : ws.x, ps.y != 0 ? ws.y / ps.y : ws.y,
                                      ps.z != 0 ? ws.z / ps.z : ws.z});
        } else {
            transform_.SetLocalScale(ws);
        }
    }
    if (initialized_ && !pendingDestroy_) world_->UpdateHierarchyActive(*this);
    return true;
}

GameObject* GameObject::FindChild(std::string_view path) const {
    const GameObject* cur = this;
    while (!path.empty()) {
        const auto slash = path.find('/');
        const std::string_view part = path.substr(0, slash);
        const GameObject* next = nullptr;
        for (GameObject* c : cur->children_)
            if (c->name_ == part && !c->pendingDestroy_) {
                next = c;
                break;
            }
        if (!next) return nullptr;
        cur = next;
        if (slash == std::string_view::npos) break;
        path.remove_prefix(slash + 1);
    }
    return const_cast<GameObject*>(cur);
}

std::string GameObject::Path() const {
    if (!parent_) return name_;
    return parent_->Path() + "/" + name_;
}

Component* GameObject::GetComponentOfType(const TypeInfo& t) const {
    for (const auto& c : components_)
        if (!c->pendingDestroy_ && c->type_->IsA(t)) return c.get();
    return nullptr;
}

Component& GameObject::AddComponentOfType(const TypeInfo& t) {
    return AttachComponent(t.create(), t);
}

Component& GameObject::AttachComponent(std::unique_ptr<Component> c, const TypeInfo& type) {
    c->owner_ = this;
    c->world_ = world_;
    c->type_ = &type;
    Component& ref = *c;
    components_.push_back(std::move(c));
    if ((componentHooks_ | type.hooks) != componentHooks_) {
        componentHooks_ |= type.hooks;
        ++world_->hooksEpoch_;
    }
    world_->ComponentAdded(ref);
    return ref;
}

}  // namespace eng
