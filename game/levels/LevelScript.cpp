#include "game/levels/LevelScript.h"

#include "engine/core/ComponentRegistry.h"
#include "engine/core/SceneObject.h"
#include "engine/scene/FieldVisitor.h"
#include "game/core/CarCamerasController.h"
#include "game/core/V.h"

// Registers before the scene controller applies the scene's quality level.
ENGINE_REGISTER_COMPONENT_ORDER(LevelScript, -50);

void LevelScript::Fields(engine::FieldVisitor& f) {
    f("ParkingLights", ParkingLights);
    f("carCamerasController", carCamerasController);
    f("HasFixedCam", HasFixedCam);
    f("WithTrailer", WithTrailer);
    f("localTrailerPos2", localTrailerPos2);
    f("RacingLevel", RacingLevel);
    f("FixedCamPos", FixedCamPos);
    f("cameraDatas", cameraDatas);
}

void LevelScript::Awake() { V::levelScript = this; }

void LevelScript::ChangeCam() {
    V::CurrentCamIndex += 1;
    if (V::CurrentCamIndex >= (HasFixedCam ? 7 : 6)) V::CurrentCamIndex = 0;
    if (!carCamerasController) return;
    const auto& around = V::OutOfCar ? V::driverPerson : V::car;
    carCamerasController->SetCamera(V::CurrentCamIndex, around ? &around->transform() : nullptr, true);
}
