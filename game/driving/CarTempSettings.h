#pragma once
// A developer panel that tunes the player's car's grip, steering lock and drift aid
// at run time from the numbers typed into its labels. Each handler reads its label
// and applies the value to V.car; a label that holds no number changes nothing.
#include "engine/core/Component.h"
#include "engine/core/Ref.h"

namespace ui {
class Label;
}

class CarTempSettings : public engine::Behaviour {
public:
    engine::Ref<ui::Label> FFlabel, FSlabel, RFlabel, RSlabel, stearingAngle;

    void Fields(engine::FieldVisitor& f) override;
    // Front forward grip; also adds the drift aid, and the value 1.1 removes it.
    void OnFrontForwardChange();
    // Front sideways grip below 1000; from 1000 on, the drift aid's yaw torque.
    void OnFrontSideChange();
    // Rear forward grip below 1000; from 1000 on, the drift aid's gain (value / 1000).
    void OnRearForwardChange();
    void OnRearSideChange();
    void OnStearingAngleChange();
};
