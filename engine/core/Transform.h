#pragma once
// Position, rotation and scale of a scene object, local to its parent, and the
// object's place in the hierarchy (parent, ordered children).
#include <string_view>
#include <vector>

#include "engine/core/Component.h"
#include "engine/math/Vec.h"

namespace engine {

class Transform : public Component {
public:
    Transform();

    // Local pose.
    const Vec3& localPosition() const { return localPosition_; }
    const Quat& localRotation() const { return localRotation_; }
    const Vec3& localScale() const { return localScale_; }
    void SetLocalPosition(const Vec3& p);
    void SetLocalRotation(const Quat& q);
    void SetLocalScale(const Vec3& s);
    Vec3 localEulerAngles() const { return EulerFromQuat(localRotation_); }
    void SetLocalEulerAngles(const Vec3& e) { SetLocalRotation(QuatFromEuler(e)); }

    // World pose.
    Vec3 position() const;
    Quat rotation() const;
    Vec3 lossyScale() const;
    void SetPosition(const Vec3& p);
    void SetRotation(const Quat& q);
    Vec3 eulerAngles() const { return EulerFromQuat(rotation()); }
    void SetEulerAngles(const Vec3& e) { SetRotation(QuatFromEuler(e)); }
    void SetPositionAndRotation(const Vec3& p, const Quat& q);

    Vec3 forward() const { return rotation() * vec::Forward; }
    Vec3 right() const { return rotation() * vec::Right; }
    Vec3 up() const { return rotation() * vec::Up; }

    Mat4 localToWorldMatrix() const;
    Mat4 worldToLocalMatrix() const;
    Vec3 TransformPoint(const Vec3& local) const;
    Vec3 InverseTransformPoint(const Vec3& world) const;
    Vec3 TransformDirection(const Vec3& local) const { return rotation() * local; }
    Vec3 InverseTransformDirection(const Vec3& world) const { return glm::inverse(rotation()) * world; }
    Vec3 TransformVector(const Vec3& local) const;
    Vec3 InverseTransformVector(const Vec3& world) const;

    void Translate(const Vec3& delta, bool worldSpace = false);
    void Rotate(const Vec3& eulerDegrees, bool worldSpace = false);
    void RotateAround(const Vec3& point, const Vec3& axis, float angleDegrees);
    void LookAt(const Vec3& worldPoint, const Vec3& up = vec::Up);
    void LookAt(const Transform& target, const Vec3& up = vec::Up) { LookAt(target.position(), up); }

    // Hierarchy.
    Transform* parent() const { return parent_; }
    // Re-parents; keeps the world pose when `worldPositionStays`. Null makes it a root.
    void SetParent(Transform* parent, bool worldPositionStays = true);
    int childCount() const { return int(children_.size()); }
    Transform* GetChild(int index) const;
    const std::vector<Transform*>& children() const { return children_; }
    int GetSiblingIndex() const;
    void SetSiblingIndex(int index);
    Transform* root();
    bool IsChildOf(const Transform& other) const;
    // A direct child by name, or a path of names "a/b/c" below this transform.
    Transform* Find(std::string_view path) const;
    // First descendant with this name, depth first (this one excluded).
    Transform* FindDeep(std::string_view name) const;
    // Path of names from the scene root, "a/b/c".
    std::string Path() const;

    // Bumped on every change of this transform or an ancestor's; lets physics
    // tell whether game code moved an object.
    uint64_t version() const;

    // Lets one owner learn that this transform changed without reading it (a cache
    // line fewer for each check): from WatchChanges(flag) on, every change of its local
    // pose or its parent sets *flag; an ancestor's change does not. The owner clears
    // the flag after its own changes. One watcher at a time: a new one, or null, ends
    // the last one's watch and sets its flag, so that it cannot miss a change. The
    // owner ends its watch before it goes away.
    void WatchChanges(bool* flag);
    const bool* changeFlag() const { return changed_; }

private:
    friend class SceneObject;
    friend class Engine;
    void Touch();
    // What a walk up the parents reads of each ancestor (world pose, version()) and what
    // a change writes, side by side in 64 bytes: one cache line a transform.
    Transform* parent_ = nullptr;
    uint64_t version_ = 0;
    Quat localRotation_{1, 0, 0, 0};
    Vec3 localPosition_{0, 0, 0};
    Vec3 localScale_{1, 1, 1};
    bool* changed_ = nullptr;  // the watcher's flag, set on each change, if one watches
    std::vector<Transform*> children_;
};

} // namespace engine
