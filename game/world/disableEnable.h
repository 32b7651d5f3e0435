#pragma once
// A switch for a group of objects, for scene events: all on or all off.
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Ref.h"

class disableEnable : public engine::Behaviour {
public:
    std::vector<engine::Ref<engine::SceneObject>> obj;

    void Fields(engine::FieldVisitor& f) override;
    void enableDis(bool enable);
};
