#pragma once
// A small car resource built from a few switches, spawned the way the game spawns
// cars (a resource template, instantiated), and the scene flags of each car kind.
// Operations of the car whose code comes with later subsystems write a debug line
// "CarDatas: <operation> of car N is not built yet"; SeamTrace collects them. When
// such an operation is built, its name leaves the tables and its effect is checked.
#include <set>
#include <sstream>
#include <string>

#include <nlohmann/json.hpp>

#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/scene/Instantiate.h"
#include "engine/scene/ResourceStore.h"
#include "engine/scene/Scenes.h"
#include "game/cars/CarDatas.h"
#include "game/core/V.h"
#include "game/levels/LevelScript.h"

namespace carfixture {

struct CarSpec {
    std::string resource = "car13";  // resource path; the instance is named resource + "(Clone)"
    int carId = 13;
    bool traffic = false;
    bool truck = false;
    int exhausts = 1;
    bool fuelSlot = true;
    bool policeLights = false;
    bool trailer = false;
    bool hitch = false;       // a character joint on the root (the trailer hitch)
    bool collider = true;     // the child "Collider" with a box collider
    bool parktronik = true;   // a model "ParkTronic" holder in ParktronikParent
    bool vehicle = false;     // the vehicle model's engine, axles and drag beside the body
};

inline nlohmann::json Child(const std::string& name, nlohmann::json components = nlohmann::json::array()) {
    return {{"name", name}, {"components", std::move(components)}};
}

inline nlohmann::json CarDocument(const CarSpec& s) {
    using nlohmann::json;
    const std::string root = s.resource;
    json children = json::array();
    if (s.collider) children.push_back(Child("Collider", {{{"type", "BoxCollider"}}}));
    children.push_back(Child("rCam", {{{"type", "Camera"}}}));
    children.push_back(Child("mCam", {{{"type", "Camera"}}}));
    for (int i = 0; i < s.exhausts; ++i) children.push_back(Child("exhaust"));
    if (s.fuelSlot) {
        json slot = Child("fuel slot");
        slot["position"] = {-1, 0.5, -1.8};
        children.push_back(slot);
    }
    if (s.policeLights) children.push_back(Child("police lights"));
    if (s.trailer) {
        json trailer = Child("Trailer");
        trailer["position"] = {0, 0.2, -6};
        children.push_back(trailer);
    }
    children.push_back(Child("lamp"));
    if (s.parktronik) children.push_back(Child("ParkTronic"));

    json fields = {{"CarId", s.carId}, {"isTraffiCar", s.traffic}, {"isTruck", s.truck},
                   {"Light", root + "/lamp"}, {"MainModelPosition", {0.3, 0.6, 0.1}}};
    if (s.parktronik) fields["ParktronikParent"] = root + "/ParkTronic";
    json components = {{{"type", "CarDatas"}, {"fields", fields}},
                       {{"type", "Rigidbody"}, {"fields", {{"mass", 1400}}}}};
    if (s.hitch) components.push_back({{"type", "CharacterJoint"}});
    if (s.vehicle)
        for (const char* type : {"Drivetrain", "Axles", "AerodynamicResistance"}) components.push_back({{"type", type}});
    return {{"name", root}, {"components", components}, {"children", children}};
}

// Instantiates the car as the game does, at the origin. Creation runs inside.
inline engine::SceneObject* SpawnCar(const CarSpec& s) {
    auto& resources = engine::Engine::Current().resources();
    resources.RegisterDocument(s.resource, CarDocument(s));
    engine::SceneObject* templ = resources.Load(s.resource);
    return templ ? engine::Instantiate(*templ, engine::Vec3{0, 0, 0}, engine::Quat{1, 0, 0, 0}) : nullptr;
}

// The scene a car starts in: V's scene-kind flags, the build index, and a level controller.
struct SceneSpec {
    int buildIndex = 5;
    bool mainMenu = false;
    bool level = false;
    bool freeDrive = false;
    bool online = false;
    int quality = 1;
    bool levelController = false;
    bool withTrailer = false;
    bool racingLevel = false;
};

// Loads an empty scene with the build index and sets V for it. V is process-wide:
// every field a car reads is written here, so table rows do not leak into each other.
inline void EnterScene(const SceneSpec& s) {
    engine::Engine::Current().scenes().LoadSceneFromJson({{"objects", nlohmann::json::array()}}, "test",
                                                        s.buildIndex, engine::LoadSceneMode::Single);
    V::isMainMenu = s.mainMenu;
    V::isLevelScene = s.level;
    V::isFreeDriveMode = s.freeDrive;
    V::isMultiFree = s.online;
    V::quality = s.quality;
    V::car = nullptr;
    V::Trailer = nullptr;
    V::FirstCarMultiPlayer = nullptr;
    V::carId = 0;
    V::levelScript = nullptr;
    if (s.levelController) {
        auto* level = engine::CreateObject("Level")->AddComponent<LevelScript>();
        level->WithTrailer = s.withTrailer;
        level->RacingLevel = s.racingLevel;
    }
}

// The operations still to come that a phase asked for, by name (lane tracking,
// which repeats every 0.02 s, is checked through its timed call instead).
class SeamTrace {
public:
    SeamTrace() {
        engine::Log::SetMinLevel(engine::LogLevel::Debug);
        engine::Log::SetStderr(false);
    }
    ~SeamTrace() {
        engine::Log::SetStderr(true);
        engine::Log::SetMinLevel(engine::LogLevel::Info);
    }
    std::set<std::string> Take() {
        std::set<std::string> names;
        std::istringstream in(log_.Text());
        for (std::string line; std::getline(in, line);) {
            if (line.find("is not built yet") == std::string::npos) continue;
            const std::string prefix = "CarDatas: ";
            const auto at = line.find(prefix);
            if (at == std::string::npos) continue;
            const auto start = at + prefix.size();
            std::string name = line.substr(start, line.find(" of ", start) - start);
            if (name != "UpdateCurrentRow") names.insert(name);
        }
        log_.Clear();
        return names;
    }
    engine::LogCapture& log() { return log_; }

private:
    engine::LogCapture log_;
};

// Space-separated names as a set, for readable tables.
inline std::set<std::string> Names(const std::string& text) {
    std::set<std::string> out;
    std::istringstream in(text);
    for (std::string w; in >> w;) out.insert(w);
    return out;
}

inline std::string Join(const std::set<std::string>& names) {
    std::string out;
    for (auto& n : names) out += (out.empty() ? "" : " ") + n;
    return out;
}

// Plays frames until `seconds` of game time have passed since `from`.
inline void RunUntil(double from, double seconds) {
    auto& eng = engine::Engine::Current();
    while (engine::Time::time() < from + seconds) eng.Step(1);
}

} // namespace carfixture
