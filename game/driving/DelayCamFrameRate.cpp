/*
 * Switches the object's camera off in Awake and hands its rendering to an endless routine. Each
 * turn measures the distance to the main controller, renders when that is close enough, and then
 * waits for the current delay.
 */
#include "game/driving/DelayCamFrameRate.h"

#include "engine/core/ComponentRegistry.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Transform.h"
#include "engine/render/Camera.h"
#include "engine/scene/FieldVisitor.h"
#include "game/core/MainController.h"
#include "game/core/V.h"

ENGINE_REGISTER_COMPONENT(DelayCamFrameRate);

void DelayCamFrameRate::Fields(engine::FieldVisitor& f) {
    f("cam", cam);
    f("delay", delay);
    f("mirror", mirror);
}

void DelayCamFrameRate::Awake() {
    cam = GetComponent<engine::Camera>();
    if (cam) cam->SetEnabled(false);
    StartRoutine(RenderLoop());
}

void DelayCamFrameRate::RestartCoroutine() {
    if (!gameObject().activeInHierarchy()) return;
    // Stopping first keeps a single loop alive; a second one would add its own renders.
    StopAllRoutines();
    StartRoutine(RenderLoop());
}

engine::Routine DelayCamFrameRate::RenderLoop() {
    for (;;) {
        if (cam && mirror && V::mainController) {
            const float d = glm::distance(transform().position(), V::mainController->transform().position());
            if (d < kMaxDistance) {
                // At 10 m this gives 0.4 s. Out of range the last delay stays, so the distance is
                // still checked at that pace.
                delay = d * kDelayPerMetre;
                cam->Render();
            }
        }
        // A wait of no time still ends this frame's turn: the next render is next frame.
        if (delay > 0) co_await engine::Seconds(delay);
        else co_await engine::NextFrame{};
    }
}
