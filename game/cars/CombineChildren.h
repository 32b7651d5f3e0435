#pragma once
// Merges every mesh below its object into one mesh per material as soon as it
// exists, so a model of many parts draws with one renderer per material. The
// merged parts get their roles from their material names: the painted body (the
// material named like the object), glass, lamps ("brake", "turn", "reverse",
// "backLight"), the interior and the tyres; on a car they are handed to the car's
// component and its lamps. Each merged object is a child named "Combined mesh"
// unless its role renames it.
#include "engine/core/Component.h"

class CombineChildren : public engine::Behaviour {
public:
    bool isAddMeshCollider = false;
    bool CastShadow = true;
    bool ReceiveShadow = true;
    bool Destroy = true;  // false: the source parts stay, without their renderers
    int SetLayer = 0;     // when not 0, the layer of every merged object

    void Fields(engine::FieldVisitor& f) override;
    void Awake() override;
};
