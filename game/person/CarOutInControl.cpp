/*
 * Moves the player's person between two states, on foot and in a car, and keeps the globals in V
 * in step. A repeating check looks for a car ahead of a walking person and publishes it as
 * V::CarToEnter; in a car, the same check decides whether the door button shows. InCar and
 * InCarPassanger test the seat first, then switch car, HUD, pose and cameras, and OutCar takes the
 * person out again. V::OutOfCar tells the two states apart, and V::isPassenger tells OutCar which
 * seat to free.
 */
#include "game/person/CarOutInControl.h"
#include "game/person/TouchField.h"

#include "engine/audio/AudioSource.h"
#include "engine/core/ComponentRegistry.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/SceneObject.h"
#include "engine/math/Random.h"
#include "game/driving/Drivetrain.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Physics.h"
#include "engine/physics/Rigidbody.h"
#include "engine/prefs/Prefs.h"
#include "engine/scene/Scene.h"
#include "engine/scene/Scenes.h"
#include "engine/ui/Sprite.h"
#include "game/cars/CarDatas.h"
#include "game/core/CarCameras.h"
#include "game/core/CarCamerasController.h"
#include "game/core/MainController.h"
#include "game/core/MenuLevelParent.h"
#include "game/core/V.h"
#include "game/driving/Axles.h"
#include "game/driving/CarDynamics.h"
#include "game/driving/LightController.h"
#include "game/driving/MobileCarController.h"
#include "game/driving/QuickCarSettings.h"
#include "game/driving/Wheel.h"
#include "game/levels/LevelScript.h"
#include "game/online/MultiPlayer.h"
#include "game/online/MultiPlayerPosControl.h"
#include "game/person/DriverActionController.h"
#include "game/person/DriverController.h"
#include "game/person/InputTouch.h"
#include "game/person/PersonCameraControll.h"
#include "game/person/PersonIk.h"
#include "game/driving/ThrottleSliderControll.h"
#include "game/driving/shifterControll.h"

ENGINE_REGISTER_COMPONENT(CarOutInControl);

namespace {

constexpr int kMainMenuScene = 1;

int ActiveBuildIndex() { return engine::Engine::Current().scenes().activeScene().buildIndex(); }

void SetActive(const engine::Ref<engine::SceneObject>& o, bool on) {
    if (o) o->SetActive(on);
}

MobileCarController* Mobile(engine::SceneObject& car) { return car.GetComponent<MobileCarController>(); }

} // namespace

void CarOutInControl::Awake() { V::carOutInControl = this; }

void CarOutInControl::Start() {
    pcc = gameObject().GetComponent<PersonCameraControll>();
    V::carOutInControl = this;
    if (ActiveBuildIndex() != kMainMenuScene) InvokeRepeating("CheckCarNear", 1.f, 0.3f, [this] { CheckCarNear(); });
}

engine::SceneObject* CarOutInControl::CarOfHit(engine::SceneObject* colliderObject) {
    if (!colliderObject) return nullptr;
    auto* body = colliderObject->GetComponentInParent<engine::Rigidbody>();
    return body ? &body->gameObject() : nullptr;
}

