/*
 * Each physics step passes the controller's brakeKey and the drivetrain's gear to the lamps, and
 * calls setCam when the gear of the player's car has changed. setCam keeps its state in V, shared
 * with the rest of the game: the camera to return to, and whether the present one was chosen
 * automatically.
 */
#include "game/driving/BrakeLights.h"

#include "engine/core/ComponentRegistry.h"
#include "engine/core/Log.h"
#include "engine/core/SceneObject.h"
#include "engine/scene/FieldVisitor.h"
#include "game/cars/CarDatas.h"
#include "game/core/CarCamerasController.h"
#include "game/core/V.h"
#include "game/driving/CarController.h"
#include "game/driving/CarDynamics.h"
#include "game/driving/Drivetrain.h"
#include "game/driving/LightController.h"
#include "game/levels/LevelScript.h"

ENGINE_REGISTER_COMPONENT(BrakeLights);

void BrakeLights::Fields(engine::FieldVisitor& f) { f("lastGear", lastGear); }

void BrakeLights::Awake() {
    lightController = GetComponent<LightController>();
    carDatas = GetComponent<CarDatas>();
}

void BrakeLights::FixedUpdate() {
    // The active input controller: the car may switch controllers after creation.
    if (auto* dynamics = GetComponent<CarDynamics>(); dynamics && dynamics->carController)
        carController = dynamics->carController;
    if (lightController) {
        if (carController && carController->brakeKey) lightController->TurnOnBrakseLights();
        else lightController->TurnOffBrakseLights();
    }
    // Looked up here until found; with no drivetrain the brake lamps still work, but the reverse
    // lamps and camera are left alone.
    if (!dr) dr = GetComponent<Drivetrain>();
    if (!dr) return;
    if (lightController) {
        if (dr->gear == dr->firstReverse) lightController->TurnOnReverseLights();
        else lightController->TurnOffReverseLights();
    }
    // lastGear is updated only on the player's car, so a gear change made before the car became
    // V::car is still handled once it does.
    if (dr->gear != lastGear && V::car.get() == &gameObject()) {
        lastGear = dr->gear;
        setCam();
    }
}

void BrakeLights::setCam() {
    CarCamerasController* cameras = V::levelScript ? V::levelScript->carCamerasController.get() : nullptr;
    if (!dr || dr->gear != dr->firstReverse) {
        V::updated_to_reverse = false;
        // Goes back only if the reverse camera was set automatically. The flag is then cleared, so
        // later changes between forward gears leave the player's camera as it is.
        if (V::ChangeCamAuto && cameras) {
            cameras->SetCamera(V::prevIndexOfCam, &transform(), false);
            V::CurrentCamIndex = V::prevIndexOfCam;
            V::ChangeCamAuto = false;
        }
        if (carDatas) carDatas->HideRearCamDisplay();
        return;
    }
    // From camera 2, prevIndexOfCam becomes 2 and the view goes to 3; leaving reverse restores 2.
    // updated_to_reverse prevents a second call from saving again.
    if (!V::updated_to_reverse && (V::CurrentCamIndex == 1 || V::CurrentCamIndex == 2)) {
        V::prevIndexOfCam = V::CurrentCamIndex;
        if (cameras) cameras->SetCamera(kReverseCamera, &transform(), true);
        V::CurrentCamIndex = kReverseCamera;
        V::ChangeCamAuto = true;
        V::updated_to_reverse = true;
    }
    // Index 0 is not switched above, so that view stays and gets the display instead, provided the
    // mirror is on or quality is above 0.
    if ((V::showCarMirror || V::quality > 0) && V::CurrentCamIndex == 0)
        if (carDatas) carDatas->ShowRearCamDisplay();
}

void BrakeLights::initilize() {
    // The fallback lookup lets this run before Awake has set lightController.
    LightController* lamps = lightController ? lightController.get() : GetComponent<LightController>();
    if (!lamps) return;
    if (brakeLights) lamps->BrakeMat2 = brakeLights;
    // The single material replaces the whole list of rear light materials.
    if (brakeLights2) lamps->rearLightsMats = {brakeLights2};
    if (rear) lamps->reverseMat = rear;
    if (turn) lamps->LeftIndicatorMat2 = lamps->RightIndicatorMat2 = turn;
    lamps->ResetMaterialsColor();
}
