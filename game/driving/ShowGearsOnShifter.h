#pragma once
// A label showing the current car's gear: "R" in red for reverse, "H" in green
// for neutral, else the forward gear number in white; written only on a change.
#include "engine/core/Component.h"
#include "engine/core/Ref.h"

namespace ui {
class Label;
}
class Drivetrain;

class ShowGearsOnShifter : public engine::Behaviour {
public:
    engine::Ref<ui::Label> gearLabel;
    engine::Ref<Drivetrain> dr;
    int lastGear = 0;

    void Fields(engine::FieldVisitor& f) override;
    void Start() override;
    void Update() override;
};
