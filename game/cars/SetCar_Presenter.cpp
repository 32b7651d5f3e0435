// The car shown in the main menu: its spawn and self-driving run to the stop
// point, the change to another owned car behind the loading screen, the
// downloadable interior and the police version.
#include <algorithm>
#include <string>

#include "engine/audio/AudioListener.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/SceneObject.h"
#include "engine/physics/Joint.h"
#include "engine/physics/Rigidbody.h"
#include "engine/prefs/Prefs.h"
#include "engine/ui/EventDelegate.h"
#include "engine/ui/Label.h"
#include "game/cars/CarDatas.h"
#include "game/cars/SetCar.h"
#include "game/driving/PoliceLightControl.h"
#include "game/tuning/DynamicCanvas.h"
#include "game/core/CarCameras.h"
#include "game/core/MainController.h"
#include "game/core/MenuControl.h"
#include "game/core/MenuLevelParent.h"
#include "game/core/PlayerDatas.h"
#include "game/core/V.h"
#include "game/driving/CarDynamics.h"
#include "game/driving/Drivetrain.h"
#include "game/driving/MobileCarController.h"

using engine::Prefs;

UI_REGISTER_METHOD(SetCar, NextCar);
UI_REGISTER_METHOD(SetCar, PreviousCar);
UI_REGISTER_METHOD(SetCar, LoadInterier);
UI_REGISTER_METHOD(SetCar, EnableDisablePoliceCarButton);

namespace {

constexpr int kLoadingScreen = 12;
constexpr int kFreeDriveScreen = 19;
constexpr float kChangeDelay = 0.5f;

// A missing or null entry gives the world origin and no error, so a caller for which the origin
// would be wrong has to test the entry first, as SetFirstStartCar does for the facing point.
engine::Vec3 PointOf(const std::vector<engine::Ref<engine::SceneObject>>& objects, size_t i) {
    return i < objects.size() && objects[i] ? objects[i]->transform().position() : engine::Vec3{};
}

void StandStill(engine::SceneObject& car) {
    if (auto* body = car.GetComponent<engine::Rigidbody>()) {
        body->SetVelocity({0, 0, 0});
        body->SetAngularVelocity({0, 0, 0});
    }
}

// A null car or one without CarDatas counts as having no built-in interior.
bool HasBuiltInInterior(const engine::SceneObject* car) {
    const CarDatas* datas = car ? car->GetComponent<CarDatas>() : nullptr;
    return datas && datas->HasBuiltInInterior;
}

// A flag that was never stored reads as 0; the value 1 makes both spawn paths ask for the interior
// without a button press.
int InteriorFlag(int flagCar) { return Prefs::GetInt("CarInterierShow" + std::to_string(flagCar), 0); }

void ShowDownloadButton(bool shown) {
    if (V::mainController && V::mainController->DownloadInterier) V::mainController->DownloadInterier->SetActive(shown);
}

} // namespace

int SetCar::InteriorFlagCar(int carId) { return carId == 63 ? 64 : carId; }

// An old height of 0.2 gives 0.9, -0.5 is raised to 0.6 and 1.5 is held at 1.9.
float SetCar::ChangedCarHeight(float oldHeight) { return std::clamp(oldHeight + 0.7f, 0.6f, 1.9f); }

// The velocities are cleared while the body is still dynamic. The delayed call releases the body
// of whichever car V::car holds by then, so the car passed in has to be the current one.
void SetCar::HoldBodyBriefly(engine::SceneObject& car) {
    StandStill(car);
    if (auto* body = car.GetComponent<engine::Rigidbody>()) body->SetKinematic(true);
    Invoke("ResetRigidBody", 0.01f, [this] { ResetRigidBody(); });
}

void SetCar::ResetRigidBody() {
    if (!V::car) return;
    if (auto* body = V::car->GetComponent<engine::Rigidbody>()) body->SetKinematic(false);
}

