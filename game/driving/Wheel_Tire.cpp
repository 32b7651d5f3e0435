// The wheel's tyre: stiffness from size and pressure, the peak-slip tables and the
// combined-slip force model.
#include <algorithm>
#include <cmath>
#include <limits>

#include "engine/core/Time.h"
#include "engine/math/Mathf.h"
#include "game/driving/CarDynamics.h"
#include "game/driving/Wheel.h"

namespace {
constexpr float kRad2Deg = 57.2958f;
} // namespace

void Wheel::SetTireStiffness() {
    radialDampingRatio = 0.6f;
    // A wheel not yet started has no rim radius; the tyre is sized when it starts.
    if (rimRadius <= 0 || sidewallHeight <= 0) return;
    verticalTireStiffness = (radius / rimRadius) * 0.25f * width * pressure * 1000.f / sidewallHeight;
    criticalDamping = 2.f * std::sqrt(std::max(mass * verticalTireStiffness, 0.f));
    tireDampingRate = 0.6f * criticalDamping;
    if (pressure != 0) {
        lateralTireStiffness = width * 4.f * (pressure + 0.24f * optimalPressure) *
                               (1.f - (sidewallHeight / radius) * (radius / width)) * 1000.f;
        longitudinalTireStiffness = 4.f * lateralTireStiffness;
        if (lateralTireStiffness > 0 && lateralTireStiffness < 20000) {
            lateralTireStiffness = 20000;
            longitudinalTireStiffness = 80000;
        }
    } else {
        lateralTireStiffness = 0;
        longitudinalTireStiffness = 0;
    }
}

float Wheel::CalcLongitudinalForce(float Fz, float s) {
    const TireParameters::Longitudinal& b = this->b.values();  // one read of the set's place
    const float C = b[0];
    const float D = forwardGripFactor * m_gripMaterial * (b[1] * Fz * Fz + b[2] * Fz);
    maxFy = D;
    const float BCD = (b[3] * Fz * Fz + b[4] * Fz) * std::exp(-b[5] * Fz);
    relaxLong = (pressureModel() && longitudinalTireStiffness != 0) ? BCD / longitudinalTireStiffness : 0.f;
    // No grip (or no load) carries no force; the shape factor would divide by zero.
    if (C * D == 0) return 0;
    const float B = BCD / (C * D);
    const float x = B * 100.f * s;
    const float E = b[6] * Fz * Fz + b[7] * Fz + b[8];
    return D * std::sin(C * PseudoAtan(x - E * (x - PseudoAtan(x))));
}

float Wheel::CalcLateralForce(float Fz, float slipAngleDeg, float inclinationDeg) {
    const TireParameters::Lateral& a = this->a.values();  // one read of the set's place
    const float C = a[0];
    const float D = sidewaysGripFactor * m_gripMaterial * (a[1] * Fz * Fz + a[2] * Fz);
    maxFx = D;
    const float BCD = a[3] * std::sin(2.f * PseudoAtan(a[4] != 0 ? Fz / a[4] : 0.f)) * (1.f - a[5] * std::fabs(inclinationDeg));
    relaxLat = (pressureModel() && lateralTireStiffness != 0) ? BCD / lateralTireStiffness : 0.f;
    const float Sv = a[12] * Fz - a[11] * Fz * std::fabs(engine::mathf::Clamp01(100.f * absRoadVelo) * inclinationDeg) + a[13];
    if (C * D == 0) return 0;
    const float B = BCD / (C * D);
    const float x = B * slipAngleDeg;
    const float E = a[6] * Fz + a[7];
    return D * std::sin(C * PseudoAtan(x - E * (x - PseudoAtan(x)))) + Sv;
}

float Wheel::CalcAligningForce(float Fz, float slipAngleDeg, float inclinationDeg) {
    // The aligning moment only feeds force feedback, which the game has off.
    return 0;
}

void Wheel::FindIdealSlipRatioIdealSlipAngle(float load, int i, int iterations) {
    // Longitudinal: slip ratios -2..2; lateral: slip angles -20..20 degrees, camber 0.
    float bestForce = -std::numeric_limits<float>::infinity();
    float bestSlip = 0;
    for (int k = 0; k <= iterations; ++k) {
        const float s = -2.f + 4.f * float(k) / float(iterations);
        const float f = CalcLongitudinalForce(load, s);
        if (f > bestForce) {
            bestForce = f;
            bestSlip = s;
        }
    }
    slipRatio_hat[i] = bestSlip;
    bestForce = -std::numeric_limits<float>::infinity();
    bestSlip = 0;
    for (int k = 0; k <= iterations; ++k) {
        const float alpha = -20.f + 40.f * float(k) / float(iterations);
        const float f = CalcLateralForce(load, alpha, 0);
        if (f > bestForce) {
            bestForce = f;
            bestSlip = alpha;
        }
    }
    slipAngle_hat[i] = bestSlip;
    ++tablesVersion_;  // the look-up's kept entries are stale
}

void Wheel::CalculateIdealSlipRatioIdealSlipAngle(int tablesize) {
    slipRatio_hat.assign(size_t(std::max(tablesize, 0)), 0.f);
    slipAngle_hat.assign(size_t(std::max(tablesize, 0)), 0.f);
    for (int i = 0; i < tablesize; ++i) FindIdealSlipRatioIdealSlipAngle(float(i + 1) * 0.5f, i, 400);
}

