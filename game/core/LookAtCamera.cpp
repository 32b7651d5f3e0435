/*
 * Settles the camera in Start and then faces it through LookCam, either from there or from Update.
 * The flag keeps the two callers from both turning the object.
 */
#include "game/core/LookAtCamera.h"

#include "engine/core/ComponentRegistry.h"
#include "engine/core/SceneObject.h"
#include "engine/render/Camera.h"
#include "engine/scene/FieldVisitor.h"

ENGINE_REGISTER_COMPONENT(LookAtCamera);

void LookAtCamera::Fields(engine::FieldVisitor& f) {
    f("lookAtCamera", lookAtCamera);
    f("lookOnlyOnAwake", lookOnlyOnAwake);
}

void LookAtCamera::Start() {
    if (!lookAtCamera) lookAtCamera = engine::Camera::main();
    if (lookOnlyOnAwake) LookCam();
}

void LookAtCamera::Update() {
    if (!lookOnlyOnAwake) LookCam();
}

void LookAtCamera::LookCam() {
    // Without any camera the object keeps its rotation.
    if (lookAtCamera) transform().LookAt(lookAtCamera->transform());
}
