#pragma once
// The behaviour of every person (the player's own, other players', the main
// menu's driver). While its person drives it moves the working hand between the
// steering wheel and the gear lever and loosens the hands with the steering; it
// switches the body colliders with getting in and out; it gives other players'
// persons a name label in online free drive and every person a mini-map icon;
// every 0.3 s it switches the animator and body solver of far-away persons off;
// and for the player's person on foot it reacts to the named trigger zones of
// levels and of the free-drive world.
#include <array>
#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Transform.h"
#include "engine/math/Vec.h"

namespace engine {
class Animator;
class Collider;
class HandPoser;
} // namespace engine
class DriverController;
class MobileCarController;
class PersonIk;

class DriverActionController : public engine::Behaviour {
public:
    using Obj = engine::Ref<engine::SceneObject>;
    using T = engine::Ref<engine::Transform>;

    // Hold states of the hands: none yet, steering right (> 0.5), left (< -0.5), in between.
    enum HoldState { kNone = 0, kRight = 1, kLeft = 2, kMiddle = 3 };
    // A person beyond this distance (m) from the player's runs neither animator nor solver;
    // on foot beyond the second not even the animator.
    static constexpr float kNearDistance = 10.f, kAnimatorDistance = 100.f;

    T Shifter;  // grip point of the gear lever; its child 0 holds the finger pose for the lever
    engine::Vec3 leftHandPosWheel{0, 0, 0}, RightHandPosWheel{0, 0, 0};
    T RightHand, LeftHand;  // hand points on the steering wheel
    engine::Ref<PersonIk> ik;
    engine::Ref<DriverController> driverControll;
    float smoothTime = 0.1f;
    engine::Vec3 targetPosition{0, 0, 0};
    engine::Vec3 velocity{0, 0, 0};
    bool isReached = false;
    bool toShifter = false;
    Obj car;
    float steering = 0;
    engine::Ref<engine::HandPoser> LeftHandPoser, RightHandPoser;
    engine::Ref<MobileCarController> mobileCarController;
    bool RightHanded = false;  // true: the left hand works the lever
    int oldstate = kNone;
    engine::Ref<engine::Animator> animator;
    int current_tar_index = 0;
    std::vector<T> targets;
    int carDirection = 1;
    std::array<engine::Ref<engine::Collider>, 3> allColliders;  // main, left calf, right calf
    bool isPassenger = false;
    Obj PersonLabel;
    Obj MapPersonIcon;
    Obj speakingLabel;
    Obj capToHide;

    void Fields(engine::FieldVisitor& f) override;
    void Start() override;
    void LateUpdate() override;
    void OnTriggerEnter(engine::Collider& other) override;
    void OnTriggerExit(engine::Collider& other) override;

    void LoadPersonLabel();
    void HidePersonLabel();
    void ShowPersonLabel();
    void SetColliders();
    void EnableDisableAllColliders(bool WillEnable);
    void enableCollidersAfter();
    void disableCollidersAfter();
    void CreatePersonIcon();
    void checkDistanceIkEnable();
    void Shiftgear();
    void GripWheel();
    void setPoserFingerShifter();
    void setPoserFingerWheel();
    void StartUpdateCurrentRow();
    void UpdateCurrentRow();

    // Whether the person sits in a car: the player's own while not on foot, any other
    // while a car carries it as its driver or passenger.
    bool InsideCar() const;

private:
    bool IsPlayersOwn() const;
    T& WorkingHand() { return RightHanded ? LeftHand : RightHand; }
    engine::Vec3& WorkingGrip() { return RightHanded ? leftHandPosWheel : RightHandPosWheel; }
    engine::Ref<engine::HandPoser>& WorkingPoser() { return RightHanded ? LeftHandPoser : RightHandPoser; }
    void RecordGrips();
    void HandTravel(float dt);
    void HoldHands();
    void SwitchColliders(bool on);
    void EnterZone(engine::SceneObject& zone);
    void EnterFreeDriveZone(engine::SceneObject& zone);
    void EnterLevelZone(engine::SceneObject& zone);
    void EnterTollBooth(engine::SceneObject& zone);
    void ExitZone(engine::SceneObject& zone);
};