void Wheel::LookupIdealSlipRatioIdealSlipAngle(float load) {
    const int size = int(slipRatio_hat.size());
    if (size == 0) return;
    // The table entries i and j, from the span kept since the last look-up while
    // the load stays between the same entries and the tables are unchanged.
    auto span = [this](int i, int j) -> const PeakSlipSpan& {
        PeakSlipSpan& e = peakSpan_;
        if (e.i != i || e.j != j || e.tables != tablesVersion_)
            e = {i, j, tablesVersion_, slipRatio_hat[i], slipRatio_hat[j], slipAngle_hat[i], slipAngle_hat[j]};
        return e;
    };
    if (load < 0.5f) {
        const PeakSlipSpan& e = span(0, 0);
        idealSlipRatio = e.ratio0;
        idealSlipAngle = e.angle0;
    } else if (load >= 0.5f * float(size)) {
        const PeakSlipSpan& e = span(size - 1, size - 1);
        idealSlipRatio = e.ratio0;
        idealSlipAngle = e.angle0;
    } else {
        const int i = std::min(std::max(int(2.f * load) - 1, 0), size - 1);
        const int j = std::min(i + 1, size - 1);
        const float w = 2.f * (load - float(i + 1) * 0.5f);
        const PeakSlipSpan& e = span(i, j);
        idealSlipRatio = e.ratio0 + (e.ratio1 - e.ratio0) * w;
        idealSlipAngle = e.angle0 + (e.angle1 - e.angle0) * w;
    }
}

engine::Vec3 Wheel::CalcForces(float FzNewton) { return CalcForces(FzNewton, StepValues()); }

engine::Vec3 Wheel::CalcForces(float FzNewton, const Step& s) {
    const float dt = s.dt;
    const float inv = s.invScalar;
    // Load in kN, held at 20 kN; above it the grip grows instead, up to twice.
    float Fz = FzNewton * 0.001f;
    float loadFactor = 1;
    if (Fz > 20) [[unlikely]] {
        loadFactor = engine::mathf::Clamp(Fz / 20.f, 1.f, 2.f);
        Fz = 20;
    }
    if (!slipRatio_hat.empty()) LookupIdealSlipRatioIdealSlipAngle(Fz);
    // Tread speed and road speed.
    wheelTireVelo = angularVelocity * radiusLoaded;
    absRoadVelo = std::fabs(wheelRoadVelo);
    // Relaxation lengths.
    const float speedFactor = std::max(0.02f * velo, 1.f);
    B_ = std::max(100.f * relaxLong, 0.35f * inv) * speedFactor;
    b_ = std::max(100.f * relaxLat, 0.5f * inv) * speedFactor;
    const float vmax = std::max(absRoadVelo, dampAbsRoadVelo);
    // Slip ratio.
    differentialSlipRatio += ((wheelTireVelo - wheelRoadVelo) - vmax * differentialSlipRatio) / B_ * dt;
    slipRatio = engine::mathf::Clamp(differentialSlipRatio, -1.5f, 1.5f);
    // Slip angle; the rear tyres answer small angles more firmly by the balance factor.
    tanSlipAngle += (wheelRoadVeloLat - vmax * tanSlipAngle) / b_ * dt;
    float k = 1;
    const bool rear = wheelPos == WheelPos::REAR_LEFT || wheelPos == WheelPos::REAR_RIGHT;
    const float halfIdeal = idealSlipAngle * 0.5f;
    if (rear && halfIdeal > 0 && std::fabs(slipAngle) < halfIdeal) {
        const float f = s.dynamics ? s.dynamics->factor : 1.f;
        const float abs = std::fabs(slipAngle);
        k = ((abs - abs * f) + halfIdeal * f) / halfIdeal;
    }
    slipAngle = k != 0 ? engine::mathf::Clamp(PseudoAtan(tanSlipAngle) * -kRad2Deg / k, -90.f, 90.f) : 0.f;
    // Slip against the peak; a tyre without peak values yet counts as not slipping.
    longitudinalSlip = idealSlipRatio != 0 ? slipRatio / idealSlipRatio : 0.f;
    lateralSlip = idealSlipAngle != 0 ? slipAngle / idealSlipAngle : 0.f;
    const float rho = std::max(std::sqrt(longitudinalSlip * longitudinalSlip + lateralSlip * lateralSlip), 0.0001f);
    const float invRho = 1.f / rho;
    // Grip.
    m_gripMaterial = loadFactor * (gripMaterial + gripSlip + gripVelo) * gripPressure;
    // Combined forces.
    Fx = (longitudinalSlip * invRho) * CalcLongitudinalForce(Fz, rho * idealSlipRatio);
    Fy = (lateralSlip * invRho) * CalcLateralForce(Fz, rho * idealSlipAngle, inclination);
    if (!std::isfinite(Fx)) [[unlikely]] Fx = 0;
    if (!std::isfinite(Fy)) [[unlikely]] Fy = 0;
    Mz = 0;
    return {Fx, Fy, Mz};
}
