#pragma once
// The arcade handling aid the player can switch on and off.
#include "game/driving/Modifier.h"

class Arcader final : public Modifier {
public:
    void FixedUpdate() override;
    void COGHelper(float& COGYShift, float absLateralSlip, float strength) override;
    void TorqueHelper(float& torque, float absLateralSlip, float lateralSlip, float strength) override;
    void GripHelper(float& gripSlip, float& gripVelo, float absLateralSlip, float strength) override;
    void ResetParameters() override;
};
