/*
 * Splits the work by cost: a repeating check measures the distance and stores the result in
 * nowLooking, and Update turns the object each frame only while that is true. A target assigned
 * beforehand wins over the main controller's transform; with neither, the check is never started.
 */
#include "game/core/AllwaysLookAtCam.h"

#include "engine/core/ComponentRegistry.h"
#include "engine/core/SceneObject.h"
#include "engine/scene/FieldVisitor.h"
#include "game/core/MainController.h"
#include "game/core/V.h"

ENGINE_REGISTER_COMPONENT(AllwaysLookAtCam);

namespace {
constexpr float kCloseDistance = 13;
}

void AllwaysLookAtCam::Fields(engine::FieldVisitor& f) {
    f("cam", cam);
    f("TresholdDistance", TresholdDistance);
    f("DisableOnClose", DisableOnClose);
    f("FixX", FixX);
    f("FixY", FixY);
    f("FixZ", FixZ);
    f("nowLooking", nowLooking);
    f("d", d);
}

void AllwaysLookAtCam::Start() {
    if (!cam && V::mainController) cam = &V::mainController->transform();
    // Timed calls keep running while the object is hidden, so a hidden label comes back.
    if (cam) InvokeRepeating("checkDistance", 0, 1, [this] { checkDistance(); });
}

void AllwaysLookAtCam::checkDistance() {
    if (!cam) return;
    d = glm::length(cam->position() - transform().position());
    nowLooking = d <= TresholdDistance;
    // At exactly 13 the object is hidden; it returns at the first check that finds it farther
    // away.
    if (DisableOnClose) gameObject().SetActive(d > kCloseDistance);
}

void AllwaysLookAtCam::Update() {
    if (!cam || !nowLooking) return;
    // Read before LookAt overwrites the rotation, so the fixed angles can be put back.
    const engine::Vec3 before = transform().eulerAngles();
    transform().LookAt(*cam);
    if (!FixX && !FixY && !FixZ) return;
    engine::Vec3 e = transform().eulerAngles();
    if (FixX) e.x = before.x;
    if (FixY) e.y = before.y;
    if (FixZ) e.z = before.z;
    transform().SetEulerAngles(e);
}
