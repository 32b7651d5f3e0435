/*
 * Decides which traffic a level gets and builds it. Start asks LayoutFor for a plain list of
 * routes and points, and PlaceLayout turns each entry into a physics car or a spline car. The
 * followed car has a builder of its own, which returns the existing car when called again. Physics
 * cars from the layouts are recorded in V::TrafficCarsLevels, which DestroyAllTrafficCar walks and
 * OnDestroy empties; spline cars and the followed car are not added to it.
 */
#include "game/world/TrafficCarControl.h"

#include "engine/core/ComponentRegistry.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/SceneObject.h"
#include "engine/kits/PathManager.h"
#include "engine/kits/SplineMove.h"
#include "engine/math/ColorHsv.h"
#include "engine/math/Random.h"
#include "engine/render/Material.h"
#include "engine/scene/Instantiate.h"
#include "engine/scene/ResourceStore.h"
#include "engine/scene/FieldVisitor.h"
#include "engine/scene/Scene.h"
#include "engine/scene/Scenes.h"
#include "game/core/PlayerDatas.h"
#include "game/core/V.h"
#include "game/levels/MouseCarController.h"
#include "game/levels/OneLevelScript.h"
#include "game/levels/TargetControll.h"
#include "game/cars/CarDatas.h"
#include "game/cars/CarResources.h"
#include "game/driving/Axles.h"
#include "game/driving/CarDynamics.h"
#include "game/driving/Drivetrain.h"
#include "game/world/FreeDriveTraffic.h"
#include "game/world/TrafficCarTriger.h"
#include "game/world/TrafficResources.h"
#include "game/world/TriggerScriptTrafficCar.h"
#include "game/world/TrafficWaypointControl.h"

ENGINE_REGISTER_COMPONENT(TrafficCarControl);

namespace {
constexpr int kMainMenuScene = 1;
constexpr int kFollowLevel = 42;
} // namespace

// Depends on its arguments alone and creates nothing. The order of the tests matters, because the
// first match wins: level 40 in scene 5 gets the cars of scene 5, and the follow level is tested
// before scene 6. `online` switches off only the last, general case, so levels with a layout of
// their own keep it.
TrafficCarControl::Layout TrafficCarControl::LayoutFor(int sceneForLoad, int levelId, bool online, int trafficNumber) {
    Layout l;
    if (sceneForLoad == 5) {
        l.kind = Kind::Cars;
        // All on route 0, four points apart: a trafficNumber of 3 gives points 0, 4 and 8.
        for (int k = 0; k < trafficNumber; ++k) l.cars.push_back({0, 4 * k});
    } else if (levelId == kFollowLevel) {
        l.kind = Kind::FollowedCar;
    } else if (sceneForLoad == 6) {
        l.kind = Kind::Cars;
        l.cars = {{0, 1}, {0, 18}, {0, 12}, {1, 1}, {2, 3}, {3, 2}};
    } else if (levelId == 40) {
        l.kind = Kind::SplineCars;
        // Nine cars on path 0, at waypoints 0, 5 and so on up to 40; the next line adds three on
        // path 3.
        for (int w = 0; w <= 40; w += 5) l.cars.push_back({0, w});
        for (int w : {10, 18, 26}) l.cars.push_back({3, w});
    } else if (levelId == 55) {
        l.kind = Kind::Cars;
        l.cars = {{0, 50}, {0, 100}, {0, 140}, {1, 50}, {1, 120}};
    } else if (levelId == 85 || levelId == 86) {
        l.kind = Kind::Cars;
        // These points count from the start of the main-loop stretch that PlaceLayout cuts out, so
        // point 60 is point 890 + 60 = 950 of the whole row.
        for (int p : {60, 90, 40, 50, 70}) l.cars.push_back({-1, p});
    } else if (levelId >= 57 && levelId <= 60) {
        // The kind is None already; the branch is here to keep these levels out of the general
        // case below.
        l.kind = Kind::None;
    } else if (!online) {
        l.kind = Kind::Cars;
        // One car per route, each at point 2: a trafficNumber of 3 uses routes 0, 1 and 2.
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
        if (l.kind == Kind::Cars || l.kind == Kind::SplineCars) PlaceLayout(l);
        if (l.kind == Kind::FollowedCar) CreatTrafficCarsForNotParking();
    }
    // Stands outside the level test, so the main menu gets its cars even when no current level is
    // set.
    if (gameObject().scene() && gameObject().scene()->buildIndex() == kMainMenuScene) {
        Layout extra{Kind::Cars, {}};
        for (int k = 0; k < TrafficNumber; ++k) extra.cars.push_back({k, 2});
        PlaceLayout(extra);
    }
    if (!V::isFreeDriveMode) FreeDriveTraffic::CreateSharedHorn(gameObject().scene(), "Traffic horn");
}

