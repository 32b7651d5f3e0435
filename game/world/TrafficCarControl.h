#pragma once
// The level traffic spawner of level scenes and the main menu: it places the fixed
// traffic layout of the current level on the routes of the scene's TargetControll,
// physics cars driven by the AI driver at `targetSpeed` - 2 m/s, or spline cars on
// the routes' waypoint paths. Places whose route or point the scene lacks are left
// out (logged).
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/math/Vec.h"

namespace engine {
class SceneObject;
} // namespace engine
class TargetControll;

class TrafficCarControl : public engine::Behaviour {
public:
    // One car of a layout: route -1 is the main-loop stretch of points 890..1039.
    struct Place {
        int route = 0, point = 0;
        bool operator==(const Place&) const = default;
    };
    enum class Kind { None, Cars, FollowedCar, SplineCars };
    struct Layout {
        Kind kind = Kind::None;
        std::vector<Place> cars;
    };
    static constexpr int kMainLoopFirst = 890, kMainLoopLast = 1039;

    engine::Ref<TargetControll> targetControll;
    int TrafficNumber = 0;
    float targetSpeed = 20;

    // The layout of the level in scene `sceneForLoad` with id `levelId`.
    static Layout LayoutFor(int sceneForLoad, int levelId, bool online, int trafficNumber);

    void Fields(engine::FieldVisitor& f) override;
    void Awake() override;
    void Start() override;
    void OnDestroy() override;

    engine::SceneObject* CreateTrafficCar(int i, int initPosIndex);
    engine::SceneObject* CreateTrafficCar(int i, int initPosIndex, int sign);
    engine::SceneObject* CreateTrafficCar(int i, int initPosIndex, const std::vector<engine::Vec3>& targets, int sign);
    // A spline car on waypoint path `i` of the routes, looping from waypoint `initPosIndex`.
    engine::SceneObject* CreateTrafficCarWaypoints(int i, int initPosIndex);
    void DestroyAllTrafficCar();
    // The followed car of the follow level ("car32", red, on route 0 from point 3,
    // held by StopCar until the level starts); nothing when it exists already.
    engine::SceneObject* CreatTrafficCarsForNotParking();
    static constexpr int kFollowedCarNumber = 32;
    // Places every car of `layout` (spline cars for a spline layout); the number placed.
    int PlaceLayout(const Layout& layout);
};
