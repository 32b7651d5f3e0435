#pragma once
// The traffic content, made by code: "traffic", the shared traffic car (the saloon
// chassis of car 1 driven by the AI driver, tagged "TrafficCar", with an empty
// "Wheels" child and no body of its own), "Trigger", its front trigger box, and
// "LQTraffic/body" + 1..10, the ten low-detail bodies sized from the body table, each
// a box collider with a painted shell and its colour list; "trafficWaypoint", the
// spline car (a kinematic body on the spline mover with four turning wheels under a
// wheel parent) and "Trigger2", its front trigger box. One per engine: Ensure()
// registers the families on the current engine's resources the first time.
#include <nlohmann/json.hpp>

#include "engine/core/Engine.h"

class TrafficResources : public engine::EngineSystem {
public:
    TrafficResources();
    static TrafficResources& Ensure();

    // One row of the body table (metres, car-local).
    struct BodyRow {
        float bodyHeight, bodyZ, wheelScale, halfTrack, frontAxleZ, rearAxleZ, splineWheelHeight;
    };
    // Row of body `i` (clamped to 1..10).
    static const BodyRow& Body(int i);

    nlohmann::json CarDocument() const;
    nlohmann::json TriggerDocument() const;
    nlohmann::json SplineCarDocument() const;
    nlohmann::json SplineTriggerDocument() const;
    nlohmann::json BodyDocument(const std::string& path) const;
};
