/*
 * Turns play, stop and seek requests on a scene object into voices in AudioSystem, and keeps the
 * source's settings within their ranges. What is playing is recorded in the voice table, so
 * isPlaying and time ask it instead of holding state here. Play requests pass CanPlay before
 * StartVoice, and the counters rise only when a voice was really added. startTime_ holds a seek
 * made while there is no main voice, and the next Start uses it up.
 */
#include "engine/audio/AudioSource.h"

#include <algorithm>
#include <cmath>

#include "engine/audio/AudioSystem.h"
#include "engine/core/ComponentRegistry.h"
#include "engine/core/Log.h"
#include "engine/core/SceneObject.h"
#include "engine/scene/FieldVisitor.h"

namespace engine {

ENGINE_REGISTER_COMPONENT(AudioSource);

namespace {
// The finite test comes first because std::clamp lets NaN through: SetPitch(NaN) gives 1, while
// SetPitch(5) gives 3. An infinite value also takes the fallback, not the nearer limit.
float Clamped(float v, float lo, float hi, float fallback) { return std::isfinite(v) ? std::clamp(v, lo, hi) : fallback; }
} // namespace

void AudioSource::SetVolume(float v) { volume_ = Clamped(v, 0.f, 1.f, 0.f); }
void AudioSource::SetPitch(float p) { pitch_ = Clamped(p, -3.f, 3.f, 1.f); }
void AudioSource::SetSpatialBlend(float b) { spatialBlend_ = Clamped(b, 0.f, 1.f, 0.f); }
void AudioSource::SetMinDistance(float d) { minDistance_ = Clamped(d, 0.f, 1e9f, 1.f); }
void AudioSource::SetMaxDistance(float d) { maxDistance_ = Clamped(d, 0.f, 1e9f, 500.f); }
void AudioSource::SetPriority(int p) { priority_ = std::clamp(p, 0, 256); }

bool AudioSource::CanPlay(const char* what, const std::shared_ptr<AudioClip>& clip) const {
    if (!isActiveAndEnabled()) {
        Log::Warning("audio source on \"", gameObject().name(), "\": ", what, " while disabled or inactive; ignored");
        return false;
    }
    if (!clip) {
        Log::Warning("audio source on \"", gameObject().name(), "\": ", what, " without a clip; ignored");
        return false;
    }
    return true;
}

void AudioSource::Start(float delay) {
    auto& audio = AudioSystem::Current();
    // Only the main voice is replaced; one-shots of this source play on.
    audio.StopVoices(*this, true);
    const float from = startTime_;
    // Cleared even when the voice cap then refuses the start, so a seek serves a single attempt.
    startTime_ = 0;
    if (audio.StartVoice(*this, clip_, false, 1.f, from, std::max(0.f, delay))) ++playCount_;
}

void AudioSource::Play() {
    if (CanPlay("Play", clip_)) Start(0);
}

void AudioSource::PlayDelayed(float seconds) {
    if (CanPlay("PlayDelayed", clip_)) Start(std::isfinite(seconds) ? seconds : 0.f);
}

void AudioSource::Stop() {
    startTime_ = 0;
    if (auto* audio = Engine::Current().findSystem<AudioSystem>()) audio->StopVoices(*this, false);
}

void AudioSource::PlayOneShot(std::shared_ptr<AudioClip> clip, float volumeScale) {
    if (!CanPlay("PlayOneShot", clip)) return;
    if (AudioSystem::Current().StartVoice(*this, std::move(clip), true, Clamped(volumeScale, 0.f, 1e3f, 1.f), 0, 0))
        ++oneShotCount_;
}

bool AudioSource::isPlaying() const {
    auto* audio = Engine::Current().findSystem<AudioSystem>();
    return audio && audio->HasVoice(*this);
}

float AudioSource::time() const {
    auto* audio = Engine::Current().findSystem<AudioSystem>();
    const AudioVoice* v = audio ? audio->MainVoice(*this) : nullptr;
    return v ? float(v->time) : startTime_;
}

void AudioSource::SetTime(float seconds) {
    const float length = clip_ ? clip_->length() : 0.f;
    float t = std::isfinite(seconds) ? seconds : 0.f;
    // With a 2 s clip, 1.5 is kept, while 2 and -1 log a warning and become 0. Zero passes quietly
    // even without a clip, where length is 0.
    if (t < 0 || (t > 0 && t >= length)) {
        Log::Warning("audio source on \"", gameObject().name(), "\": time ", seconds, " outside the clip (", length,
                     " s); using 0");
        t = 0;
    }
    auto* audio = Engine::Current().findSystem<AudioSystem>();
    if (AudioVoice* v = audio ? audio->MainVoice(*this) : nullptr) v->time = t;
    else startTime_ = t;
}

void AudioSource::OnEnable() {
    // Testing the clip here keeps a source without one from logging CanPlay's warning whenever it
    // is enabled.
    if (playOnAwake_ && clip_) Play();
}

void AudioSource::OnDisable() { Stop(); }

void AudioSource::Fields(FieldVisitor& f) {
    f("clip", clip_);
    f("volume", volume_);
    f("pitch", pitch_);
    f("loop", loop_);
    f("spatialBlend", spatialBlend_);
    f("minDistance", minDistance_);
    f("maxDistance", maxDistance_);
    f("mute", mute_);
    f("playOnAwake", playOnAwake_);
    f("priority", priority_);
    // Values read from a file keep to the same ranges as the setters.
    SetVolume(volume_);
    SetPitch(pitch_);
    SetSpatialBlend(spatialBlend_);
    SetMinDistance(minDistance_);
    SetMaxDistance(maxDistance_);
    SetPriority(priority_);
}

} // namespace engine
