// The centre-of-gravity editor of the garage (a handle dragged in a side view of
// the car) and reset to stock with its two-tap confirmation.
#include "engine/core/SceneObject.h"
#include "engine/math/Mathf.h"
#include "engine/prefs/Prefs.h"
#include "game/cars/AllCarData.h"
#include "game/cars/CarDatas.h"
#include "game/cars/CarPrefs.h"
#include "game/cars/SetCar.h"
#include "game/core/PlayerDatas.h"
#include "game/core/V.h"
#include "game/driving/CarDynamics.h"
#include "game/tuning/TuningItem.h"
#include "game/tuning/setText.h"

namespace {

// Handle units per metre: lengthwise (the handle's x) and height (its y).
constexpr float kHandlePerMetreZ = 150, kHandlePerMetreY = 180;
// In metres these limits are 100 / 150 = 0.67 lengthwise and 50 / 180 = 0.28 in height, to either
// side of zero.
constexpr float kHandleLimitX = 100, kHandleLimitY = 50;
constexpr float kResetConfirmSeconds = 2;

// Null when there is no live car or it has no CarDynamics; the callers test for it.
CarDynamics* Dynamics() {
    engine::SceneObject* car = V::car.get();
    return car ? car->GetComponent<CarDynamics>() : nullptr;
}

engine::Vec3 LimitedHandle(const engine::Vec3& p) {
    using engine::mathf::Clamp;
    return {Clamp(p.x, -kHandleLimitX, kHandleLimitX), Clamp(p.y, -kHandleLimitY, kHandleLimitY), p.z};
}

} // namespace

// Writes the limited position back, so a handle dragged to x = 130 sits at 100.
void SetCar::onCogIconChanged() {
    if (!COGIcon) return;
    auto& t = COGIcon->transform();
    t.SetLocalPosition(LimitedHandle(t.localPosition()));
}

// Limits the handle again, so the result does not depend on onCogIconChanged having run first. A
// handle at (75, 36) gives height 36 / 180 = 0.2 and length 75 / 150 = 0.5.
void SetCar::COGChanged() {
    CarDynamics* dynamics = Dynamics();
    if (!COGIcon || !dynamics) return;
    const engine::Vec3 h = LimitedHandle(COGIcon->transform().localPosition());
    dynamics->SetCenterOfMass(engine::Vec3{0, h.y / kHandlePerMetreY, h.x / kHandlePerMetreZ});
}

// The inverse of COGChanged: a centre 0.5 forward and 0.2 up puts the handle at (75, 36).
void SetCar::setCogIcon() {
    CarDynamics* dynamics = Dynamics();
    if (!dynamics || !dynamics->centerOfMass || !COGIcon) return;
    const engine::Vec3 p = dynamics->centerOfMass->localPosition();
    COGIcon->transform().SetLocalPosition({p.z * kHandlePerMetreZ, p.y * kHandlePerMetreY, 0});
}

void SetCar::ResetCog() {
    if (CarDynamics* dynamics = Dynamics()) dynamics->SetCenterOfMass(V::Cog);
    // Comes second because it reads the position back from the dynamics.
    setCogIcon();
}

// Reads the car's "COG" child. The COGx key holds the lengthwise z, matching the handle's x; the
// sideways offset is not stored.
void SetCar::SaveCogs() {
    engine::SceneObject* car = V::car.get();
    engine::Transform* cog = car ? car->transform().Find("COG") : nullptr;
    if (!cog) return;
    const engine::Vec3 p = cog->localPosition();
    engine::Prefs::SetFloat(CarPrefs::Key(CarPrefs::COGx, V::carId), p.z);
    engine::Prefs::SetFloat(CarPrefs::Key(CarPrefs::COGy, V::carId), p.y);
}

// Closes the confirmation window, either from the timer or from a confirmed reset.
void SetCar::waitResetToStock() {
    if (warningToReset) warningToReset->SetActive(false);
    resetNow = false;
}

void SetCar::newEngine() {
    for (int k : {16, 17, 24, 25, 27, 28}) TuningItem::SetInstalled(k, V::carId, false);
}

// The first tap arms the reset and shows the warning; a second tap within two seconds carries it
// out.
void SetCar::ResetToStock() {
    if (!resetNow) {
        resetNow = true;
        if (warningToReset) warningToReset->SetActive(true);
        // Drops a timer left by an earlier round. With taps at 0 s and 1 s and a new first tap at
        // 1.5 s, the old timer would close the new window at 2 s.
        CancelInvoke("waitResetToStock");
        Invoke("waitResetToStock", kResetConfirmSeconds, [this] { waitResetToStock(); });
        return;
    }
    waitResetToStock();
    if (V::setText) V::setText->hpInput = V::setText->torqueInput = V::setText->maxRpmInput =
        V::setText->maxTorqueRPMInput = 0;
    engine::SceneObject* car = V::car.get();
    if (!car) return;
    const int c = V::carId;
    PlayerDatas::SetCarProperties(*car, c, true);
    // The stock turbo stage of the catalogue, kept so that a rebuilt car takes it
    // rather than the stage installed before the reset.
    const int stockStage = AllCarData::hasTurboGiven ? AllCarData::hasTurbo : 0;
    CarPrefs::SetInt(CarPrefs::hasTurbo, c, stockStage);
    if (auto* datas = car->GetComponent<CarDatas>()) datas->HasTurbo = stockStage;
    CarPrefs::SetInt(CarPrefs::burble, c, 0);
    CarPrefs::SetInt(CarPrefs::turboShot, c, 0);
    // Stores what the live drivetrain and axles hold, so it has to follow SetCarProperties.
    SaveCarValues();
    newEngine();
    // Stage 2 marks the second turbo item and clears the other two; stage 0 clears all three.
    if (stockStage >= 0 && stockStage <= 3)
        for (int s = 0; s < 3; ++s) TuningItem::SetInstalled(CarPrefs::kTurboItems[s], c, s + 1 == stockStage);
    if (auto* text = GetComponent<setText>()) text->Label_set();
    PlayerDatas::SetWheelScale(*car, -1, -1);
    if (CarDynamics* dynamics = Dynamics()) {
        dynamics->SetWheelsParams();
        dynamics->SetBrakes();
    }
}
