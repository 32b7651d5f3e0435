// The main-menu intro car seen from the scene controller: "calc" refreshes a freshly
// assembled car once its parts have started; the car's stop (or, 6 s after the
// start, "onCarStack" for a car that never reached it) brings the camera onto the
// car and the interface and sound up to full; "setTargetAfrter" locks the camera
// on 1 s later.
#include <algorithm>

#include "engine/audio/AudioListener.h"
#include "engine/core/Log.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Time.h"
#include "engine/math/Vec.h"
#include "engine/ui/Panel.h"
#include "game/cars/CarDatas.h"
#include "game/cars/SetCar.h"
#include "game/core/CarCameras.h"
#include "game/core/MainController.h"
#include "game/core/V.h"
#include "game/driving/CarDynamics.h"
#include "game/driving/Drivetrain.h"
#include "game/driving/MobileCarController.h"

namespace {

constexpr int kShopScreen = 4;
constexpr int kDriverSelectionScreen = 18;

// Throttle off, brake 0.6, no target speed and no automatic reverse.
void BrakeToStand(engine::SceneObject& car) {
    if (auto* controller = car.GetComponent<MobileCarController>()) {
        controller->TargetSpeed = 0;
        controller->ThrottleComp = 0;
        controller->BrakeComp = 0.6f;
    }
    if (auto* drivetrain = car.GetComponent<Drivetrain>()) drivetrain->autoReverse = false;
}

} // namespace

void MainController::calc() {
    if (!V::car) return;
    if (auto* dynamics = V::car->GetComponent<CarDynamics>()) dynamics->SetWheelsParams();
    auto* drivetrain = V::car->GetComponent<Drivetrain>();
    if (!drivetrain) return;
    // The engine curve has been built by now: the inertia scale comes back to the
    // power over the power the curve was built with.
    drivetrain->externalMultiplier =
        drivetrain->originalMaxPower != 0 ? drivetrain->maxPower / drivetrain->originalMaxPower : 1.f;
    drivetrain->CalcIdleThrottle();
    drivetrain->CalcClutchTorque();
}

int MainController::getArrayIndexCar(int carId) const {
    auto it = std::find(AvailableCars.begin(), AvailableCars.end(), carId);
    return it == AvailableCars.end() ? 0 : int(it - AvailableCars.begin());
}

void MainController::onCarStack() {
    if (V::mainController) V::mainController->OnCarStopped();
    if (!V::car) return;
    BrakeToStand(*V::car);
    const bool garageShown = GarageScene && GarageScene->activeSelf();
    if (!garageShown) V::car->transform().SetPosition(defaultPosCar);
    engine::Log::Info("main menu: the car did not reach its stop; stopped", garageShown ? "" : " at its default place");
}

void MainController::OnCarStopped() {
    CancelInvoke("onCarStack");
    if (V::TurnOn) return;
    V::TurnOn = true;
    if (setCar) setCar->ChangeCar(V::car.get());
    if (carCameras && V::car) {
        const auto* datas = V::car->GetComponent<CarDatas>();
        carCameras->distance = datas && datas->isTruck ? 7.f : 5.f;
        carCameras->distanceDamping = 100;
        carCameras->x = 32;
        carCameras->y = 13;
        carCameras->currentYawRotationAngle = transform().eulerAngles().y;
        carCameras->rotationDamping = 0.2f;
        carCameras->height = 0.55f;
    }
    V::camFollowCar = V::MoveByTouch = true;
    Invoke("setTargetAfrter", 1.f, [this] { setTargetAfrter(); });
    if (uiRoot) uiRoot->SetAlpha(1);
    engine::AudioListener::SetVolume(V::volume);
    engine::Log::Info("t=", engine::Time::time(), " main menu: the car is at its stop; interface and sound at full");
}

void MainController::setTargetAfrter() {
    if (!carCameras) return;
    if (V::car && V::MenuIndex != kShopScreen && V::MenuIndex != kDriverSelectionScreen)
        carCameras->target = &V::car->transform();
    carCameras->isDistanceDamping = true;
    if (V::car) carCameras->currentDistance = glm::distance(V::car->transform().position(), transform().position());
    V::FixedCameraAndLookAt = false;
    engine::Log::Info("t=", engine::Time::time(), " main menu: the camera locks onto the car");
}