// One tick of the repeating check. On foot it works out V::CarToEnter afresh, so an offer lapses
// on the next tick after the person turns away. In a car it judges only the buttons and leaves
// V::CarToEnter as it was.
void CarOutInControl::CheckCarNear() {
    if (!V::driverPerson) return;
    auto* qcs = V::quickCarSettings.get();
    if (V::OutOfCar) {
        auto& t = V::driverPerson->transform();
        engine::RaycastHit hit;
        engine::SceneObject* found = nullptr;
        // The ray starts a metre above the person's origin and reaches 3 m along the facing
        // direction. Triggers are ignored, so a trigger zone in front of a car does not block it.
        if (engine::Physics::Raycast(t.position() + engine::Vec3(0, 1, 0), t.forward(), hit, 3.f,
                                     engine::Physics::AllLayers, engine::QueryTriggers::Ignore)) {
            engine::SceneObject* car = CarOfHit(hit.gameObject());
            // The car's tag sits on its body object or on the collider object hit.
            auto isCar = [](const engine::SceneObject* o) { return o && (o->tag() == "Car" || o->tag() == "TrafficCar"); };
            if (car && (isCar(car) || isCar(hit.gameObject()))) {
                auto* body = car->GetComponent<engine::Rigidbody>();
                if (body && glm::length(body->velocity()) <= kOfferSpeed) found = car;
            }
        }
        V::CarToEnter = found;
        if (qcs) {
            if (V::CarToEnter) qcs->ShowDoor();
            else qcs->HideDoor();
            CarDatas* own = V::FirstCarMultiPlayer ? V::FirstCarMultiPlayer->GetComponent<CarDatas>() : nullptr;
            // Lock buttons appear only for the player's own online car, while it is on offer and
            // not sold. The button shows the opposite of the current state: a locked car gets
            // unlock.
            if (V::CarToEnter && V::CarToEnter == V::FirstCarMultiPlayer && own && !V::CarAlreadySold) {
                if (own->CarLocked) qcs->ShowUnlock();
                else qcs->ShowLock();
            } else {
                qcs->HideBothLock();
            }
        }
        return;
    }
    // ResetNewCarEntered sets this on entering; before the first entry there is no speed to judge.
    if (!carRigidBody) return;
    if (!qcs) return;
    qcs->HideBothLock();
    const bool tooFast = glm::length(carRigidBody->velocity()) > kExitSpeed;
    // At 9 m/s the door button is gone, at exactly 8 it still shows. Racing outside a level scene
    // and a started multiplayer race hide it at any speed.
    if (tooFast || (V::RacingGameMode && !V::isLevelScene) || V::isRaceMultiStarted) qcs->HideDoor();
    else qcs->ShowDoor();
}

// The first failing condition picks the message: 1 for a null car or one without CarDatas, 2 for
// traffic, 0 for a taken seat. A true result guarantees CarDatas on the car, which InCar and
// InCarPassanger then use without a null check.
bool CarOutInControl::CheckSeat(engine::SceneObject* car, bool driverSeat) {
    auto* cd = car ? car->GetComponent<CarDatas>() : nullptr;
    if (!cd) {
        ShowBusyMessage(1);
        return false;
    }
    if (cd->isTraffiCar) {
        ShowBusyMessage(2);
        return false;
    }
    if (driverSeat ? cd->HasDriver : cd->HasPassanger) {
        ShowBusyMessage(0);
        return false;
    }
    return true;
}

bool CarOutInControl::checkCarForEnter(engine::SceneObject* car) { return CheckSeat(car, true); }
bool CarOutInControl::checkCarForEnterPassanger(engine::SceneObject* car) { return CheckSeat(car, false); }

// An index other than 1 or 2 gives the busy text. Free drive shows it through the main controller,
// other scenes through the level script if there is one.
void CarOutInControl::ShowBusyMessage(int indexMessage) {
    const char* text = indexMessage == 1 ? kLocked : indexMessage == 2 ? kTraffic : kBusy;
    if (ActiveBuildIndex() == V::FreeDriveIndex) {
        if (V::mainController) V::mainController->SetMessage(text, 3);
    } else if (V::levelScript) {
        V::levelScript->ShowMessage(text, true);
    }
}

void CarOutInControl::HideWalkButtons() {
    if (V::inputTouch) V::inputTouch->ShowSticks(false);
    SetActive(V::EmotionTransform, false);
    if (V::touchField) V::touchField->SetEnabled(false);
}

void CarOutInControl::SetAllWheelOwn(engine::SceneObject& car, bool Own) {
    if (auto* axles = car.GetComponent<Axles>())
        for (auto& w : axles->allWheels)
            if (w) w->OwnCarWheel = Own;
}

void CarOutInControl::SetCarController(engine::SceneObject& car, const std::string& s) {
    if (auto* dyn = car.GetComponent<CarDynamics>()) dyn->SetController(s);
}

// One audio source is shared by the cars, so it has to be moved before it plays, or the sound
// would come from where it was last used.
void CarOutInControl::playCarCloseSound(engine::SceneObject* car) {
    if (!car || !V::carDoorCloseAudioSource) return;
    V::carDoorCloseAudioSource->gameObject().transform().SetPosition(car->transform().position());
    V::carDoorCloseAudioSource->Play();
}

void CarOutInControl::resetIsKinematic() {
    if (!V::car) return;
    engine::Log::Info("reset is kinimatic");
    if (auto* body = V::car->GetComponent<engine::Rigidbody>()) body->SetKinematic(false);
}

