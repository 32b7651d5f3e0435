#include "game/world/TrafficCarControl.h"

#include "engine/core/ComponentRegistry.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/SceneObject.h"
#include "engine/math/Random.h"
#include "engine/scene/FieldVisitor.h"
#include "engine/scene/Scene.h"
#include "engine/scene/Scenes.h"
#include "game/core/PlayerDatas.h"
#include "game/core/V.h"
#include "game/levels/MouseCarController.h"
#include "game/levels/OneLevelScript.h"
#include "game/levels/TargetControll.h"
#include "game/world/FreeDriveTraffic.h"

ENGINE_REGISTER_COMPONENT(TrafficCarControl);

namespace {
constexpr int kMainMenuScene = 1;
constexpr int kFollowLevel = 42;
} // namespace

TrafficCarControl::Layout TrafficCarControl::LayoutFor(int sceneForLoad, int levelId, bool online, int trafficNumber) {
    Layout l;
    if (sceneForLoad == 5) {
        l.kind = Kind::Cars;
        for (int k = 0; k < trafficNumber; ++k) l.cars.push_back({0, 4 * k});
    } else if (levelId == kFollowLevel) {
        l.kind = Kind::FollowedCar;
    } else if (sceneForLoad == 6) {
        l.kind = Kind::Cars;
        l.cars = {{0, 1}, {0, 18}, {0, 12}, {1, 1}, {2, 3}, {3, 2}};
    } else if (levelId == 40) {
        l.kind = Kind::SplineCars;
        for (int w = 0; w <= 40; w += 5) l.cars.push_back({0, w});
        for (int w : {10, 18, 26}) l.cars.push_back({3, w});
    } else if (levelId == 55) {
        l.kind = Kind::Cars;
        l.cars = {{0, 50}, {0, 100}, {0, 140}, {1, 50}, {1, 120}};
    } else if (levelId == 85 || levelId == 86) {
        l.kind = Kind::Cars;
        for (int p : {60, 90, 40, 50, 70}) l.cars.push_back({-1, p});
    } else if (levelId >= 57 && levelId <= 60) {
        l.kind = Kind::None;
    } else if (!online) {
        l.kind = Kind::Cars;
        for (int k = 0; k < trafficNumber; ++k) l.cars.push_back({k, 2});
    }
    return l;
}

void TrafficCarControl::Fields(engine::FieldVisitor& f) {
    f("targetControll", targetControll);
    f("TrafficNumber", TrafficNumber);
    f("targetSpeed", targetSpeed);
}

void TrafficCarControl::Awake() { V::trafficCarControl = this; }

void TrafficCarControl::Start() {
    if (!targetControll) targetControll = GetComponent<TargetControll>();
    if (V::CurrentLevel) {
        const Layout l = LayoutFor(V::CurrentLevel->SceneForLoad, V::CurrentLevel->id, V::isMultiFree, TrafficNumber);
        if (l.kind == Kind::Cars) PlaceLayout(l);
    }
    if (gameObject().scene() && gameObject().scene()->buildIndex() == kMainMenuScene) {
        Layout extra{Kind::Cars, {}};
        for (int k = 0; k < TrafficNumber; ++k) extra.cars.push_back({k, 2});
        PlaceLayout(extra);
    }
    if (!V::isFreeDriveMode) FreeDriveTraffic::CreateSharedHorn(gameObject().scene(), "Traffic horn");
}

void TrafficCarControl::OnDestroy() {
    // The list holds only this scene's cars: weak handles, emptied with the scene.
    if (V::trafficCarControl.get() == this) V::TrafficCarsLevels.clear();
}

int TrafficCarControl::PlaceLayout(const Layout& layout) {
    int placed = 0;
    std::vector<engine::Vec3> mainLoop;
    for (const Place& p : layout.cars) {
        if (p.route == -1) {
            if (mainLoop.empty() && V::rowTrafficArrays.size() > 3) {
                const auto& row = V::rowTrafficArrays[3];
                for (int k = kMainLoopFirst; k <= kMainLoopLast && k < int(row.size()); ++k)
                    mainLoop.push_back(row[size_t(k)]);
            }
            placed += CreateTrafficCar(0, p.point, mainLoop, 1) != nullptr;
        } else {
            placed += CreateTrafficCar(p.route, p.point) != nullptr;
        }
    }
    return placed;
}

engine::SceneObject* TrafficCarControl::CreateTrafficCar(int i, int initPosIndex) {
    return CreateTrafficCar(i, initPosIndex, 1);
}

engine::SceneObject* TrafficCarControl::CreateTrafficCar(int i, int initPosIndex, int sign) {
    static const std::vector<engine::Vec3> none;
    const bool has = targetControll && i >= 0 && i < int(targetControll->targets1V3.size());
    return CreateTrafficCar(i, initPosIndex, has ? targetControll->targets1V3[size_t(i)] : none, sign);
}

engine::SceneObject* TrafficCarControl::CreateTrafficCar(int i, int initPosIndex,
                                                         const std::vector<engine::Vec3>& targets, int sign) {
    if (initPosIndex < 0 || initPosIndex + 1 >= int(targets.size())) {
        engine::Log::Error("TrafficCarControl: route ", i, " has no point ", initPosIndex + 1, " (", targets.size(),
                           " points); that car is left out");
        return nullptr;
    }
    const engine::Vec3 at = targets[size_t(initPosIndex)] + engine::Vec3(0, 1, 0);
    engine::SceneObject* car =
        PlayerDatas::LoadTrafficCar(engine::Engine::Current().random().Range(1, 10), at);
    if (!car) return nullptr;
    car->transform().LookAt(targets[size_t(initPosIndex + 1)]);
    if (auto* mcc = car->GetComponent<MouseCarController>()) {
        mcc->targets = targets;
        mcc->current_tar_index = initPosIndex + 1;
        mcc->sign = sign;
        mcc->CurrentWay = i;
        mcc->TargetSpeed = targetSpeed - 2;
    }
    V::TrafficCarsLevels.emplace_back(car);
    return car;
}

void TrafficCarControl::DestroyAllTrafficCar() {
    for (auto& car : V::TrafficCarsLevels)
        if (car) engine::Destroy(car.get());
}
