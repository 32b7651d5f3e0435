/*
 * Works out world values by walking up the parent links, and keeps both sides of those links in
 * step. World poses are not stored: a read computes them afresh at a cost that grows with depth,
 * while a world setter converts into the parent's space and stores local values. Each change of
 * pose or parent made here ends in Touch(), which stamps the transform from one shared counter and
 * raises the watcher's flag; a write that skipped it would go unnoticed by version() and by the
 * watcher.
 */
#include "engine/core/Transform.h"

#include <algorithm>
#include <atomic>

#include "engine/core/Log.h"
#include "engine/core/SceneObject.h"

namespace engine {
namespace {
// One counter serves all transforms, so a new stamp is larger than every earlier one, whichever
// transform got it. version() depends on this.
std::atomic<uint64_t> g_transformVersion{1};
}

Transform::Transform() { Touch(); }

void Transform::Touch() {
    version_ = g_transformVersion++;
    if (changed_) *changed_ = true;
}

// The new flag is not raised here, so a watcher that needs a first read has to arrange that
// itself.
void Transform::WatchChanges(bool* flag) {
    if (changed_) *changed_ = true;
    changed_ = flag;
}

// Takes the largest stamp on the way to the root. With a child stamped 5 and its parent 3, moving
// the parent may stamp it 9, and the child's version goes from 5 to 9. Counters kept per transform
// would take the parent from 3 to 4 and leave the result at 5.
uint64_t Transform::version() const {
    uint64_t v = version_;
    for (auto* p = parent_; p; p = p->parent_) v = std::max(v, p->version_);
    return v;
}

void Transform::SetLocalPosition(const Vec3& p) {
    localPosition_ = p;
    Touch();
}
void Transform::SetLocalRotation(const Quat& q) {
    // rotation() multiplies these quaternions up the chain without normalizing, so each stored one
    // has to be of unit length.
    localRotation_ = glm::normalize(q);
    Touch();
}
void Transform::SetLocalScale(const Vec3& s) {
    localScale_ = s;
    Touch();
}

Mat4 Transform::localToWorldMatrix() const {
    // Applies right to left: scale, then rotation, then translation, the same order as
    // TransformPoint().
    Mat4 local = glm::translate(Mat4(1.f), localPosition_) * glm::mat4_cast(localRotation_) *
                 glm::scale(Mat4(1.f), localScale_);
    return parent_ ? parent_->localToWorldMatrix() * local : local;
}

Mat4 Transform::worldToLocalMatrix() const { return glm::inverse(localToWorldMatrix()); }

Vec3 Transform::position() const {
    if (!parent_) return localPosition_;
    return parent_->TransformPoint(localPosition_);
}

Quat Transform::rotation() const {
    Quat q = localRotation_;
    for (auto* p = parent_; p; p = p->parent_) q = p->localRotation_ * q;
    return q;
}

// Multiplies scales axis by axis and ignores the rotations between levels, so it is only
// approximate for a rotated child of an unevenly scaled parent.
Vec3 Transform::lossyScale() const {
    Vec3 s = localScale_;
    for (auto* p = parent_; p; p = p->parent_) s *= p->localScale_;
    return s;
}

void Transform::SetPosition(const Vec3& p) {
    localPosition_ = parent_ ? parent_->InverseTransformPoint(p) : p;
    Touch();
}

void Transform::SetRotation(const Quat& q) {
    localRotation_ = glm::normalize(parent_ ? glm::inverse(parent_->rotation()) * q : q);
    Touch();
}

void Transform::SetPositionAndRotation(const Vec3& p, const Quat& q) {
    SetPosition(p);
    SetRotation(q);
}

Vec3 Transform::TransformPoint(const Vec3& local) const {
    Vec3 p = localPosition_ + localRotation_ * (localScale_ * local);
    return parent_ ? parent_->TransformPoint(p) : p;
}

// Undoes the ancestors first, then this transform's steps in reverse order. For a root at x = 1
// with scale 2 and no rotation, world x = 5 gives (5 - 1) / 2 = 2, and TransformPoint() takes 2
// back to 5.
Vec3 Transform::InverseTransformPoint(const Vec3& world) const {
    Vec3 p = parent_ ? parent_->InverseTransformPoint(world) : world;
    p = glm::inverse(localRotation_) * (p - localPosition_);
    // An axis scaled to zero has no inverse; it yields 0 rather than an infinity or NaN that would
    // spread into stored positions.
    auto safeDiv = [](float a, float b) { return b == 0.f ? 0.f : a / b; };
    return {safeDiv(p.x, localScale_.x), safeDiv(p.y, localScale_.y), safeDiv(p.z, localScale_.z)};
}

Vec3 Transform::TransformVector(const Vec3& local) const {
    Vec3 v = localRotation_ * (localScale_ * local);
    return parent_ ? parent_->TransformVector(v) : v;
}

Vec3 Transform::InverseTransformVector(const Vec3& world) const {
    Vec3 v = parent_ ? parent_->InverseTransformVector(world) : world;
    v = glm::inverse(localRotation_) * v;
    auto safeDiv = [](float a, float b) { return b == 0.f ? 0.f : a / b; };
    return {safeDiv(v.x, localScale_.x), safeDiv(v.y, localScale_.y), safeDiv(v.z, localScale_.z)};
}

void Transform::Translate(const Vec3& delta, bool worldSpace) {
    // In local space the delta is rotated but not scaled, so its length is in world units either
    // way.
    if (worldSpace) SetPosition(position() + delta);
    else SetPosition(position() + rotation() * delta);
}

void Transform::Rotate(const Vec3& euler, bool worldSpace) {
    const Quat r = QuatFromEuler(euler);
    // Multiplying on the left turns about the world axes, on the right about the transform's own
    // axes.
    if (worldSpace) SetRotation(r * rotation());
    else SetLocalRotation(localRotation_ * r);
}

void Transform::RotateAround(const Vec3& point, const Vec3& axis, float angle) {
    const Quat r = AngleAxis(angle, axis);
    SetPosition(point + r * (position() - point));
    SetRotation(r * rotation());
}

void Transform::LookAt(const Vec3& target, const Vec3& up) {
    const Vec3 dir = target - position();
    // A target at the transform's own position gives no direction, so the rotation stays as it is.
    if (glm::length(dir) <= 1e-9f) return;
    SetRotation(LookRotation(dir, up));
}

void Transform::SetParent(Transform* newParent, bool worldPositionStays) {
    if (newParent == parent_) return;
    // The walk starts at the new parent itself, so parenting a transform to itself is refused too.
    // A cycle would make every walk up the parents endless.
    for (auto* p = newParent; p; p = p->parent_) {
        if (p == this) {
            Log::Error("cannot make \"", gameObject().name(), "\" a child of its own descendant");
            return;
        }
    }
    // The active state and world pose depend on the old parent, so they are read before the links
    // change.
    const bool wasActive = gameObject().activeInHierarchy();
    const Vec3 wp = position();
    const Quat wr = rotation();
    const Vec3 ws = lossyScale();
    if (parent_) std::erase(parent_->children_, this);
    parent_ = newParent;
    if (parent_) parent_->children_.push_back(this);
    if (worldPositionStays) {
        localPosition_ = parent_ ? parent_->InverseTransformPoint(wp) : wp;
        localRotation_ = glm::normalize(parent_ ? glm::inverse(parent_->rotation()) * wr : wr);
        if (parent_) {
            const Vec3 ps = parent_->lossyScale();
            auto safeDiv = [](float a, float b) { return b == 0.f ? 0.f : a / b; };
            // A world scale of 6 under a parent of scale 2 becomes a local scale of 3.
            localScale_ = {safeDiv(ws.x, ps.x), safeDiv(ws.y, ps.y), safeDiv(ws.z, ps.z)};
        } else {
            localScale_ = ws;
        }
    }
    Touch();
    gameObject().OnParentChanged(wasActive);
}

Transform* Transform::GetChild(int index) const {
    if (index < 0 || index >= int(children_.size())) {
        Log::Error("child index ", index, " out of range on \"", gameObject().name(), "\"");
        return nullptr;
    }
    return children_[index];
}

int Transform::GetSiblingIndex() const {
    if (!parent_) return 0;
    auto it = std::find(parent_->children_.begin(), parent_->children_.end(), this);
    return int(it - parent_->children_.begin());
}

// The index counts positions after this transform has been taken out: moving a to 1 in a, b, c
// gives b, a, c. Out-of-range values go to the nearest end. Touch() is not called, as the pose
// stays the same.
void Transform::SetSiblingIndex(int index) {
    if (!parent_) return;
    auto& c = parent_->children_;
    std::erase(c, this);
    index = std::clamp(index, 0, int(c.size()));
    c.insert(c.begin() + index, this);
}

Transform* Transform::root() {
    Transform* t = this;
    while (t->parent_) t = t->parent_;
    return t;
}

bool Transform::IsChildOf(const Transform& other) const {
    for (const Transform* t = this; t; t = t->parent_)
        if (t == &other) return true;
    return false;
}

// Takes the first matching child at each level and does not go back to try a later sibling of the
// same name. An empty path returns this transform.
Transform* Transform::Find(std::string_view path) const {
    const Transform* cur = this;
    while (!path.empty()) {
        const size_t slash = path.find('/');
        const std::string_view part = path.substr(0, slash);
        const Transform* next = nullptr;
        for (auto* c : cur->children_) {
            if (!c->gameObject().isDestroying() && c->gameObject().name() == part) {
                next = c;
                break;
            }
        }
        if (!next) return nullptr;
        cur = next;
        if (slash == std::string_view::npos) break;
        path.remove_prefix(slash + 1);
    }
    return const_cast<Transform*>(cur);
}

Transform* Transform::FindDeep(std::string_view name) const {
    for (auto* c : children_) {
        // A child being destroyed is not returned, but its own children are still searched below.
        if (c->gameObject().name() == name && !c->gameObject().isDestroying()) return c;
        if (auto* d = c->FindDeep(name)) return d;
    }
    return nullptr;
}

std::string Transform::Path() const {
    std::string p = gameObject().name();
    for (auto* t = parent_; t; t = t->parent_) p = t->gameObject().name() + "/" + p;
    return p;
}

} // namespace engine