// Resets on the old car what entering had set: isEnabled and ParktronikParent from ChangeCar,
// onLineCar from InCarPassanger.
void CarOutInControl::GiveUpCar(engine::SceneObject& car) {
    SetCarController(car, "mobile");
    if (auto* mb = Mobile(car)) {
        mb->isEnabled = false;
        mb->onLineCar = false;
    }
    if (auto* cd = car.GetComponent<CarDatas>()) SetActive(cd->ParktronikParent, false);
}

// Hands the driver's controls from one car to the next. The old pointer is read before V::car is
// overwritten, because it is still needed to give that car up. Entering the same car again gives
// nothing up, nor does coming from on foot, when V::car is null. The level's racing car is left as
// it is.
void CarOutInControl::ChangeCar(engine::SceneObject& car) {
    engine::SceneObject* previous = V::car.get();
    V::car = &car;
    if (previous && previous != &car && previous != V::RacingCarLevel.get()) GiveUpCar(*previous);
    SetCarController(car, "mobile");
    if (auto* mb = Mobile(car)) mb->isEnabled = true;
    if (auto* cd = car.GetComponent<CarDatas>()) SetActive(cd->ParktronikParent, true);
    if (V::carCameras) V::carCameras->target = &car.transform();
}

// Gives up the old car too, but leaves the new car's controller and isEnabled alone, so whoever
// drives it keeps control.
void CarOutInControl::ChangeCarPassanger(engine::SceneObject& car) {
    if (V::car && V::car.get() != &car) GiveUpCar(*V::car);
    V::car = &car;
    if (V::carCameras) V::carCameras->target = &car.transform();
}

void CarOutInControl::InCarMenuSet(engine::SceneObject& car) {
    HideWalkButtons();
    if (V::levelScript) V::levelScript->Resume();
    if (auto* qcs = V::quickCarSettings.get()) {
        qcs->showDoor = false;
        qcs->ShowDoor();
    }
    if (auto* mlp = V::menuLelveParent.get()) {
        auto* dyn = car.GetComponent<CarDynamics>();
        // With a manual drivetrain the selector is not hidden here, just left as it was.
        if (dyn && dyn->drivetrain && dyn->drivetrain->automatic) SetActive(mlp->SelectorParent, true);
        SetActive(mlp->IndicatorsParent, true);
    }
}

void CarOutInControl::InCarMenuPassangerSet() {
    HideWalkButtons();
    if (V::levelScript) V::levelScript->Resume();
    if (auto* shifter = V::shifterControl.get()) shifter->HideObjects();
    V::show_dash = false;
    if (auto* mlp = V::menuLelveParent.get()) SetActive(mlp->SelectorParent, false);
}

// Brings the car to rest and makes its body the one whose speed CheckCarNear watches; otherwise
// the door button would still follow the previous car.
void CarOutInControl::ResetNewCarEntered(engine::SceneObject& car) {
    if (auto* body = car.GetComponent<engine::Rigidbody>()) {
        body->SetVelocity(engine::Vec3(0));
        body->SetAngularVelocity(engine::Vec3(0));
        carRigidBody = body;
    }
    if (auto* qcs = V::quickCarSettings.get()) {
        qcs->SetGearSelf(4);
        qcs->PreSetValues();
    }
}

void CarOutInControl::PointCameraIntoCar(engine::SceneObject& car, bool passenger) {
    (void)passenger;
    if (V::carCameras) V::carCameras->target = &car.transform();
    if (auto* mlp = V::menuLelveParent.get()) SetActive(mlp->InsideCamControllParent, false);
}

namespace {

// The person's physics: a seated person has no rigid body and no working colliders.
void RemoveBody(engine::SceneObject& person) {
    // Mass and constraints go with the body, which is why OutCar sets them again on the one it
    // adds.
    if (auto* body = person.GetComponent<engine::Rigidbody>()) engine::Destroy(body);
}

// The person's body colliders: through its behaviour, which switches them on 0.3 s
// after getting out and off at once; a person without one switches them at once.
void EnableColliders(engine::SceneObject& person, bool on) {
    if (auto* dac = person.GetComponent<DriverActionController>()) {
        dac->EnableDisableAllColliders(on);
        return;
    }
    for (auto* c : person.GetComponentsInChildren<engine::Collider>(true)) c->SetEnabled(on);
}

// This flag belongs to the person, while V::isPassenger belongs to the player.
// DriverActionController returns early on it, so a passenger's hands do not go to the wheel or
// lever.
void SetPassenger(engine::SceneObject& person, bool passenger) {
    if (auto* dac = person.GetComponent<DriverActionController>()) dac->isPassenger = passenger;
}

} // namespace

