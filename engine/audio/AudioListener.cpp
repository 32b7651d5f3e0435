/*
 * Keeps the audio system's current listener and global volume up to date; enabling a listener
 * makes it the current one in place of any before it.
 */
#include "engine/audio/AudioListener.h"

#include <algorithm>
#include <cmath>

#include "engine/audio/AudioSystem.h"
#include "engine/core/ComponentRegistry.h"

namespace engine {

ENGINE_REGISTER_COMPONENT(AudioListener);

float AudioListener::volume() { return AudioSystem::Current().listenerVolume; }

void AudioListener::SetVolume(float v) {
    AudioSystem::Current().listenerVolume = std::isfinite(v) ? std::clamp(v, 0.f, 1.f) : 0.f;
}

void AudioListener::OnEnable() { AudioSystem::Current().listener = this; }

void AudioListener::OnDisable() {
    // Clears the slot only if it still holds this listener, so one enabled later stays.
    if (auto* a = Engine::Current().findSystem<AudioSystem>(); a && a->listener.get() == this) a->listener = nullptr;
}

} // namespace engine