// The list is emptied only while V still names this spawner. If another one has taken over in its
// Awake, the list may already hold that one's cars.
void TrafficCarControl::OnDestroy() {
    // The list holds only this scene's cars: weak handles, emptied with the scene.
    if (V::trafficCarControl.get() == this) V::TrafficCarsLevels.clear();
}

int TrafficCarControl::PlaceLayout(const Layout& layout) {
    int placed = 0;
    // Filled by the first place with route -1 and reused by those that follow.
    std::vector<engine::Vec3> mainLoop;
    for (const Place& p : layout.cars) {
        if (layout.kind == Kind::SplineCars) {
            // A car that could not be made comes back as null and adds 0, so the sum counts real
            // cars.
            placed += CreateTrafficCarWaypoints(p.route, p.point) != nullptr;
        } else if (p.route == -1) {
            if (mainLoop.empty() && V::rowTrafficArrays.size() > 3) {
                const auto& row = V::rowTrafficArrays[3];
                // Up to 150 points. A shorter row just ends the copy early, and CreateTrafficCar
                // then refuses the places that lie beyond it.
                for (int k = kMainLoopFirst; k <= kMainLoopLast && k < int(row.size()); ++k)
                    mainLoop.push_back(row[size_t(k)]);
            }
            // The 0 ends up only in the car's CurrentWay and in the log; the points it drives
            // along are those of mainLoop.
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
    // A missing TargetControll or route becomes an empty point list, which the overload below logs
    // and refuses, so the check for a usable point stands in one place.
    const bool has = targetControll && i >= 0 && i < int(targetControll->targets1V3.size());
    return CreateTrafficCar(i, initPosIndex, has ? targetControll->targets1V3[size_t(i)] : none, sign);
}

engine::SceneObject* TrafficCarControl::CreateTrafficCar(int i, int initPosIndex,
                                                         const std::vector<engine::Vec3>& targets, int sign) {
    // A car needs its own point and the one after it, to face and to drive to. On a route of 10
    // points the last possible start is therefore 8.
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
        // The car already stands at initPosIndex, so its first goal is the next point, the one it
        // was just turned to.
        mcc->current_tar_index = initPosIndex + 1;
        mcc->sign = sign;
        mcc->CurrentWay = i;
        mcc->TargetSpeed = targetSpeed - 2;
    }
    // In first gear: with automatic reversing off nothing else takes it out of neutral.
    if (auto* drivetrain = car->GetComponent<Drivetrain>()) drivetrain->gear = 2;
    // DestroyAllTrafficCar finds its cars through this list alone, so a car left out here would
    // outlive that call.
    V::TrafficCarsLevels.emplace_back(car);
    return car;
}

engine::SceneObject* TrafficCarControl::CreateTrafficCarWaypoints(int i, int initPosIndex) {
    engine::PathManager* path = nullptr;
    if (targetControll && i >= 0 && i < int(targetControll->pathWaypoints.size()))
        path = targetControll->pathWaypoints[size_t(i)].get();
    // Only the waypoint itself must exist. Unlike a physics car, a spline car may start at the
    // last one, as its path is looped.
    if (!path || initPosIndex < 0 || initPosIndex >= path->Count()) {
        engine::Log::Error("TrafficCarControl: waypoint path ", i, " has no waypoint ", initPosIndex,
                           "; that spline car is left out");
        return nullptr;
    }
    auto& random = engine::Engine::Current().random();
    // The car is made at the origin; its place on the path comes from the SplineMove calls below.
    engine::SceneObject* car = PlayerDatas::LoadTrafficCarForWaypointMove(random.Range(1, 10), {0, 0, 0});
    if (!car) return nullptr;
    auto* twc = car->GetComponent<TrafficWaypointControl>();
    if (auto* sm = car->GetComponent<engine::SplineMove>()) {
        // The path has to be set before GoToWaypoint, whose index counts the waypoints of that
        // path.
        sm->SetPath(*path);
        sm->loopType = engine::SplineMove::LoopType::loop;
        sm->GoToWaypoint(initPosIndex);
    }
    // A random whole number from 36 to 49 for each car; the spawner's own targetSpeed plays no
    // part for spline cars.
    if (twc) twc->targetSpeed = float(random.Range(36, 49));
    return car;
}

// Builds the followed car from its template instead of through CreateTrafficCar: driver, wheels,
// axles, gearbox, front trigger and paint are set up here one after another. Both this spawner's
// Start and other callers may ask for it, and whoever comes first creates it, because
// V::CarToFollow is filled as soon as the car exists. Null means that the route is too short or
// the template is not there.
engine::SceneObject* TrafficCarControl::CreatTrafficCarsForNotParking() {
    if (V::CarToFollow) return V::CarToFollow.get();
    // The level controller may ask before this spawner has started.
    if (!targetControll) targetControll = GetComponent<TargetControll>();
    const std::vector<engine::Vec3>* route =
        targetControll && !targetControll->targets1V3.empty() ? &targetControll->targets1V3[0] : nullptr;
    // Points 3 and 4 are read below, the place and the direction of the car, so five points are
    // the least that will do.
    if (!route || route->size() < 5) {
        engine::Log::Error("TrafficCarControl: the followed car needs route 0 with 5 points at least");
        return nullptr;
    }
    const engine::Vec3 p3 = (*route)[3], p4 = (*route)[4];
    CarResources::Ensure();
    auto* templ = engine::Engine::Current().resources().Load("car" + std::to_string(kFollowedCarNumber));
    if (!templ) {
        engine::Log::Error("TrafficCarControl: there is no car \"car", kFollowedCarNumber, "\" to follow");
        return nullptr;
    }
    engine::SceneObject* car = engine::Instantiate(*templ, p3 + engine::Vec3(0, 1, 0), engine::Quat(1, 0, 0, 0));
    V::CarToFollow = car;
    auto& random = engine::Engine::Current().random();
    auto* driver = car->GetComponent<MouseCarController>();
    // The template may come without a driver. From here on `driver` is used without further tests.
    if (!driver) driver = car->AddComponent<MouseCarController>();
    if (auto* dynamics = car->GetComponent<CarDynamics>()) dynamics->SetController("mouse");
    PlayerDatas::SetCarProperties(*car, kFollowedCarNumber, false);
    PlayerDatas::SetWheel(*car, random.Range(0, 44));
    if (auto* axles = car->GetComponent<Axles>()) {
        axles->frontAxle.brakeFrictionTorque = axles->rearAxle.brakeFrictionTorque = 6000;
        axles->frontAxle.forwardGripFactor = 2;
        if (auto* dynamics = car->GetComponent<CarDynamics>()) dynamics->SetWheelsParams();
    }
    car->transform().LookAt(p4);
    driver->targets = *route;
    // The car stands at point 3 and faces point 4, so 4 is its first goal.
    driver->current_tar_index = 4;
    driver->sign = 1;
    driver->TargetSpeed = 50;
    driver->CurrentWay = 0;
    if (auto* drivetrain = car->GetComponent<Drivetrain>()) {
        drivetrain->automatic = true;
        drivetrain->autoReverse = false;
        drivetrain->shiftUpRPM = 5000;
        // In first gear: with automatic reversing off nothing takes it out of neutral.
        drivetrain->gear = 2;
    }
    auto* tct = car->AddComponent<TrafficCarTriger>();
    driver->isRacingCar = true;
    TrafficResources::Ensure();
    // If this resource cannot be loaded, the car is still finished and returned, only without its
    // front trigger and the links to it.
    if (auto* front = engine::Engine::Current().resources().Load("Trigger")) {
        engine::SceneObject* trigger = engine::Instantiate(*front, p3 + engine::Vec3(0, 1, 0), engine::Quat(1, 0, 0, 0));
        trigger->transform().SetParent(&car->transform(), false);
        // Set after the parenting, so the offset is measured from the car and the trigger stays
        // 5.5 ahead of it along its z axis as it drives.
        trigger->transform().SetLocalPosition({0, 0, 5.5f});
        trigger->transform().SetLocalScale({2, 1, 7});
        if (auto* script = trigger->GetComponent<TriggerScriptTrafficCar>()) {
            // Ties the parts together: the script gets the driver, while the car's
            // TrafficCarTriger and its CarDatas get the script.
            script->mcc = driver;
            tct->triggerScriptTrafficCar = script;
            if (auto* datas = car->GetComponent<CarDatas>()) datas->trigerScriptTraffic = script;
        }
    }
    driver->StopCar = true;
    // Recorded while the car is still held at its starting place, before it has driven anywhere.
    V::CarToFollowPos = car->transform().position();
    if (auto* datas = car->GetComponent<CarDatas>()) {
        if (datas->CarMat) datas->CarMat->SetColor({1, 0, 0, 1});
        // Hue, saturation and value are drawn separately, so the wheels get a random colour while
        // the body stays red.
        if (datas->WheelMat)
            datas->WheelMat->SetColor(engine::HSVToRGB(random.Value(), random.Value(), random.Value()));
        datas->CarId = kFollowedCarNumber;
        datas->LoadBodyFromResource(true, false);
        // The body just loaded brings its own paint: red again.
        if (datas->CarMat) datas->CarMat->SetColor({1, 0, 0, 1});
    }
    return car;
}

// A handle may have gone empty because its car was removed elsewhere, hence the test. The list
// keeps its entries here; it is OnDestroy that clears it.
void TrafficCarControl::DestroyAllTrafficCar() {
    for (auto& car : V::TrafficCarsLevels)
        if (car) engine::Destroy(car.get());
}
