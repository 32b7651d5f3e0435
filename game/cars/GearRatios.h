#pragma once
// The nine gear ratios a car's gearbox keeps (0 reverse, 1 neutral, 2..8 the
// forward gears), read from a car's stored settings over the model's ratios.
#include <string>
#include <vector>

namespace GearRatios {

// A nine-entry copy of the model's ratios (as many as it has, the rest 0), with a
// last entry of 0 made 0.45.
std::vector<float> NineFromModel(const std::vector<float>& model);

// Entry n = the stored ratio of gear index n for the car, with `defaults[n]` as default.
std::vector<float> Stored(const std::vector<float>& defaults, int carId);

// The gearbox finds neutral as the last zero entry, so a zero anywhere but at
// index 1 would become neutral and the gears above it the only forward ones.
// This keeps exactly one neutral: index 1 is 0; a zero reverse becomes
// `reverseRatio`; a zero forward gear (a model with fewer than seven forward gears,
// or a stored 0) takes a ratio between its neighbours. Replacements are logged
// with the car's name.
void KeepOneNeutral(std::vector<float>& ratios, float reverseRatio, const std::string& carName);

} // namespace GearRatios
