#pragma once
// A hanging rope between two anchor transforms, simulated as a chain of verlet
// points under gravity with fixed segment lengths (position-based constraints).
// The ends follow the anchors each step; `Rebuild` lays the chain out straight
// between them again (after the anchors jumped to a new place).
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/math/Vec.h"

namespace engine {

class Transform;

class Rope : public Behaviour {
public:
    Ref<Transform> begin, end;
    int segments = 12;
    float length = 3.f;       // m, rest length of the whole rope
    int iterations = 8;       // constraint passes per step
    Vec3 gravity{0, -9.81f, 0};

    void Fields(FieldVisitor& f) override;
    void OnEnable() override;
    void FixedUpdate() override;

    void Rebuild();
    const std::vector<Vec3>& points() const { return points_; }

private:
    std::vector<Vec3> points_, previous_;
};

} // namespace engine
