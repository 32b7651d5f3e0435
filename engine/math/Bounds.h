/*
 * Stores a box as centre and half size, and derives its corners on demand for the containment,
 * overlap and growing operations. Extents are expected to be non-negative.
 */
#pragma once
// An axis-aligned box: mesh bounds, collider bounds, combined bounds.
#include "engine/math/Vec.h"

namespace engine {

// The default is a point at the origin, which Encapsulate would keep inside; start from FromPoint
// to gather a set of points.
struct Bounds {
    Vec3 center{0, 0, 0};
    Vec3 extents{0, 0, 0};

    Vec3 min() const { return center - extents; }
    Vec3 max() const { return center + extents; }
    Vec3 size() const { return extents * 2.f; }
    bool Contains(const Vec3& p) const {
        const Vec3 lo = min(), hi = max();
        return p.x >= lo.x && p.y >= lo.y && p.z >= lo.z && p.x <= hi.x && p.y <= hi.y && p.z <= hi.z;
    }
    // Boxes that only touch count as intersecting.
    bool Intersects(const Bounds& o) const {
        const Vec3 a = min(), b = max(), c = o.min(), d = o.max();
        return a.x <= d.x && b.x >= c.x && a.y <= d.y && b.y >= c.y && a.z <= d.z && b.z >= c.z;
    }
    // Grows the box to hold `p`.
    void Encapsulate(const Vec3& p) { *this = FromMinMax(glm::min(min(), p), glm::max(max(), p)); }
    // Needs lo <= hi on each axis: 2 and 6 give centre 4, extent 2.
    static Bounds FromMinMax(const Vec3& lo, const Vec3& hi) { return {(lo + hi) * 0.5f, (hi - lo) * 0.5f}; }
    static Bounds FromPoint(const Vec3& p) { return {p, Vec3(0)}; }
};

} // namespace engine
