/*
 * Simulates a rope as a chain of points with Verlet integration. Each fixed step moves the inner
 * points by their last displacement plus gravity, puts the ends on their transforms, then
 * repeatedly pulls overlong segments back to their rest length. More iterations make the rope
 * stiffer.
 */
#include "engine/kits/Rope.h"

#include <algorithm>

#include "engine/core/ComponentRegistry.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/scene/FieldVisitor.h"

namespace engine {

ENGINE_REGISTER_COMPONENT(Rope);

void Rope::Fields(FieldVisitor& f) {
    f("begin", begin);
    f("end", end);
    f("segments", segments);
    f("length", length);
    f("iterations", iterations);
    f("gravity", gravity);
}

void Rope::OnEnable() { Rebuild(); }

void Rope::Rebuild() {
    // At least two points, so the division by n - 1 below is never by zero.
    const int n = std::max(segments, 1) + 1;
    const Vec3 a = begin ? begin->position() : transform().position();
    const Vec3 b = end ? end->position() : a;
    points_.resize(size_t(n));
    for (int i = 0; i < n; ++i) points_[size_t(i)] = a + (b - a) * (float(i) / float(n - 1));
    // Equal positions mean the rope starts at rest.
    previous_ = points_;
}

void Rope::FixedUpdate() {
    if (points_.size() < 2) Rebuild();
    const float dt = Time::fixedDeltaTime();
    const size_t last = points_.size() - 1;
    for (size_t i = 1; i < last; ++i) {
        const Vec3 p = points_[i];
        // The last displacement stands in for velocity, so none is stored.
        points_[i] += (p - previous_[i]) + gravity * dt * dt;
        previous_[i] = p;
    }
    if (begin) points_[0] = previous_[0] = begin->position();
    // An end without a transform stays put, as the passes below move neither end.
    if (end) points_[last] = previous_[last] = end->position();
    const float rest = length / float(last);
    for (int pass = 0; pass < iterations; ++pass) {
        for (size_t i = 0; i < last; ++i) {
            Vec3 d = points_[i + 1] - points_[i];
            const float len = glm::length(d);
            if (len <= 0) continue;
            // Only stretching is resisted: a rope may hang slack.
            if (len <= rest) continue;
            // A length of 3 against a rest of 2 gives a correction of 1, shared equally by two
            // inner points or taken whole by the one beside an end.
            const Vec3 fix = d * ((len - rest) / len);
            const bool pinA = i == 0, pinB = i + 1 == last;
            if (pinA && pinB) continue;
            if (pinA) points_[i + 1] -= fix;
            else if (pinB) points_[i] += fix;
            else {
                points_[i] += fix * 0.5f;
                points_[i + 1] -= fix * 0.5f;
            }
        }
    }
}

} // namespace engine
