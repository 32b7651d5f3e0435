#include "game/world/AnchorContent.h"

#include <cctype>
#include <cmath>

#include "engine/core/ComponentRegistry.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Transform.h"
#include "engine/scene/Instantiate.h"
#include "engine/scene/ResourceStore.h"
#include "engine/scene/Scene.h"
#include "engine/scene/Scenes.h"
#include "game/core/V.h"
#include "game/world/CarLifter.h"
#include "game/world/DogMove.h"
#include "game/world/ProfitControl.h"
#include "game/world/SceneControl.h"

ENGINE_REGISTER_COMPONENT(AnchorContent);

namespace {

constexpr const char* kBusiness = "Business";
constexpr float kLiftHeight = 1.8f;  // m

// The number at the end of a name ("Business 3" -> 3), 0 without one.
int TrailingNumber(const std::string& s) {
    size_t i = s.size();
    while (i > 0 && std::isdigit(static_cast<unsigned char>(s[i - 1]))) --i;
    return i < s.size() && s.size() - i < 3 ? std::stoi(s.substr(i)) : 0;
}

// An anchor on the main loop faces along it (the way its points run), so that an
// object's local z follows the road and its local x lies beside it.
engine::Quat AlongTheRoad(const engine::Vec3& at) {
    constexpr size_t kMainLoop = 3;
    constexpr float kOnTheLoop = 1.f;  // m
    if (V::rowTrafficArrays.size() <= kMainLoop) return engine::Quat(1, 0, 0, 0);
    const auto& loop = V::rowTrafficArrays[kMainLoop];
    for (size_t i = 0; i + 1 < loop.size(); ++i) {
        if (glm::length(loop[i] - at) > kOnTheLoop) continue;
        const engine::Vec3 ahead = loop[i + 1] - loop[i];
        return engine::QuatFromEuler({0, glm::degrees(std::atan2(ahead.x, ahead.z)), 0});
    }
    return engine::Quat(1, 0, 0, 0);
}

} // namespace

std::string AnchorContent::ResourceFor(const std::string& anchorName) {
    const std::string prefix = kPrefix;
    if (anchorName.rfind(prefix, 0) != 0 || anchorName.size() == prefix.size()) return "";
    const std::string what = anchorName.substr(prefix.size());
    if (what.rfind(kBusiness, 0) == 0) return std::string("world/") + kBusiness;
    std::string out = "world/";
    for (char c : what)
        if (c != ' ') out += c;
    return out;
}

void AnchorContent::Start() {
    auto& scenes = engine::Engine::Current().scenes();
    for (engine::Scene* scene : scenes.loadedScenes()) Place(*scene);
    handler_ = scenes.AddSceneLoaded([this](engine::Scene& scene, engine::LoadSceneMode) { Place(scene); },
                                     handle());
}

void AnchorContent::Place(engine::Scene& scene) {
    auto& resources = engine::Engine::Current().resources();
    for (engine::SceneObject* root : scene.GetRootGameObjects()) {
        if (root->name() != kAnchors) continue;
        for (engine::Transform* t : std::vector<engine::Transform*>(root->transform().children())) {
            engine::SceneObject& anchor = t->gameObject();
            const std::string path = ResourceFor(anchor.name());
            // Other systems' anchors have no resource here; an anchor that holds its copy is done.
            if (path.empty() || !resources.Exists(path) || !t->children().empty()) continue;
            const engine::SceneObject* prefab = resources.Load(path);
            if (!prefab) continue;
            engine::SceneObject* copy = engine::Instantiate(*prefab, t->position(), AlongTheRoad(t->position()), t);
            if (!copy) continue;
            const std::string what = anchor.name().substr(std::string(kPrefix).size());
            copy->SetName(what);
            Configure(*copy, anchor, what);
        }
    }
}

void AnchorContent::Configure(engine::SceneObject& copy, engine::SceneObject& anchor, const std::string& what) {
    SceneControl* world = V::sceneControl.get();
    // The prefabs are stored switched off, so that what a copy needs is set before it wakes.
    if (what.rfind(kBusiness, 0) == 0) {
        const int id = TrailingNumber(what);
        if (auto* business = copy.GetComponent<ProfitControl>()) {
            business->idOfBuilding = id;
            if (business->TrigerBuy) business->TrigerBuy->SetName("BuyFastFoodBuilding" + std::to_string(id));
        }
        copy.SetActive(true);
        return;
    }
    if (what == "Dog") {
        if (auto* dog = copy.GetComponent<DogMove>()) dog->middlePoint = &anchor.transform();
        if (world) world->Dog = &copy;
        copy.SetActive(V::homeOpen);
        return;
    }
    if (what == "CarLift")
        if (auto* lift = copy.GetComponentInChildren<CarLifter>(true)) {
            // The platform rests on the ground at the anchor and rises 1.8 m.
            lift->DownPos = lift->transform().position();
            lift->UpPos = lift->DownPos + engine::Vec3(0, kLiftHeight, 0);
        }
    copy.SetActive(true);
    if (what == "Home" && world) {
        world->homeParts.clear();
        if (engine::SceneObject* doors = copy.Find("Doors"))
            for (engine::Transform* door : doors->transform().children()) {
                SceneControl::HomeParts part;
                part.Door = &door->gameObject();
                // Bought, a door stands open: turned a quarter about its hinge.
                part.afterRot = door->localEulerAngles() + engine::Vec3(0, 90, 0);
                world->homeParts.push_back(part);
            }
        world->GarageDoorHome = copy.Find("Garage Door");
        world->HomeBuyTrigger = copy.Find("BuyHome");
        SceneControl::IconFor(copy, world->IconHomeMap);
        world->RecordHomeDoors();
        world->HomeBuy(V::homeOpen);
    }
}
