#pragma once
// A concert crowd of the crowd kit: `peopleCount` rows of `perRow` people standing
// `spacing` apart behind the crowd's place, all facing its forward direction.
// `par` holds them.
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Ref.h"

namespace engine {

class SceneObject;

class CrowdConcert : public Behaviour {
public:
    std::vector<Ref<SceneObject>> people;  // person templates, taken in turn
    int peopleCount = 3;
    int perRow = 5;
    float spacing = 1.f;  // m
    Ref<SceneObject> par;

    void Fields(FieldVisitor& f) override;
    // Makes the crowd again under a new parent (an earlier crowd is removed first).
    void Populate();
    // Removes the crowd's people.
    void Clear();
};

} // namespace engine
