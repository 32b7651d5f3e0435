/*
 * Slides the part in local space towards targetPos, which ExtendSpacer switches between the
 * marker's place and the starting place. Update moves it while Move is set and targetReached is
 * not. The repeat begun in Start sets Move again after an obstacle has cleared it and restarts the
 * interpolation clock. The motor sound follows the motion: Update starts it, PauseSound stops it.
 */
#include "game/driving/SpacerMove.h"

#include "engine/audio/AudioSource.h"
#include "engine/core/ComponentRegistry.h"
#include "engine/core/Time.h"
#include "engine/math/Mathf.h"
#include "engine/physics/Physics.h"
#include "engine/scene/FieldVisitor.h"
#include "game/cars/CarDatas.h"

ENGINE_REGISTER_COMPONENT(SpacerMove);

void SpacerMove::Fields(engine::FieldVisitor& f) {
    f("FinalPos", FinalPos);
    f("rayPos", rayPos);
    f("truckCarDatas", truckCarDatas);
}

void SpacerMove::Start() {
    initialLocalPos = transform().localPosition();
    targetPos = initialLocalPos;
    DoRay = false;
    Move = true;
    targetReached = false;
    startTime = engine::Time::time();
    InvokeRepeating("UpdateStepPos", 1.f, 1.f, [this] { UpdateStepPos(); });
}

void SpacerMove::ExtendSpacer(bool extend) {
    if (extend) {
        // Without a marker the target stays as it was, though the obstacle check is still switched
        // on.
        if (FinalPos) targetPos = FinalPos->localPosition();
        DoRay = true;
    } else {
        targetPos = initialLocalPos;
        DoRay = false;
    }
    Move = true;
    targetReached = false;
    startTime = engine::Time::time();
}

void SpacerMove::UpdateStepPos() {
    if (targetReached) return;
    Move = true;
    startTime = engine::Time::time();
}

void SpacerMove::PauseSound() {
    // The motor's hum is a loop: stopping it and starting it again sounds as a pause would.
    engine::AudioSource* sound = truckCarDatas ? truckCarDatas->SpacerMovementSource.get() : nullptr;
    if (sound && sound->isPlaying()) sound->Stop();
}

void SpacerMove::Update() {
    if (!Move || targetReached) return;
    bool blocked = false;
    if (engine::Transform* ray = rayPos.get())
        blocked = engine::Physics::Raycast(ray->position(), ray->forward(), kRayLength, engine::Physics::AllLayers,
                                           engine::QueryTriggers::Ignore);
    if (blocked && DoRay) {
        Move = false;
    } else {
        // The blend starts from the current position, so each frame covers a share of the distance
        // still left. The clock restarts every second, which keeps the factor near 0.2 at most:
        // 0.5 s after a restart it is 0.5 / 5 = 0.1.
        fracComplete = (engine::Time::time() - startTime) / kMoveTime;
        const engine::Vec3 here = transform().localPosition();
        dir = targetPos - here;
        transform().SetLocalPosition(engine::mathf::Lerp(here, targetPos, fracComplete));
        if (engine::AudioSource* sound = truckCarDatas ? truckCarDatas->SpacerMovementSource.get() : nullptr)
            if (!sound->isPlaying()) sound->Play();
        // The part rests where it is within 0.1 m; it is not snapped onto the target.
        if (glm::distance(transform().localPosition(), targetPos) < kReached) targetReached = true;
    }
    if (!Move || targetReached) PauseSound();
}
