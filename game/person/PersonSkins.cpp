/*
 * Builds person bodies as JSON documents on request instead of loading them from disk. Ensure
 * makes the engine create the Registered system, whose constructor registers one function under
 * two path prefixes. That function turns a path into a skin number with SkinFromPath and passes
 * valid numbers to Document, which assembles the bone tree and component list. Bone names must
 * match those PersonIk looks up.
 */
#include "game/person/PersonSkins.h"

#include <cctype>

#include "engine/core/Engine.h"
#include "engine/math/ColorHsv.h"
#include "engine/scene/ResourceStore.h"

namespace {

using nlohmann::json;

json Vec(float x, float y, float z) { return json::array({x, y, z}); }

// A bone with a small box as its visible part, at a position local to its parent.
json Bone(const std::string& name, json position, json children = json::array()) {
    // Positions are relative to the parent bone, so heights add up: hips 0.95, thigh 0.90, calf
    // 0.48, foot 0.08.
    return {{"name", name}, {"position", std::move(position)}, {"children", std::move(children)}};
}

json Limb(const char* side, float x, bool arm) {
    const std::string s = side;
    if (arm)
        return Bone(s + " UpperArm", Vec(x, 0.45f, 0),
                    {Bone(s + " Forearm", Vec(0, -0.28f, 0),
                          {Bone(s + " Hand", Vec(0, -0.27f, 0), {Bone(s + " Fingers", Vec(0, -0.08f, 0))})})});
    // The calf carries its own capsule along the bone (down to the foot).
    json calf = Bone(s + " Calf", Vec(0, -0.42f, 0), {Bone(s + " Foot", Vec(0, -0.4f, 0.05f))});
    // The centre at -0.2 is halfway to the foot, which sits 0.4 below the calf.
    calf["components"] = json::array({{{"type", "CapsuleCollider"},
                                       {"fields", {{"center", Vec(0, -0.2f, 0)}, {"radius", 0.06f}, {"height", 0.5f}}}}});
    return Bone(s + " Thigh", Vec(x, -0.05f, 0), {calf});
}

// The walking values the walkers set and the states the driver choice plays.
json Animator() {
    auto param = [](const char* name, int type) { return json{{"name", name}, {"type", type}}; };
    return {{"parameters", json::array({param("IsMoving", 2), param("X", 0), param("Z", 0), param("Y", 1), param("speed", 0)})},
            {"states", json::array({"idle1", "idle2", "cheer", "claphands"})},
            {"defaultState", "idle1"}};
}

// Registers the two families when the engine first asks for it.
struct Registered : engine::EngineSystem {
    Registered() {
        auto family = [](const std::string& p) {
            const int n = PersonSkins::SkinFromPath(p);
            // A path that carries no valid skin number yields a null document.
            return n < 0 ? json() : PersonSkins::Document(n);
        };
        auto& store = engine::Engine::Current().resources();
        store.RegisterFamily("persons/person", family);
        store.RegisterFamily("person", family);
    }
};

} // namespace

int PersonSkins::SkinFromPath(const std::string& path) {
    std::string digits;
    // The longer prefix must come first, since "persons/person3" also starts with "person";
    // matching that one first would leave "s/person3", which fails the digit test.
    for (const char* prefix : {"persons/person", "person"}) {
        const std::string p = prefix;
        if (path.rfind(p, 0) == 0) {
            digits = path.substr(p.size());
            break;
        }
    }
    // Covers both an unmatched prefix and a missing number. The two-digit cap also keeps std::stoi
    // from overflowing.
    if (digits.empty() || digits.size() > 2) return -1;
    for (char c : digits)
        if (!std::isdigit(static_cast<unsigned char>(c))) return -1;
    const int n = std::stoi(digits);
    // "person16" gives 16, "person17" gives -1.
    return n < kCount ? n : -1;
}

json PersonSkins::Document(int skin) {
    // Spreads the hues evenly over the circle: skin 0 gets 0 and skin 16 about 0.94. Hue 1, which
    // would look like 0 again, is not reached.
    const engine::Color c = engine::HSVToRGB(float(skin) / kCount, 0.6f, 0.85f);
    json hips = Bone("Hips", Vec(0, 0.95f, 0),
                     {Bone("Spine", Vec(0, 0.25f, 0), {Bone("Head", Vec(0, 0.45f, 0)), Limb("L", -0.2f, true), Limb("R", 0.2f, true)}),
                      Limb("L", -0.1f, false), Limb("R", 0.1f, false)});
    hips["components"] = json::array({{{"type", "MeshFilter"}, {"fields", {{"mesh", "Cube"}}}}});
    return {{"name", "person" + std::to_string(skin)},
            {"tag", "Player"},
            {"components",
             json::array({{{"type", "CapsuleCollider"},
                           {"fields", {{"center", Vec(0, 0.9f, 0)}, {"radius", 0.3f}, {"height", 1.8f}}}},
                          {{"type", "Animator"}, {"fields", Animator()}},
                          {{"type", "PersonIk"}, {"fields", {{"IKPositionWeight", 0}}}},
                          {{"type", "DriverActionController"}},
                          {{"type", "HeadLookAt"}},
                          {{"type", "NewMoveController"}},
                          {{"type", "NewMove"}}})},
            {"skinColor", json::array({c.r, c.g, c.b})},
            {"children", json::array({hips})}};
}

// Only the creation of the system matters here, so the returned reference is dropped.
void PersonSkins::Ensure() { engine::Engine::Current().system<Registered>(); }
