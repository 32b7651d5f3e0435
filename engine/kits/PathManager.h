#pragma once
// A path of waypoints for the spline mover: the positions of its object's children
// in their order (taken when the path wakes, unless the list was set already), and
// the smooth curve through every waypoint (Catmull-Rom), with each stretch's length.
#include <vector>

#include "engine/core/Component.h"
#include "engine/math/Vec.h"

namespace engine {

class PathManager : public Behaviour {
public:
    std::vector<Vec3> waypoints;  // world space

    void Fields(FieldVisitor& f) override;
    void Awake() override;

    void SetWaypoints(std::vector<Vec3> points);
    int Count() const { return int(waypoints.size()); }
    // Waypoint i; round the path when `loop` (else clamped to the ends).
    const Vec3& Waypoint(int i, bool loop) const;
    // Point of the stretch from waypoint `from` to its neighbour `to` = from ± 1 (not
    // wrapped: -1 is the last waypoint of a loop) at fraction u in [0, 1]: `from` at 0.
    Vec3 PointBetween(int from, int to, float u, bool loop) const;
    // Length of the stretch between waypoints i and i + 1 (the last to the first when `loop`).
    float StretchLength(int i, bool loop) const;
    // The fraction of stretch i (from waypoint i towards i + 1) at which the curve has
    // run `distance` metres: the curve's own parameter does not run at an even pace.
    float FractionAt(int i, float distance, bool loop) const;
    // Wraps an index round the path (loop) or clamps it into it.
    int Index(int i, bool loop) const;

private:
    void Measure();
    // Per stretch i -> i + 1 (the closing stretch last), the curve's length at each of
    // its sample points; with the ends joined, and not.
    std::vector<std::vector<float>> lengths_, openLengths_;
};

} // namespace engine