void CarOutInControl::SeatPerson(engine::SceneObject& person, engine::SceneObject& car, bool driver) {
    if (auto* pik = person.GetComponent<PersonIk>()) pik->IKPositionWeight = 1;
    if (auto* dc = car.GetComponent<DriverController>()) {
        dc->DriverPerson = &person;
        if (driver) dc->PreSetDriverPerson(&person);
        else dc->PreSetPassangerPerson(&person);
    } else {
        // A car without seat poses carries the person at its origin.
        person.transform().SetParent(&car.transform(), false);
        person.transform().SetLocalPosition(engine::Vec3(0));
    }
}

// Seats a person at the wheel. The test comes before any change, so a refused entry does no more
// than show its message. Car and controls switch before the person is seated, and the cameras are
// told last, when car, HUD and person already belong together.
void CarOutInControl::InCar(engine::SceneObject* Person, engine::SceneObject* car) {
    if (!Person || !checkCarForEnter(car)) return;
    auto* cd = car->GetComponent<CarDatas>();
    RemoveBody(*Person);
    V::OutOfCar = false;
    V::show_dash = true;
    V::KeepRow = false;
    SetPassenger(*Person, false);
    cd->HasDriver = true;
    cd->CurrentPerson = Person;
    EnableColliders(*Person, false);
    if (auto* mb = Mobile(*car)) {
        mb->SelectorState = 0;
        if (!V::LevelStarted) mb->smoothInput = false;
    }
    if (ActiveBuildIndex() != kMainMenuScene)
        if (auto* body = car->GetComponent<engine::Rigidbody>()) body->SetDrag(0);
    // Runs before ChangeCar, so V::car still has its old value during this call; the new car is
    // the argument.
    if (V::menuLelveParent) V::menuLelveParent->OnNewCarEnter(*car);
    ChangeCar(*car);
    InCarMenuSet(*car);
    ResetNewCarEntered(*car);
    SeatPerson(*Person, *car, true);
    PointCameraIntoCar(*car, false);
    if (V::isMultiFree) {
        cd->current_tar_index = V::CurrentIndexArrayPositionCar;
        cd->CarLocked = false;
        // The car is held kinematic for 0.1 s, so forces cannot move it while the person is being
        // seated. The timer then releases whatever V::car names, which ChangeCar has already set.
        if (auto* body = car->GetComponent<engine::Rigidbody>()) body->SetKinematic(true);
        Invoke("resetIsKinematic", 0.1f, [this] { resetIsKinematic(); });
        SetAllWheelOwn(*car, true);
    }
    if (V::mainController) V::mainController->SetSteering();
    if (V::levelScript && V::CurrentLevel && V::CurrentLevel->id == 56) V::levelScript->ShowMessage("Drive to Point", true);
    V::NowPolice = cd->PoliceCar;
    if (auto* mlp = V::menuLelveParent.get()) {
        if (mlp->sirenButton) mlp->sirenButton->gameObject().SetActive(cd->PoliceCar);
        // The button's parent is switched, so whatever else hangs under it shows and hides along
        // with it, for the tow truck only.
        if (mlp->spacerButton && mlp->spacerButton->gameObject().transform().parent())
            mlp->spacerButton->gameObject().transform().parent()->gameObject().SetActive(cd->CarId == CarDatas::kTowTruckId);
    }
    playCarCloseSound(car);
    if (V::carCameras) V::carCameras->NewCarEntered(*car);
}

