#pragma once
// The target paths of a level scene for cars that drive themselves: path 0 the
// player's racing lane (and the followed car's route), path 1 the rival's lane; in
// levels with traffic, the routes of the traffic cars.
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/math/Vec.h"

namespace engine {
class PathManager;
} // namespace engine

class TargetControll : public engine::Behaviour {
public:
    std::vector<std::vector<engine::Vec3>> targets1V3;
    // Waypoint paths of the scene's spline cars.
    std::vector<engine::Ref<engine::PathManager>> pathWaypoints;
    void Fields(engine::FieldVisitor& f) override;
    // Path `i`, or an empty one when the scene has no such path.
    const std::vector<engine::Vec3>& Path(size_t i) const;
};
