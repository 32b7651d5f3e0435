#pragma once
// Moves the player's person between foot and car, on the main camera object (added
// by the scene controller at every scene start, registered as V.carOutInControl).
// It offers the car in front of the walking person every 0.3 s, shows or hides the
// quick-settings panel's door and lock buttons, seats the person as driver or
// passenger, takes it out again on the steering-wheel side, hands controls, cameras
// and HUD from one car to the next, and locks and unlocks the player's own online car.
#include <string>

#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/math/Vec.h"

namespace engine {
class Rigidbody;
class SceneObject;
} // namespace engine
class CarDatas;
class PersonCameraControll;

class CarOutInControl : public engine::Behaviour {
public:
    // Refusal messages by index.
    static constexpr const char* kBusy = "Car is Busy";
    static constexpr const char* kLocked = "Car is locked";
    static constexpr const char* kTraffic = "it is just Traffic car";
    // Fastest car (m/s) offered to the walking person, and fastest one left by the door.
    static constexpr float kOfferSpeed = 5.f;
    static constexpr float kExitSpeed = 8.f;

    engine::Ref<PersonCameraControll> pcc;
    engine::Ref<engine::Rigidbody> carRigidBody;

    void Awake() override;
    void Start() override;

    void InCar(engine::SceneObject* Person, engine::SceneObject* car);
    void InCarPassanger(engine::SceneObject* Person, engine::SceneObject* car);
    void OutCar(engine::SceneObject* person, engine::SceneObject* car);
    void LockCar(engine::SceneObject* car);
    void UnLockCar(engine::SceneObject* car);
    bool checkCarForEnter(engine::SceneObject* car);
    bool checkCarForEnterPassanger(engine::SceneObject* car);
    void ShowBusyMessage(int indexMessage);
    float PersonOutHeight(const engine::Vec3& point, engine::SceneObject& car);
    void ChangeCar(engine::SceneObject& car);
    void ChangeCarPassanger(engine::SceneObject& car);
    void InCarMenuSet(engine::SceneObject& car);
    void InCarMenuPassangerSet();
    void ResetNewCarEntered(engine::SceneObject& car);
    void HideWalkButtons();
    void resetIsKinematic();
    void SetAllWheelOwn(engine::SceneObject& car, bool Own);
    void SetCarController(engine::SceneObject& car, const std::string& s);
    void playCarCloseSound(engine::SceneObject* car);
    void CheckCarNear();

    // The car object of a ray hit's collider: the object of its rigid body, or none
    // when the collider has no rigid body.
    static engine::SceneObject* CarOfHit(engine::SceneObject* colliderObject);

private:
    bool CheckSeat(engine::SceneObject* car, bool driverSeat);
    void Lock(engine::SceneObject* car, bool locked);
    void GiveUpCar(engine::SceneObject& car);
    void SeatPerson(engine::SceneObject& person, engine::SceneObject& car, bool driver);
    void PointCameraIntoCar(engine::SceneObject& car, bool passenger);
};
