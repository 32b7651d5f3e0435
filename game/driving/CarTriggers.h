#pragma once
// How a car reacts to the world's trigger volumes and to hard contacts. The level
// and free-drive set-ups add it to the player's car, online play to every online
// car; each creator sets `levelScript`. Triggers are told apart by the trigger
// object's name and, for a few, by its tag; contacts by the other object's tag and
// layer. It sets the four parking-corner flags of V, tells the level when it is
// done, must restart or has failed, drives the free-drive world's triggers (world
// parts, buildings, fuel, repair, tolls, sale spots), and gives crash feedback
// (camera shake, sparks, broken window, engine damage, the driver's head).
#include <string>

#include "engine/core/Component.h"
#include "engine/core/Ref.h"

namespace engine {
class Collider;
struct Collision;
class SceneObject;
} // namespace engine
class LevelScript;
class MultiPlayerPosControl;
class CarDatas;

class CarTriggers : public engine::Behaviour {
public:
    // The player's car at a tow truck's platform ("OnTowCar"): asks the room to load it.
    void EnterTowTruck(engine::SceneObject& trigger);
    // Kinds of the last object hit, for the delayed failure.
    static constexpr int kObstacle = 0, kTrafficCar = 1, kPedestrian = 2;
    // Layers and levels the handling knows.
    static constexpr int kReachedCornerLayer = 11;
    static constexpr int kNoDamageLayer = 17;
    static constexpr int kLevelIgnoreLayerA = 8, kLevelIgnoreLayerB = 15;
    static constexpr int kLevelWithPitchCheck = 64;
    static constexpr float kWorldEdgeReach = 30.f;  // m
    static constexpr int kTollPrice = 5;

    engine::Ref<LevelScript> levelScript;
    bool FLeft = false, FRight = false, RLeft = false, RRight = false;  // copies of V's corner flags
    int collidedObjectIndex = kObstacle;
    engine::Ref<MultiPlayerPosControl> multiplayerPosControl;
    int DamageCount = 0;
    engine::Ref<CarDatas> carDatas;

    void Fields(engine::FieldVisitor& f) override;
    void Start() override;
    void Update() override;
    void OnTriggerEnter(engine::Collider& other) override;
    void OnTriggerExit(engine::Collider& other) override;
    void OnCollisionEnter(const engine::Collision& c) override;

    // Timed calls by name.
    void OnCarDamaged();
    void ResetAnim();

private:
    bool IsPlayersCar() const;
    // The follow-the-car level, where neither corners nor contacts count.
    static bool OnFollowLevel();
    static bool InFreeDriveScene();
    void EnterByPlayer(engine::Collider& other);
    void EnterCorners(engine::SceneObject& trigger);
    void EnterWorldEdge(engine::Collider& other);
    void EnterFreeDrive(engine::Collider& other);
    void EnterLevelScene(engine::SceneObject& trigger);
    void HoldOnLift(bool hold);
    void EnterByOtherCar(engine::SceneObject& trigger);
    void EnterByAnyCarInFreeDrive(engine::SceneObject& trigger);
    void ExitByPlayer(engine::SceneObject& trigger);
    void ExitByOtherCar(engine::SceneObject& trigger);
    // The player's own car hit something with strength s.
    void CrashFeedback(const engine::Collision& c, float s);
    void ShakeExhaust();
    // Log line of a call whose receiver is not in the game yet.
    void NotBuiltYet(const std::string& operation) const;
    bool EnterWorldPartTrigger(engine::SceneObject& trigger);
    void EnterLaneIndex(engine::SceneObject& trigger);
    bool EnterEconomyTrigger(engine::SceneObject& trigger);
};
