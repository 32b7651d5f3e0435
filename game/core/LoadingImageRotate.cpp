/*
 * Keeps its own running angle and writes it out whole on each frame; at 90 degrees per second, a
 * frame of 0.02 s adds 1.8 degrees.
 */
#include "game/core/LoadingImageRotate.h"

#include "engine/core/ComponentRegistry.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Time.h"
#include "engine/scene/FieldVisitor.h"

ENGINE_REGISTER_COMPONENT(LoadingImageRotate);

void LoadingImageRotate::Fields(engine::FieldVisitor& f) {
    f("degrees", degrees);
    f("rotationEuler", rotationEuler);
}

void LoadingImageRotate::Update() {
    rotationEuler += engine::Vec3(0, 0, degrees * engine::Time::deltaTime());
    transform().SetEulerAngles(rotationEuler);
}
