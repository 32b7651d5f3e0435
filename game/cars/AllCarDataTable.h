/*
 * Holds one car's stock figures per row, sorted by car number for searching, with -1 marking a Cd
 * or hasTurbo left open.
 */
#pragma once
#include <vector>

struct CarCatalogueRow {
    static constexpr float kOpenValue = -1.f;
    int car;
    float hp, maxPowerRpm, torque, maxTorqueRPM, maxRpm, mass, FG, RG, Cd, hasTurbo, ScaleWheelSize;
};
inline constexpr float kOpen = CarCatalogueRow::kOpenValue;

// Rows in ascending car number.
const std::vector<CarCatalogueRow>& CarCatalogueRows();
