/*
 * Builds the traffic objects as JSON documents and hands them out through families registered with
 * the engine's resource store. The shared car is derived from the player car's document by
 * renaming paths and swapping components, while the spline car, triggers and bodies are written
 * out from scratch. Objects refer to each other by path strings such as
 * "trafficWaypoint/Wheels/FL", so a renamed object needs its references changed as well. Bodies
 * take their dimensions from one table, which Body also offers to other code.
 */
#include "game/world/TrafficResources.h"

#include <algorithm>
#include <array>

#include "engine/scene/ResourceStore.h"
#include "game/cars/CarResources.h"
#include "game/driving/SoundTrafficCar.h"

using nlohmann::json;

namespace {

// Row 0 belongs to body 1, so lookups subtract one. The columns follow the member order of
// BodyRow, and changing that order would silently shift the meaning of every number here.
constexpr std::array<TrafficResources::BodyRow, 10> kBodies = {{
    {-1.f, 0.f, 1.1f, 0.840001f, 1.818013f, -1.069999f, 0.64f},
    {-1.15f, -1.273f, 1.7f, 1.06f, 0.8359912f, -3.546f, 0.81f},
    {-0.9305f, 0.f, 1.f, 0.891f, 1.96f, -1.937f, 0.7f},
    {-0.9305f, 0.f, 1.05f, 0.809f, 1.656f, -1.456f, 0.7f},
    {-0.9305f, 0.f, 1.f, 0.891f, 1.96f, -1.937f, 0.7f},
    {-0.9305f, 0.f, 1.05f, 0.809f, 1.37f, -1.35f, 0.7f},
    {-0.9305f, 0.f, 1.05f, 0.809f, 1.5729f, -1.338f, 0.7f},
    {-0.9305f, 0.f, 1.f, 0.788f, 1.37f, -1.264f, 0.7f},
    {-1.f, 0.f, 1.1f, 0.840001f, 1.453f, -1.534f, 0.64f},
    {-1.f, 0.f, 1.1f, 0.840001f, 1.459f, -1.217004f, 0.64f},
}};

// The car's own children a traffic car does without (cameras, fuel slot, sensors, its body collider).
bool Dropped(const std::string& name) {
    // Names are compared whole, and CarDocument applies the test to direct children only; a nested
    // object with one of these names stays.
    for (const char* n : {"Collider", "rCam", "lCam", "mCam", "camDriverView", "camDriverViewPassenger", "fuel slot",
                          "police lights"})
        if (name == n) return true;
    return false;
}

// Renames the object paths of `from` to `to` in every string of the document.
void Rename(json& j, const std::string& from, const std::string& to) {
    // "car1" becomes "traffic" and "car1/Wheels" becomes "traffic/Wheels", but "car10/Wheels" is
    // left alone because the slash must follow the name. Object keys are not changed, only values.
    if (j.is_string()) {
        std::string s = j.get<std::string>();
        if (s == from) j = to;
        else if (s.rfind(from + "/", 0) == 0) j = to + s.substr(from.size());
    } else if (j.is_array() || j.is_object()) {
        for (auto& item : j) Rename(item, from, to);
    }
}

} // namespace

TrafficResources::TrafficResources() {
    auto& store = engine::Engine::Current().resources();
    // The lambdas keep a pointer to this system, so it has to outlive their use by the store. The
    // exact comparison keeps "traffic" from answering for "trafficWaypoint" and "Trigger" from
    // answering for "Trigger2".
    store.RegisterFamily("traffic", [this](const std::string& p) { return p == "traffic" ? CarDocument() : json(); });
    store.RegisterFamily("Trigger", [this](const std::string& p) { return p == "Trigger" ? TriggerDocument() : json(); });
    store.RegisterFamily("trafficWaypoint",
                         [this](const std::string& p) { return p == "trafficWaypoint" ? SplineCarDocument() : json(); });
    store.RegisterFamily("Trigger2",
                         [this](const std::string& p) { return p == "Trigger2" ? SplineTriggerDocument() : json(); });
    store.RegisterFamily("LQTraffic/body", [this](const std::string& p) { return BodyDocument(p); });
}

TrafficResources& TrafficResources::Ensure() { return engine::Engine::Current().system<TrafficResources>(); }

// Clamped, so 0 gives the first row and 11 the last; BodyDocument instead refuses such numbers.
const TrafficResources::BodyRow& TrafficResources::Body(int i) { return kBodies[size_t(std::clamp(i, 1, 10) - 1)]; }

json TrafficResources::CarDocument() const {
    json doc = CarResources::Ensure().CarDocument("car1");
    // A missing source car is passed on as null before anything is indexed into it.
    if (doc.is_null()) return doc;
    // Renamed before the components are rewritten, so the sound conversion already receives the
    // new paths.
    Rename(doc, "car1", "traffic");
    doc["name"] = "traffic";
    doc["tag"] = "TrafficCar";
    json components = json::array();
    for (json& c : doc["components"]) {
        // The type is copied out before c may be replaced, so each component is judged by what it
        // was in the source car. The MobileCarController entry is replaced outright and loses its
        // fields, while CarDatas and Drivetrain keep theirs with one value set.
        const std::string type = c.value("type", "");
        if (type == "BodyKits") continue;
        if (type == "SoundController") c = SoundTrafficCar::FromCarSound(c);
        if (type == "MobileCarController") c = {{"type", "MouseCarController"}};
        if (type == "CarDatas") c["fields"]["isTraffiCar"] = true;
        if (type == "Drivetrain") c["fields"]["autoReverse"] = false;
        components.push_back(c);
    }
    doc["components"] = components;
    json children = json::array();
    for (json& child : doc["children"])
        if (!Dropped(child.value("name", ""))) children.push_back(child);
    children.push_back({{"name", "Wheels"}});
    doc["children"] = children;
    return doc;
}

