/*
 * Each frame turns the audio system's voices into the list the back end should be playing, with
 * positions moved into the listener's space. The back end comes from Open for a real device or
 * OpenLoopback for mixing on demand, whichever succeeds first; without one, EndFrame does nothing.
 */
#include "engine/audio/AudioOutput.h"

#include <cmath>

#include "engine/audio/AudioSource.h"
#include "engine/audio/AudioSystem.h"
#include "engine/core/Log.h"
#include "engine/core/SceneObject.h"

namespace engine {

AudioOutput::~AudioOutput() = default;

bool AudioOutput::Open(const std::string& device) {
    if (backend_) return true;
    // A failed open is remembered, so later calls neither retry the device nor repeat the warning.
    if (silent_) return false;
    std::string error;
    backend_ = CreateAlBackend(device, false, 0, error);
    if (!backend_) {
        silent_ = true;
        Log::Warning("sound: no sound device (", error, "); the game plays silently");
        return false;
    }
    Log::Info("sound: ", backend_->description());
    return true;
}

bool AudioOutput::OpenLoopback(int frequency) {
    // Gives false when a real device is already open, since Mix works on a loopback one only.
    if (backend_) return loopback_;
    std::string error;
    backend_ = CreateAlBackend("", true, frequency, error);
    if (!backend_) {
        Log::Warning("sound: no loopback device (", error, ")");
        return false;
    }
    loopback_ = true;
    frequency_ = frequency;
    return true;
}

std::vector<float> AudioOutput::Mix(float seconds) {
    std::vector<float> out;
    if (!backend_ || !loopback_) return out;
    backend_->Mix(int(std::lround(double(seconds) * frequency_)), out);
    return out;
}

void AudioOutput::EndFrame() {
    if (!backend_) return;
    auto& audio = AudioSystem::Current();
    // With no listener the identity stays, and world positions pass as listener space.
    Mat4 toListener(1.f);
    if (Component* l = audio.listener.get()) toListener = l->transform().worldToLocalMatrix();
    std::vector<PlayingVoice> playing;
    for (const AudioVoice& v : audio.voices()) {
        AudioSource* s = v.source.get();
        // A delayed voice is left out until its delay has run down.
        if (!s || !v.clip || v.delay > 0) continue;
        PlayingVoice p;
        p.id = v.seq;
        p.clip = v.clip;
        p.gain = v.audible ? v.level : 0.f;  // beyond the cap a voice plays on, unheard
        // A negative pitch plays at its absolute value, and the floor keeps the speed above zero.
        p.pitch = std::max(0.01f, std::abs(s->pitch()));
        p.loop = !v.oneShot && s->loop();
        p.spatial = s->spatialBlend() >= 0.5f;
        p.position = Vec3(toListener * Vec4(s->transform().position(), 1.f));
        p.minDistance = s->minDistance();
        p.maxDistance = s->maxDistance();
        p.startTime = v.time;
        playing.push_back(std::move(p));
    }
    backend_->Sync(playing);
}

} // namespace engine