// The loader leaves the new car in V::car, and all the setup below works on that object. Nothing
// is set up when the spawn fails.
void SetCar::SetFirstStartCar(int carId) {
    PlayerDatas::LoadCarFromResource(carId, PointOf(Objects, 0));
    engine::SceneObject* car = V::car.get();
    if (!car) {
        engine::Log::Error("main menu: car ", carId, " could not be spawned");
        return;
    }
    const int flagCar = InteriorFlagCar(carId);
    if (InteriorFlag(flagCar) == 1) LoadInterier2(car, PlayerDatas::GetVersionOfInterier(flagCar));

    if (Objects.size() > 2 && Objects[2]) {
        engine::Vec3 facing = PointOf(Objects, 2);
        facing.y = car->transform().position().y;  // turns about the vertical only
        car->transform().LookAt(facing);
    }
    if (carId == 59) car->transform().SetPosition(car->transform().position() + engine::Vec3{0, 0.3f, 0});

    if (auto* joint = car->GetComponent<engine::Joint>()) {
        engine::Destroy(joint);
        HoldBodyBriefly(*car);
    }
    if (auto* dynamics = car->GetComponent<CarDynamics>()) dynamics->SetController("mobile");
    StandStill(*car);
    if (carId == 55) HoldBodyBriefly(*car);

    // The car follows the second point with throttle 0.7, no brake and a target speed of 5. The
    // setCar pointer gives the controller a way back to this presenter.
    if (auto* controller = car->GetComponent<MobileCarController>()) {
        controller->isComp = true;
        controller->toFollow = PointOf(Objects, 1);
        controller->ThrottleComp = 0.7f;
        controller->BrakeComp = 0;
        controller->TargetSpeed = 5;
        controller->setCar = this;
    }
    // Nobody works the gearbox on this run, so the car starts in gear 1 with automatic shifting
    // and cannot stall.
    if (auto* drivetrain = car->GetComponent<Drivetrain>()) {
        drivetrain->automatic = true;
        drivetrain->autoReverse = true;
        drivetrain->gear = 1;
        drivetrain->canStall = false;
    }
    // The listener is muted here and this method does not raise the volume again.
    engine::AudioListener::SetVolume(0);
    // This covers the built-in case only: when the stored flag is 1, LoadInterier2 has already
    // hidden the button.
    if (HasBuiltInInterior(car)) ShowDownloadButton(false);
    engine::Log::Info("main menu: car ", carId, " spawned, driving itself to its stop");
}

void SetCar::NextCar() {
    if (!mainController || mainController->AvailableCars.empty()) return;
    const auto& cars = mainController->AvailableCars;
    const size_t i = size_t(mainController->getArrayIndexCar(V::carId));
    // With cars 3, 7 and 9 in the list, car 7 leads to 9 and car 9 back to 3.
    ChangeCar(cars[i + 1 < cars.size() ? i + 1 : 0]);
}

void SetCar::PreviousCar() {
    if (!mainController || mainController->AvailableCars.empty()) return;
    const auto& cars = mainController->AvailableCars;
    const size_t i = size_t(mainController->getArrayIndexCar(V::carId));
    // From the first entry it goes to the last; size() - 1 is valid because an empty list has
    // returned above.
    ChangeCar(cars[i > 0 ? i - 1 : cars.size() - 1]);
}

void SetCar::ChangeCar(engine::SceneObject*) {}

// Only prepares the change: it raises the pending flag, opens the loading screen and records the
// number. loadingCar does the swap when the delay is over.
void SetCar::ChangeCar(int carid) {
    // One spawn per request: a second request behind the same loading screen would
    // load twice and leave two cars.
    if (changePending_) {
        engine::Log::Warning("main menu: change to car ", carid, " refused, the change to car ", carIdtoLoad,
                             " is still loading");
        return;
    }
    changePending_ = true;
    if (auto* canvas = V::dynamicCanvas.get()) canvas->ClearAllVinyls();
    if (auto* menu = GetComponent<MenuControl>()) menu->OpenMenu(kLoadingScreen);
    carIdtoLoad = carid;
    Invoke("loadingCar", kChangeDelay, [this] { loadingCar(); });
}

