#pragma once
// One walker of a crowd path: walks toward its next waypoint at its speed, facing
// where it goes, and on arrival takes the one after (round the loop, or turning
// back at the ends of an open path).
#include "engine/core/Component.h"
#include "engine/core/Ref.h"

namespace engine {

class CrowdWalkPath;

class CrowdWalker : public Behaviour {
public:
    Ref<CrowdWalkPath> path;
    int next = 0;
    int direction = 1;
    float speed = 1.3f;  // m/s

    void Fields(FieldVisitor& f) override;
    void Update() override;
};

} // namespace engine