// Follows InCar for the second seat without taking over the controls: V::car is set directly
// instead of through ChangeCar, and HasDriver is not touched, so the driver's seat stays as it
// was.
void CarOutInControl::InCarPassanger(engine::SceneObject* Person, engine::SceneObject* car) {
    if (!Person || !checkCarForEnterPassanger(car)) return;
    auto* cd = car->GetComponent<CarDatas>();
    RemoveBody(*Person);
    V::isPassenger = true;
    V::OutOfCar = false;
    V::show_dash = false;
    V::KeepRow = false;
    V::NowPolice = false;
    if (auto* mlp = V::menuLelveParent.get()) {
        if (mlp->sirenButton) mlp->sirenButton->gameObject().SetActive(false);
        if (mlp->spacerButton && mlp->spacerButton->gameObject().transform().parent())
            mlp->spacerButton->gameObject().transform().parent()->gameObject().SetActive(false);
    }
    cd->HasPassanger = true;
    cd->CurrentPassanger = Person;
    EnableColliders(*Person, false);
    if (auto* qcs = V::quickCarSettings.get()) {
        qcs->showDoor = false;
        qcs->ShowDoor();
    }
    if (V::menuLelveParent) V::menuLelveParent->OnNewCarEnter(*car);
    SetPassenger(*Person, true);
    V::car = car;
    if (V::carCameras) V::carCameras->target = &car->transform();
    InCarMenuPassangerSet();
    ResetNewCarEntered(*car);
    SeatPerson(*Person, *car, false);
    PointCameraIntoCar(*car, true);
    if (V::isMultiFree) {
        cd->CarLocked = false;
        SetAllWheelOwn(*car, true);
        if (auto* mb = Mobile(*car)) mb->onLineCar = true;
    }
    if (V::mainController) V::mainController->SetSteering();
    // A passenger must not steer, so the controller ends up disabled here, where ChangeCar enables
    // it for a driver.
    if (auto* mb = Mobile(*car)) mb->isEnabled = false;
    if (V::levelScript && V::CurrentLevel && V::CurrentLevel->id == 56) V::levelScript->ShowMessage("Sit as Driver", true);
    playCarCloseSound(car);
}

// Finds the height at which a person can stand at this point. The ray starts 2.5 m above the car's
// origin and runs up to 10 m along the car's own down axis. With the car at y 10 it starts at
// 12.5, and ground hit at 9.8 gives 10.0; the extra 0.2 keeps the feet out of the ground. Without
// a hit the car's own height is used.
float CarOutInControl::PersonOutHeight(const engine::Vec3& point, engine::SceneObject& car) {
    const auto& ct = car.transform();
    const engine::Vec3 start(point.x, ct.position().y + 2.5f, point.z);
    const engine::Vec3 down = ct.TransformDirection(engine::Vec3(0, -1, 0));
    engine::RaycastHit hit;
    // The hit point's own height: on a car lying on its side the ray runs sideways, and
    // the start height minus the distance along it would put the person under the ground.
    if (engine::Physics::Raycast(start, down, hit, 10.f, engine::Physics::AllLayers, engine::QueryTriggers::Ignore))
        return hit.point.y + 0.2f;
    return ct.position().y;
}

