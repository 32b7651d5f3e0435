#pragma once
// The engine's audio: the clip list and the voice table. Every playing sound is a
// voice; at most maxRealVoices of them would be heard at once (the rest play on
// silently, "virtual", and are heard again when voices free up), and at most
// maxVirtualVoices exist (a sound beyond that is dropped with a log line).
// Heard first: started voices that are not silent, then lower priority numbers,
// then louder, then newer. Voices advance with real (unscaled) time at their pitch.
#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Engine.h"
#include "engine/core/Ref.h"

namespace engine {

class AudioClip;
class AudioSource;
class Component;

struct AudioVoice {
    uint64_t seq = 0;  // order of starting
    Ref<AudioSource> source;
    std::shared_ptr<AudioClip> clip;
    bool oneShot = false;
    float volumeScale = 1.f;
    double time = 0;   // seconds into the clip
    double delay = 0;  // seconds before it starts
    long startFrame = 0;
    bool audible = false;
    // The level it would be heard at: volume x scale x listener volume (0 when muted or delayed).
    float level = 0.f;
};

class AudioSystem : public EngineSystem {
public:
    static AudioSystem& Current();

    int maxRealVoices = 32;
    int maxVirtualVoices = 512;
    float listenerVolume = 1.f;
    // The enabled listener whose object's place and facing the 3D sources are heard from.
    Ref<Component> listener;

    // Clips by name (audio/clips.json of the content, read on first use, and AddClip).
    std::shared_ptr<AudioClip> FindClip(const std::string& name);
    void AddClip(std::shared_ptr<AudioClip> clip);

    // Voices, with `audible` and `level` brought up to date.
    const std::vector<AudioVoice>& voices();
    int voiceCount() const { return int(voices_.size()); }
    int audibleVoiceCount();
    // Voices dropped at the virtual cap so far.
    int droppedVoices() const { return dropped_; }

    // Engine side, for AudioSource.
    bool StartVoice(AudioSource& source, std::shared_ptr<AudioClip> clip, bool oneShot, float volumeScale,
                    double startTime, double delay);
    void StopVoices(const AudioSource& source, bool mainOnly);
    const AudioVoice* MainVoice(const AudioSource& source) const;
    AudioVoice* MainVoice(const AudioSource& source);
    bool HasVoice(const AudioSource& source) const;

    void BeginFrame() override;

private:
    void EnsureClips();
    void Refresh();
    bool clipsLoaded_ = false;
    std::map<std::string, std::shared_ptr<AudioClip>> clips_;
    std::vector<AudioVoice> voices_;
    uint64_t nextSeq_ = 1;
    int dropped_ = 0;
};

} // namespace engine
