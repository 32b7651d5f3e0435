#pragma once
// A colour-grading filter on a camera object (on while the component is enabled).
#include "engine/core/Component.h"
#include "engine/scene/FieldVisitor.h"

namespace engine {

class ColorGrading : public Component {
public:
    float gain = 1.f;
    void Fields(FieldVisitor& f) override { f("gain", gain); }
};

} // namespace engine
