#pragma once
// The sound back end behind AudioOutput: plays the voices it is given, heard from a
// listener at the origin looking along +z (positions are in the listener's space).
#include <memory>
#include <string>
#include <vector>

#include "engine/math/Vec.h"

namespace engine {

class AudioClip;

struct PlayingVoice {
    uint64_t id = 0;
    std::shared_ptr<AudioClip> clip;
    float gain = 1, pitch = 1;
    bool loop = false;
    bool spatial = false;     // 3D: heard from `position`, fading with distance
    Vec3 position{0, 0, 0};   // listener space: x right, y up, z ahead
    float minDistance = 1, maxDistance = 500;
    double startTime = 0;     // seconds into the clip when it starts
};

class AudioBackend {
public:
    virtual ~AudioBackend() = default;
    virtual std::string description() const = 0;
    // The voices that play now; voices left out stop.
    virtual void Sync(const std::vector<PlayingVoice>& voices) = 0;
    // Loopback devices only: mixes `frames` stereo frames into `out` (interleaved floats).
    virtual bool Mix(int frames, std::vector<float>& out) = 0;
};

// OpenAL Soft (engine/audio/al). `device` "" is the system's default device;
// loopback mixes on demand at `frequency`. Null (with the reason) when it cannot open.
std::unique_ptr<AudioBackend> CreateAlBackend(const std::string& device, bool loopback, int frequency,
                                              std::string& error);

} // namespace engine