json TrafficResources::TriggerDocument() const {
    // As a trigger the box reports overlaps without pushing anything, and the spot tests for
    // traffic cars skip it because they ignore triggers.
    return {{"name", "Trigger"},
            {"layer", 2},
            {"components",
             {{{"type", "BoxCollider"}, {"fields", {{"isTrigger", true}, {"size", {1, 1, 1}}}}},
              {{"type", "TriggerScriptTrafficCar"}}}}};
}

json TrafficResources::SplineCarDocument() const {
    CarResources::Ensure();  // the tyre material
    json wheels = json::array(), wheelPaths = json::array();
    for (const char* name : {"FL", "FR", "RL", "RR"}) {
        const json rim = {{"name", "rim"},
                          {"scale", {0.25, 0.7, 0.7}},
                          {"components",
                           {{{"type", "MeshFilter"}, {"fields", {{"mesh", "Cube"}}}},
                            {{"type", "MeshRenderer"}, {"fields", {{"materials", {"Car Tyre"}}}}}}}};
        // The first letter decides FrontWheel: true for FL and FR, false for RL and RR. The paths
        // collected below must spell the same names as these objects.
        wheels.push_back({{"name", name},
                          {"components",
                           {{{"type", "RotateWheelWaypointTraffic"},
                             {"fields", {{"sm", "trafficWaypoint"}, {"FrontWheel", name[0] == 'F'}}}}}},
                          {"children", {rim}}});
        wheelPaths.push_back(std::string("trafficWaypoint/Wheels/") + name);
    }
    // The body is kinematic and the mover starts at speed 0, so the car stands still until
    // TrafficWaypointControl gives it a target speed. No collider is included here.
    return {{"name", "trafficWaypoint"},
            {"tag", "TrafficCar"},
            {"components",
             {{{"type", "Rigidbody"}, {"fields", {{"mass", 1200}, {"isKinematic", true}}}},
              {{"type", "SplineMove"}, {"fields", {{"speed", 0}, {"loopType", 1}}}},
              {{"type", "TrafficWaypointControl"},
               {"fields",
                {{"wheels", wheelPaths}, {"wheelParent", "trafficWaypoint/Wheels"}, {"COG", "trafficWaypoint/COG"}}}}}},
            {"children", {{{"name", "COG"}}, {{"name", "Wheels"}, {"children", wheels}}}}};
}

json TrafficResources::SplineTriggerDocument() const {
    return {{"name", "Trigger2"},
            {"layer", 2},
            {"components",
             {{{"type", "BoxCollider"}, {"fields", {{"isTrigger", true}, {"size", {1, 1, 1}}}}},
              {{"type", "TriggerScriptTrafficCarWaypoint"}}}}};
}

json TrafficResources::BodyDocument(const std::string& path) const {
    const auto number = CarResources::NumberAfter(path, "LQTraffic/body");
    // A path without a number, or one outside 1 to 10, yields null rather than a neighbouring
    // body.
    if (!number || *number < 1 || *number > 10) return nullptr;
    const BodyRow& b = Body(*number);
    // The shell stands on the wheels: in body space the car's origin is -bodyHeight up.
    const float width = 2 * b.halfTrack + 0.1f;
    // The 1.8 m is overhang, 0.9 m beyond each axle. Body 1 gets 1.818 + 1.070 + 1.8 = 4.688 m,
    // and a width of 2 * 0.84 + 0.1 = 1.78 m.
    const float length = b.frontAxleZ - b.rearAxleZ + 1.8f;
    // The middle between the axles is car-local; subtracting bodyZ moves it into body space. For
    // body 2 that is -1.355 + 1.273 = -0.082.
    const float midZ = (b.frontAxleZ + b.rearAxleZ) / 2 - b.bodyZ;
    // Puts the box centre 0.25 m above the car's origin: for body 1, at 1.25 in body space.
    const float y = -b.bodyHeight + 0.25f;
    const json shell = {{"name", "shell"},
                        {"position", {0, y, midZ}},
                        {"scale", {width, 0.9f, length}},
                        {"components",
                         {{{"type", "MeshFilter"}, {"fields", {{"mesh", "Cube"}}}},
                          {{"type", "MeshRenderer"}, {"fields", {{"materials", {"CarPaint"}}}}}}}};
    const json colors = {{0.8, 0.1, 0.1, 1}, {0.1, 0.3, 0.8, 1}, {0.9, 0.9, 0.9, 1}, {0.1, 0.1, 0.1, 1},
                         {0.6, 0.6, 0.62, 1}, {0.9, 0.7, 0.1, 1}, {0.2, 0.5, 0.2, 1}};
    // Collider and shell share the same centre and size, so what is hit matches what is seen;
    // change them together.
    return {{"name", "body"},
            {"tag", "TrafficCar"},
            {"components",
             {{{"type", "BoxCollider"}, {"fields", {{"center", {0, y, midZ}}, {"size", {width, 0.9f, length}}}}},
              {{"type", "TraffiCarDataBody"}, {"fields", {{"Colors", colors}}}}}},
            {"children", {shell}}};
}
