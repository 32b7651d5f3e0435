#pragma once
// The target paths of a level scene for cars that drive themselves: path 0 the
// player's racing lane (and the followed car's route), path 1 the rival's lane.
#include <vector>

#include "engine/core/Component.h"
#include "engine/math/Vec.h"

class TargetControll : public engine::Behaviour {
public:
    std::vector<std::vector<engine::Vec3>> targets1V3;
    void Fields(engine::FieldVisitor& f) override;
    // Path `i`, or an empty one when the scene has no such path.
    const std::vector<engine::Vec3>& Path(size_t i) const;
};
