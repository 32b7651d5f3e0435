// The two shared car sounds of a scene, made at its start: the lock sound and
// the door sound, each a 3D source that the car and person code move to a car and play.
#include "engine/audio/AudioSource.h"
#include "engine/core/Engine.h"
#include "engine/core/SceneObject.h"
#include "game/core/MainController.h"
#include "game/core/V.h"

namespace {
engine::AudioSource* MakeCarSound(const char* name, const std::shared_ptr<engine::AudioClip>& clip) {
    auto* source = engine::CreateObject(name)->AddComponent<engine::AudioSource>();
    source->SetPlayOnAwake(false);
    source->SetClip(clip);
    source->SetSpatialBlend(1);
    return source;
}
} // namespace

void MainController::CreateCarLockAudioSource() {
    if (V::carLockSound) V::carLockAudioSource = MakeCarSound("Car Lock Sound", V::carLockSound);
}

void MainController::CreateDoorCloseAudioSource() {
    if (V::carDoorCloseSound) V::carDoorCloseAudioSource = MakeCarSound("Car door close Sound", V::carDoorCloseSound);
}
