/*
 * Turns a list of waypoints into a measured route and starts walkers on it. SpawnPeople spreads
 * distances over the route, PointAt turns each distance into a place, a next waypoint and a way,
 * and these seed the walker, which then moves by itself. Waypoints is read afresh on each call, so
 * moved points count at once.
 */
#include "engine/kits/CrowdWalkPath.h"

#include <cmath>

#include "engine/core/ComponentRegistry.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Transform.h"
#include "engine/kits/CrowdPeople.h"
#include "engine/kits/CrowdWalker.h"
#include "engine/scene/FieldVisitor.h"

namespace engine {

ENGINE_REGISTER_COMPONENT(CrowdWalkPath);

void CrowdWalkPath::Fields(FieldVisitor& f) {
    f("points", points);
    f("people", people);
    f("count", count);
    f("speed", speed);
    f("loop", loop);
    f("par", par);
}

std::vector<Vec3> CrowdWalkPath::Waypoints() const {
    std::vector<Vec3> out;
    // A non-empty list wins even if its references are all empty; the children are not used then.
    if (!points.empty()) {
        for (auto& p : points)
            if (p) out.push_back(p->position());
        return out;
    }
    for (const Transform* child : transform().children())
        // The walkers' own parent sits under the path too; it is no waypoint.
        if (!par || &child->gameObject() != par.get()) out.push_back(child->position());
    return out;
}

float CrowdWalkPath::Length() const {
    const auto w = Waypoints();
    float total = 0;
    for (size_t i = 1; i < w.size(); ++i) total += glm::length(w[i] - w[i - 1]);
    // Two points have no separate closing leg, so they are walked to and fro even with loop set.
    if (loop && w.size() > 2) total += glm::length(w.front() - w.back());
    return total;
}

Vec3 CrowdWalkPath::PointAt(float distance, int& next, int& direction) const {
    const auto w = Waypoints();
    const int n = int(w.size());
    next = 0;
    direction = 1;
    if (n == 0) return transform().position();
    if (n == 1) return w[0];
    // The legs walked in order: round the loop, or out along the path and back.
    std::vector<std::pair<int, int>> legs;
    if (loop && n > 2) {
        for (int i = 0; i < n; ++i) legs.push_back({i, (i + 1) % n});
    } else {
        // Three waypoints give the legs 0-1, 1-2, 2-1 and 1-0: one round is twice the path's
        // length.
        for (int i = 0; i + 1 < n; ++i) legs.push_back({i, i + 1});
        for (int i = n - 1; i > 0; --i) legs.push_back({i, i - 1});
    }
    float total = 0;
    for (auto [a, b] : legs) total += glm::length(w[size_t(b)] - w[size_t(a)]);
    // All waypoints coincide, and fmod by zero would give NaN.
    if (total <= 0) return w[0];
    float d = std::fmod(distance, total);
    // fmod keeps the sign of its input: -3 on a round of 20 becomes 17.
    if (d < 0) d += total;
    for (size_t k = 0; k < legs.size(); ++k) {
        const auto [a, b] = legs[k];
        const float len = glm::length(w[size_t(b)] - w[size_t(a)]);
        // Rounding may leave a sliver past the last leg: it belongs to that leg.
        if (d > len && k + 1 < legs.size()) {
            // With legs of 4 and 6, a distance of 7 leaves 3 on the second leg.
            d -= len;
            continue;
        }
        next = b;
        direction = loop && n > 2 ? 1 : (b > a ? 1 : -1);
        return len > 0 ? w[size_t(a)] + (w[size_t(b)] - w[size_t(a)]) * (std::min(d, len) / len) : w[size_t(a)];
    }
    return w[0];
}

void CrowdWalkPath::SpawnPeople() {
    crowd::DestroyNow(par);
    // Set before anything below reads the waypoints, since Waypoints leaves out the child that par
    // names.
    par = crowd::MakeParent(transform(), gameObject().name() + " walkers");
    const float length = Length();
    if (Waypoints().size() < 2) return;
    for (int i = 0; i < count; ++i) {
        int next = 0, direction = 1;
        // An open path is spread over the way out and back: 3 people on 9 m get 0, 6 and 12, the
        // last already returning, 3 m from the far end.
        const float along = count > 0 ? length * float(i) / float(count) * (loop ? 1.f : 2.f) : 0.f;
        const Vec3 at = PointAt(along, next, direction);
        const Vec3 heading = Waypoints()[size_t(next)] - at;
        SceneObject* person = crowd::MakePerson(people, i, par->transform(), at, crowd::YawOf(heading));
        auto* walker = person->GetOrAddComponent<CrowdWalker>();
        walker->path = this;
        walker->next = next;
        walker->direction = direction;
        walker->speed = speed;
    }
}

} // namespace engine
