/*
 * Evaluates a smooth curve through the waypoints and measures it, so that a mover can run at an
 * even pace. Awake or SetWaypoints fixes the list and calls Measure, which stores running lengths
 * for each stretch; StretchLength and FractionAt only read those tables. A mover turns a distance
 * into a fraction with FractionAt and passes it to PointBetween.
 */
#include "engine/kits/PathManager.h"

#include <algorithm>

#include "engine/core/ComponentRegistry.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Transform.h"
#include "engine/scene/FieldVisitor.h"

namespace engine {

ENGINE_REGISTER_COMPONENT(PathManager);

namespace {

constexpr int kSamples = 16;  // chords per stretch when measuring it

// Gives p1 at t = 0 and p2 at t = 1; p0 and p3 only shape the slopes there, (p2 - p0) / 2 and (p3
// - p1) / 2.
Vec3 CatmullRom(const Vec3& p0, const Vec3& p1, const Vec3& p2, const Vec3& p3, float t) {
    const float t2 = t * t, t3 = t2 * t;
    return 0.5f * ((2.f * p1) + (-p0 + p2) * t + (2.f * p0 - 5.f * p1 + 4.f * p2 - p3) * t2 +
                   (-p0 + 3.f * p1 - 3.f * p2 + p3) * t3);
}

} // namespace

void PathManager::Fields(FieldVisitor& f) { f("waypoints", waypoints); }

void PathManager::Awake() {
    if (waypoints.empty())
        for (Transform* child : transform().children()) waypoints.push_back(child->position());
    Measure();
}

// Keeps the measured lengths in step with the list; writing to the public field alone does not.
void PathManager::SetWaypoints(std::vector<Vec3> points) {
    waypoints = std::move(points);
    Measure();
}

int PathManager::Index(int i, bool loop) const {
    const int n = Count();
    if (n == 0) return 0;
    // % keeps the sign, hence the second step: -1 of 5 gives 4.
    if (loop) return ((i % n) + n) % n;
    return std::clamp(i, 0, n - 1);
}

// Needs at least one waypoint: for an empty path Index gives 0, which is out of range.
const Vec3& PathManager::Waypoint(int i, bool loop) const { return waypoints[size_t(Index(i, loop))]; }

Vec3 PathManager::PointBetween(int from, int to, float u, bool loop) const {
    if (waypoints.empty()) return Vec3(0);
    // The curve is drawn along increasing indices; the other way is the same curve backwards.
    int a = from, b = to;
    if (to == from - 1) {
        // Going from 3 to 2 at u = 0.25 is the curve from 2 to 3 at 0.75.
        a = to;
        b = from;
        u = 1.f - u;
    }
    // On an open path the clamped index repeats the end waypoint as its own outer neighbour.
    return CatmullRom(Waypoint(a - 1, loop), Waypoint(a, loop), Waypoint(b, loop), Waypoint(b + 1, loop),
                      std::clamp(u, 0.f, 1.f));
}

namespace {
const std::vector<float>* Samples(const std::vector<std::vector<float>>& all, int i, bool loop, int n) {
    if (all.empty()) return nullptr;
    const int k = loop ? ((i % n) + n) % n : std::clamp(i, 0, int(all.size()) - 1);
    return &all[size_t(k)];
}
} // namespace

float PathManager::StretchLength(int i, bool loop) const {
    const auto* s = Samples(loop ? lengths_ : openLengths_, i, loop, Count());
    return s ? s->back() : 0.f;
}

float PathManager::FractionAt(int i, float distance, bool loop) const {
    const auto* s = Samples(loop ? lengths_ : openLengths_, i, loop, Count());
    if (!s || s->back() <= 0) return 0.f;
    if (distance <= 0) return 0.f;
    if (distance >= s->back()) return 1.f;
    // The first sample beyond the distance. The checks above keep k between 1 and kSamples, so k -
    // 1 is valid.
    const auto it = std::upper_bound(s->begin(), s->end(), distance);
    const int k = int(it - s->begin());  // distance lies between samples k - 1 and k
    const float a = (*s)[size_t(k - 1)], b = (*s)[size_t(k)];
    // With samples 0, 1 and 3, a distance of 2 gives k = 2 and part 0.5, so 1.5 / 16.
    const float part = b > a ? (distance - a) / (b - a) : 0.f;
    return (float(k - 1) + part) / kSamples;
}

void PathManager::Measure() {
    lengths_.clear();
    openLengths_.clear();
    const int n = Count();
    // The tables stay empty, and lengths and fractions then read as 0.
    if (n < 2) return;
    auto measure = [&](int i, bool loop) {
        std::vector<float> len{0.f};
        Vec3 last = PointBetween(i, i + 1, 0.f, loop);
        for (int s = 1; s <= kSamples; ++s) {
            const Vec3 p = PointBetween(i, i + 1, float(s) / kSamples, loop);
            len.push_back(len.back() + glm::length(p - last));
            last = p;
        }
        return len;
    };
    // Both sets are needed: joining the ends changes the outer neighbours, and so the curve, of
    // the end stretches.
    for (int i = 0; i < n; ++i) lengths_.push_back(measure(i, true));
    for (int i = 0; i + 1 < n; ++i) openLengths_.push_back(measure(i, false));
}

} // namespace engine
