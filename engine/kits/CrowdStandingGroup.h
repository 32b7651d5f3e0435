#pragma once
// A standing (talking) group of the crowd kit: `count` people in a ring of
// `radius` around the group's place, each facing the middle. `par` holds them.
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Ref.h"

namespace engine {

class SceneObject;

class CrowdStandingGroup : public Behaviour {
public:
    std::vector<Ref<SceneObject>> people;  // person templates, taken in turn
    int count = 3;
    float radius = 0.8f;  // m
    Ref<SceneObject> par;

    void Fields(FieldVisitor& f) override;
    // Destroys the group's people (and their parent) now.
    void RemovePeople();
    // Makes the people again under a new parent (an earlier group is removed first).
    void Populate();
};

} // namespace engine
