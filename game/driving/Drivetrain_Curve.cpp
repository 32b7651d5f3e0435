// The engine's torque curve, friction, power and the values derived from them.
#include <algorithm>
#include <cmath>

#include "game/driving/Drivetrain.h"

namespace {
constexpr float kPi = 3.14159265358979f;
}

float Drivetrain::CalcEngineTorque(float factor, float rpm) const {
    float result;
    if (engineTorqueFromFile && torqueRPMValuesLen > 0 && !torqueRPMValues.empty()) {
        // Linear interpolation in the (rpm, torque) table around rpm.
        const int n = std::min<int>(torqueRPMValuesLen, int(torqueRPMValues.size()));
        int i = 0;
        while (i < n && torqueRPMValues[i].x <= rpm) ++i;
        if (i == 0) result = torqueRPMValues[0].y;
        else if (i >= n) result = torqueRPMValues[n - 1].y;
        else {
            const engine::Vec2 lo = torqueRPMValues[i - 1], hi = torqueRPMValues[i];
            const float span = hi.x - lo.x;
            result = span > 0 ? lo.y + (hi.y - lo.y) * (rpm - lo.x) / span : hi.y;
        }
        return result * factor;
    }
    const float rT = maxTorqueRPM, rP = maxPowerRPM, T = maxTorque;
    if (rpm < 0) return 0;
    if (extendTorqueRpm != 0 && rT - extendTorqueRpm < rpm && rpm < rT + extendTorqueRpm) return T * factor;
    if (rpm >= rT) {
        const float Pw = maxPower * CV2KW * 1000.f;
        // With the curve not yet built (no rated-power speed) or the two rpm
        // figures equal, the falling branch has no finite shape: the rated-power
        // term is left out and the torque falls from its peak at once.
        const float powerTorque = maxPowerAngVel > 0 ? Pw / maxPowerAngVel : 0.f;
        const float span = rP - rT;
        const float k = span > 0 ? (rpm - rT) / span : (rpm > rT ? 1.f : 0.f);
        result = T - (T - powerTorque) * k * k;
        if (result <= 0) result = 0;
    } else {
        const float x = rT > 0 ? rpm / rT - 1.f : 0.f;
        result = T * (1.f - x * x);
    }
    if (result < 0) result = 0;
    return result * factor;
}

float Drivetrain::CalcEngineFrictionTorque(float factor, float rpm) const {
    const float f = rpm >= minRPM ? 0.1f : (minRPM > 0 ? 1.f - 0.9f * rpm / minRPM : 0.1f);
    const float share = maxRPM > 0 ? rpm / maxRPM : 0.f;
    return maxPowerEngineTorque * factor * engineFrictionFactor * (f + (1.f - f) * share);
}

float Drivetrain::CalcEnginePower(float rpm, bool total, float factor) const {
    const float t = CalcEngineTorque(factor, rpm) - (total ? CalcEngineFrictionTorque(factor, rpm) : 0.f);
    return KW2CV * t * rpm * kPi / 30.f * 0.001f;
}

namespace {
// Walks rpm from `from` to `to` in steps of 1 and keeps, in `value` and `at`, the
// upper end of the last step over which `f` rises.
template <class F> void LastRisingStep(float from, float to, F f, float& value, float& at) {
    for (int r = int(from); r < int(to); ++r) {
        const float now = f(float(r)), next = f(float(r + 1));
        if (next > now) {
            value = next;
            at = float(r + 1);
        }
    }
}
} // namespace

void Drivetrain::CalcEngineMaxPower(float pm, bool setMaxPower) {
    LastRisingStep(minRPM, maxRPM, [&](float r) { return CalcEnginePower(r, true, pm); }, maxNetPower, maxNetPowerRPM);
    if (!setMaxPower) return;
    // Moved only after the walk: the walk itself reads the curve they shape.
    float power = maxPower, at = maxPowerRPM;
    LastRisingStep(minRPM, maxRPM, [&](float r) { return CalcEnginePower(r, false, pm); }, power, at);
    maxPowerRPM = at;
    maxPower = power;
}

void Drivetrain::CalcengineMaxTorque(float pm, bool setMaxTorque) {
    LastRisingStep(
        minRPM, maxRPM, [&](float r) { return CalcEngineTorque(pm, r) - CalcEngineFrictionTorque(pm, r); },
        maxNetTorque, maxNetTorqueRPM);
    if (!setMaxTorque) return;
    float torque = maxTorque, at = maxTorqueRPM;
    LastRisingStep(minRPM, maxRPM, [&](float r) { return CalcEngineTorque(pm, r); }, torque, at);
    maxTorqueRPM = at;
    maxTorque = torque;
}

void Drivetrain::CalcValues(float externalFactor, bool setMaxPower) {
    maxPowerAngVel = maxPowerRPM * kPi / 30.f;
    maxPowerKW = maxPower * CV2KW * externalFactor;
    maxPowerDriveShaft = maxPower * externalFactor;
    // Cubic power polynomial through the rated point (kept for the record).
    if (maxPowerAngVel > 0) {
        const float pw = maxPowerKW * 1000.f;
        P1 = pw / maxPowerAngVel;
        P2 = pw / (maxPowerAngVel * maxPowerAngVel);
        P3 = -pw / (maxPowerAngVel * maxPowerAngVel * maxPowerAngVel);
    }
    maxPowerEngineTorque = CalcEngineTorque(1, maxPowerRPM);
    CalcengineMaxTorque(1, setMaxPower);
    CalcEngineMaxPower(1, setMaxPower);
    originalMaxPower = maxPower;
    curveFactor = externalFactor;
}

void Drivetrain::CalcIdleThrottle() {
    const float fr = powerMultiplier * maxPowerEngineTorque * engineFrictionFactor *
                     (0.9f * (maxRPM > 0 ? minRPM / maxRPM : 0.f) + 0.1f);
    const float Ti = CalcEngineTorque(powerMultiplier, minRPM);
    idleNetTorque = Ti - fr;
    idlethrottle = 0;
    float t = 0;
    if (fr > 0) {
        for (int i = 0; i < 10000; ++i) {
            const float candidate = float(i) * 0.0001f;
            if (Ti * candidate >= fr) {
                t = candidate;
                break;
            }
        }
    }
    idlethrottle = t;
    idlethrottleMinRPMDown = t;
}

void Drivetrain::CalcClutchTorque() {
    clutchMaxTorque = 2500;
    if (clutch) clutch->maxTorque = 2500;
}