// Second half of ChangeCar. The old car's position and angles have to be read before it is
// destroyed, since the new car takes them over; the camera, the screen and the garage place follow
// once the new car exists.
void SetCar::loadingCar() {
    // Lowered before the spawn is tried, so a failed load does not block later requests.
    changePending_ = false;
    if (V::driverPerson) engine::Destroy(V::driverPerson.get());
    engine::SceneObject* old = V::car.get();
    // Without an old car the spawn point is used, and its height goes through the same clamp.
    engine::Vec3 at = old ? old->transform().position() : PointOf(Objects, 0);
    const engine::Vec3 oldAngles = old ? old->transform().eulerAngles() : engine::Vec3{};
    at.y = ChangedCarHeight(at.y);
    if (old) {
        // The bodies listed in CarDatas are destroyed separately, which also covers any that do
        // not hang below the car object.
        if (auto* datas = old->GetComponent<CarDatas>()) {
            if (datas->body) engine::Destroy(datas->body.get());
            for (auto& part : datas->bodies)
                if (part) engine::Destroy(part.get());
        }
        engine::Destroy(old);
        // Cleared so that the null check after loading detects a failed spawn and does not see the
        // destroyed car.
        V::car = nullptr;
    }
    PlayerDatas::LoadCarFromResource(carIdtoLoad, at);
    Prefs::SetInt("LastCarId", carIdtoLoad);
    PlayerDatas::UnloadResource();
    engine::SceneObject* car = V::car.get();
    if (!car) {
        engine::Log::Error("main menu: car ", carIdtoLoad, " could not be spawned");
        return;
    }
    engine::Log::Info("main menu: car ", carIdtoLoad, " shown");
    auto* controller = car->GetComponent<MobileCarController>();
    // Unlike the first car, a changed car is meant to stand: same self-driving mode, but no
    // throttle, brake 0.6 and target speed 0.
    if (controller) {
        controller->ThrottleComp = 0;
        controller->BrakeComp = 0.6f;
        controller->TargetSpeed = 0;
        controller->isComp = true;
        controller->setCar = this;
    }
    StandStill(*car);
    // Pitch and heading carry over from the old car; roll is dropped, so a car leaning sideways
    // does not pass its lean on.
    car->transform().SetEulerAngles({oldAngles.x, oldAngles.y, 0});

    // Shown first and hidden again for a built-in interior or one requested straight away, so it
    // stays visible only when neither applies.
    ShowDownloadButton(true);
    const int flagCar = InteriorFlagCar(carIdtoLoad);
    if (HasBuiltInInterior(car))
        ShowDownloadButton(false);
    else if (InteriorFlag(flagCar) == 1)
        LoadInterier2(car, PlayerDatas::GetVersionOfInterier(flagCar));

    if (auto* drivetrain = car->GetComponent<Drivetrain>()) drivetrain->autoReverse = false;
    auto* cameras = mainController ? mainController->carCameras.get() : nullptr;
    // The camera's previous target may have belonged to the car just destroyed, so it is pointed
    // at the new one before the screen changes.
    if (cameras) cameras->target = &car->transform();
    auto* menu = GetComponent<MenuControl>();
    if (menu) menu->OpenMenu(kFreeDriveScreen);
    const auto* datas = car->GetComponent<CarDatas>();
    // A truck is viewed from 8 units away; other cars, and a car without CarDatas, from 5.
    if (cameras) cameras->distance = datas && datas->isTruck ? 8.f : 5.f;
    // Comes last so that the garage place overrides the position the car was spawned at.
    const bool inGarage = mainController && mainController->GarageScene && mainController->GarageScene->activeSelf();
    if (inGarage && menu && menu->carPosInGarage)
        car->transform().SetPosition(menu->carPosInGarage->transform().position());
}

void SetCar::LoadInterier() {
    if (!V::car || HasBuiltInInterior(V::car.get())) return;
    engine::Log::Info("interior of car ", V::carId, " version ", PlayerDatas::GetVersionOfInterier(V::carId),
                      " asked for");
    if (mainController && mainController->Message) {
        mainController->Message->SetActive(true);
        Invoke("HideMessage", 5.f, [this] { HideMessage(); });
    }
    if (V::mainController)
        V::mainController->SetMessage(
            "Downloading has started. Once it is finished, the interior will appear automatically.", 7);
    // Hidden at once, so the same interior cannot be requested again from the button.
    ShowDownloadButton(false);
    V::downloadInteriorJustPressed = true;
}

void SetCar::LoadInterier2(engine::SceneObject* car, int version) {
    if (!car || HasBuiltInInterior(car)) return;
    // The bundle of the car shown is asked for; the flag car only chose the version.
    engine::Log::Info("interior of car ", V::carId, " version ", version, " asked for");
    ShowDownloadButton(false);
}

void SetCar::HideMessage() {
    if (mainController && mainController->Message) mainController->Message->SetActive(false);
}

bool SetCar::canDownloadInterior() const {
    return V::car && !HasBuiltInInterior(V::car.get()) && InteriorFlag(V::carId) == 0;
}

// Keeps three things in step: the car itself, the menu label and the stored CarPoliceSet value of
// the current car. The label is optional; without the menu the other two still change.
void SetCar::EnableDisablePoliceCar(bool enable) {
    if (!V::car) return;
    auto* datas = V::car->GetComponent<CarDatas>();
    if (!datas) return;
    ui::Label* label = nullptr;
    if (V::menuLelveParent && V::menuLelveParent->enableDisablePoliceCar)
        label = V::menuLelveParent->enableDisablePoliceCar->GetComponentInChildren<ui::Label>();
    if (enable) {
        // Made a police car before the flag is set: with the flag already on, the car
        // would skip finding its light bar and horn.
        datas->MakePoliceCar();
        datas->PoliceCar = true;
        if (label) label->SetText("Police: On");
        Prefs::SetInt("CarPoliceSet" + std::to_string(V::carId), 1);
        // The light bar flashes briefly to show the change.
        if (auto* lights = datas->policeLights.get()) lights->TurnOnLightsShort();
    } else {
        // EnableDisablePoliceCarButton chooses the next state from PoliceCar, so DisablePolice has
        // to be what clears it.
        datas->DisablePolice();
        if (label) label->SetText("Police: OFF");
        Prefs::SetInt("CarPoliceSet" + std::to_string(V::carId), 0);
    }
}

// Asks for the opposite of the car's present state, read from the car and not from the stored
// value.
void SetCar::EnableDisablePoliceCarButton() {
    if (!V::car) return;
    if (auto* datas = V::car->GetComponent<CarDatas>()) EnableDisablePoliceCar(!datas->PoliceCar);
}
