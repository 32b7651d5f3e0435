#pragma once
// The showroom's display models "sell model/" + car number, made from the car's
// own resource: its four wheels with their rims, without the car's physics, and a
// SellCarValues that seats the body model at the origin. One per engine.
#include <nlohmann/json.hpp>

#include "engine/core/Engine.h"

class SellModelResources : public engine::EngineSystem {
public:
    SellModelResources();
    static SellModelResources& Ensure();
    // The display model's prefab document (null JSON for a number without a car).
    nlohmann::json Document(const std::string& path) const;
};
