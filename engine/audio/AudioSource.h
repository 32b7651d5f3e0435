#pragma once
// A sound source on an object. There is no sound device: the engine's voice table
// (AudioSystem) records what would play, for how long and whether it would be heard.
//   Play() starts the clip (from the start, or from time() when set before), a looping
//   one until Stop(); PlayOneShot(clip) adds an overlapping voice of its own.
//   isPlaying() is true while the clip or a one-shot of this source plays (a delayed
//   start counts from PlayDelayed on). Disabling the source stops all of it.
// Volume is kept in 0..1, pitch in -3..3, spatial blend in 0..1 (0 flat, 1 fully 3D).
#include <memory>

#include "engine/core/Component.h"
#include "engine/audio/AudioClip.h"

namespace engine {

class AudioSource : public Component {
public:
    const std::shared_ptr<AudioClip>& clip() const { return clip_; }
    void SetClip(std::shared_ptr<AudioClip> clip) { clip_ = std::move(clip); }
    float volume() const { return volume_; }
    void SetVolume(float v);
    float pitch() const { return pitch_; }
    void SetPitch(float p);
    bool loop() const { return loop_; }
    void SetLoop(bool on) { loop_ = on; }
    float spatialBlend() const { return spatialBlend_; }
    void SetSpatialBlend(float b);
    float minDistance() const { return minDistance_; }
    void SetMinDistance(float d);
    float maxDistance() const { return maxDistance_; }
    void SetMaxDistance(float d);
    bool mute() const { return mute_; }
    void SetMute(bool on) { mute_ = on; }
    // Plays the clip whenever the source is enabled.
    bool playOnAwake() const { return playOnAwake_; }
    void SetPlayOnAwake(bool on) { playOnAwake_ = on; }
    // 0 most important .. 256 least; decides which voices are heard beyond the cap.
    int priority() const { return priority_; }
    void SetPriority(int p);

    void Play();
    void PlayDelayed(float seconds);
    void Stop();
    void PlayOneShot(std::shared_ptr<AudioClip> clip, float volumeScale = 1.f);
    bool isPlaying() const;
    // Seconds into the clip (0 when stopped); set before Play() to start there.
    float time() const;
    void SetTime(float seconds);

    // What this source was asked to play so far.
    int playCount() const { return playCount_; }
    int oneShotCount() const { return oneShotCount_; }

    void Fields(FieldVisitor& f) override;
    void OnEnable() override;
    void OnDisable() override;

private:
    bool CanPlay(const char* what, const std::shared_ptr<AudioClip>& clip) const;
    void Start(float delay);

    std::shared_ptr<AudioClip> clip_;
    float volume_ = 1.f;
    float pitch_ = 1.f;
    bool loop_ = false;
    float spatialBlend_ = 0.f;
    float minDistance_ = 1.f;
    float maxDistance_ = 500.f;
    bool mute_ = false;
    bool playOnAwake_ = true;
    int priority_ = 128;
    float startTime_ = 0.f;
    int playCount_ = 0;
    int oneShotCount_ = 0;
};

} // namespace engine