// Puts the person beside the car and ends the ride for either seat. The exit point is measured
// from the seat, so it has to be worked out before the person is detached and moved. V::car is
// cleared only near the end, once the car's own state has been dealt with.
void CarOutInControl::OutCar(engine::SceneObject* person, engine::SceneObject* car) {
    if (!person || !car) return;
    // Copied now because the global is cleared further down, and both the exit side and the seat
    // to free depend on it.
    const bool passenger = V::isPassenger;
    auto* cd = car->GetComponent<CarDatas>();
    auto* mb = Mobile(*car);

    auto* body = person->GetComponent<engine::Rigidbody>();
    if (!body) body = person->AddComponent<engine::Rigidbody>();
    body->SetVelocity(engine::Vec3(0));
    body->SetAngularVelocity(engine::Vec3(0));
    body->SetConstraints(engine::RigidbodyConstraints::FreezeRotation);
    body->SetMass(50.f);

    if (mb) {
        mb->steerInput = 0;
        mb->SelectorState = 1;
    }
    V::OutOfCar = true;
    V::NowPolice = false;

    const bool rightHanded = cd && cd->RightHanded;
    const float side = engine::Engine::Current().random().Range(1.3f, 1.5f);
    // The driver leaves on the steering-wheel side, the passenger on the other. With RightHanded
    // false the driver goes left and the passenger right; with true it is the reverse. A car
    // without CarDatas counts as left-hand drive.
    const bool toLeft = passenger ? rightHanded : !rightHanded;
    const engine::Vec3 right = car->transform().right();
    engine::Vec3 exit = person->transform().position() + (toLeft ? -right : right) * side;
    const float height = PersonOutHeight(exit, *car);

    if (cd) {
        if (passenger) {
            cd->HasPassanger = false;
            cd->CurrentPassanger = nullptr;
        } else {
            cd->CurrentPerson = nullptr;
            cd->HasDriver = false;
        }
        SetActive(cd->ParktronikParent, false);
    }
    V::isPassenger = false;
    V::KeepRow = false;
    if (mb && !V::LevelStarted) mb->smoothInput = true;

    person->transform().SetParent(nullptr, true);
    // x and z come from the exit point and y from the ray; the zero angles stand the person
    // upright even beside an overturned car.
    person->transform().SetPosition(engine::Vec3(exit.x, height, exit.z));
    person->transform().SetEulerAngles(engine::Vec3(0));
    if (V::inputTouch) V::inputTouch->SetEnabled(true);
    if (auto* pik = person->GetComponent<PersonIk>()) pik->IKPositionWeight = 0;
    if (pcc) pcc->target = &person->transform();
    // Comes after the move, so the colliders do not come on while the person is still in the seat.
    EnableColliders(*person, true);

    if (V::isMultiFree) {
        SetAllWheelOwn(*car, true);
        // HasDriver was cleared above if the driver is the one leaving. A passenger leaving a car
        // that is still driven therefore does not switch its controller off.
        if (cd && !cd->HasDriver && mb) {
            mb->onLineCar = false;
            mb->isEnabled = false;
        }
    }
    if (V::levelScript) V::levelScript->CleenForPersonView();
    if (auto* mlp = V::menuLelveParent.get()) SetActive(mlp->InsideCamControllParent, false);
    V::lastUsedCar = car;
    if (auto* qcs = V::quickCarSettings.get()) {
        qcs->showDoor = false;
        qcs->ShowDoor();
    }
    SetPassenger(*person, false);
    if (car != V::RacingCarLevel.get()) SetCarController(*car, "mobile");
    if (auto* carBody = car->GetComponent<engine::Rigidbody>()) {
        carBody->SetVelocity(engine::Vec3(0));
        carBody->SetAngularVelocity(engine::Vec3(0));
    }
    // From here there is no current car, though V::lastUsedCar keeps it. The throttle is zeroed so
    // that a held pedal does not carry over.
    V::car = nullptr;
    V::throttleInput = 0;
    if (auto* slider = V::throttleSliderControll.get()) slider->onThrottleReleased();
    SetActive(V::EmotionTransform, true);
    if (V::touchField) V::touchField->SetEnabled(true);
    if (V::mainController) V::mainController->SetSteering();
    if (V::carCameras) V::carCameras->NewCarEntered(*car);
    playCarCloseSound(car);
    V::personCamIndex = engine::Prefs::GetInt("PersonCamIndex", 0);
    if (auto* ccc = gameObject().GetComponent<CarCamerasController>()) {
        ccc->DoNotUpdatePersonCam = true;
        ccc->SetCamera(V::personCamIndex, &person->transform(), true);
    }
}

void CarOutInControl::Lock(engine::SceneObject* car, bool locked) {
    auto* cd = car ? car->GetComponent<CarDatas>() : nullptr;
    if (!cd) return;
    cd->CarLocked = locked;
    if (V::carLockAudioSource) {
        V::carLockAudioSource->gameObject().transform().SetPosition(car->transform().position());
        V::carLockAudioSource->Play();
        if (auto* lights = car->GetComponent<LightController>()) lights->EmergencyLighOnForTime(locked ? 0.9f : 0.3f);
    }
    if (V::isMultiFree) {
        if (auto* mp = gameObject().GetComponent<MultiPlayer>()) {
            // The view id names the car in the message; a car without mppc sends 0.
            const int view = cd->mppc ? cd->mppc->viewID : 0;
            mp->sendValueStr(locked ? MessageCode::CarLock : MessageCode::CarUnlock, std::to_string(view), "");
        }
    }
    if (V::mainController) V::mainController->SetMessage(locked ? "Your car is locked!" : "Your car is unlocked!", 3);
}

void CarOutInControl::LockCar(engine::SceneObject* car) { Lock(car, true); }
void CarOutInControl::UnLockCar(engine::SceneObject* car) { Lock(car, false); }
