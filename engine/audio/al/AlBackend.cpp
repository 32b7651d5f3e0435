// The OpenAL Soft sound back end: one source per playing voice, one buffer per clip.
// A loopback device (ALC_SOFT_loopback) mixes on demand into memory, the same way every
// run, for tests that read the samples.
#include <AL/al.h>
#include <AL/alc.h>
#include <AL/alext.h>

#include <algorithm>
#include <map>
#include <unordered_map>

#include "engine/audio/AudioBackend.h"
#include "engine/audio/AudioClip.h"

namespace engine {

namespace {

// Mirrors the list of playing voices in OpenAL objects: sources_ maps a voice id to its source,
// buffers_ maps a clip's address to its uploaded samples. Sync compares the list with sources_, so
// a voice starts by appearing in it and stops by being left out.
class AlBackend : public AudioBackend {
public:
    ~AlBackend() override {
        if (context_) {
            // The al calls act on the current context, so it must be this one. Sources go before
            // buffers because OpenAL refuses to delete a buffer still attached to a source.
            alcMakeContextCurrent(context_);
            for (auto& [id, s] : sources_) alDeleteSources(1, &s);
            for (auto& [clip, b] : buffers_) alDeleteBuffers(1, &b.id);
            // The context is released before it is destroyed, and the device closes only after its
            // context is gone.
            alcMakeContextCurrent(nullptr);
            alcDestroyContext(context_);
        }
        if (device_) alcCloseDevice(device_);
    }

    bool Open(const std::string& name, bool loopback, int frequency, std::string& error) {
        if (loopback) {
            if (!alcIsExtensionPresent(nullptr, "ALC_SOFT_loopback")) {
                error = "ALC_SOFT_loopback is missing";
                return false;
            }
            auto openLoopback = reinterpret_cast<LPALCLOOPBACKOPENDEVICESOFT>(alcGetProcAddress(nullptr, "alcLoopbackOpenDeviceSOFT"));
            render_ = reinterpret_cast<LPALCRENDERSAMPLESSOFT>(alcGetProcAddress(nullptr, "alcRenderSamplesSOFT"));
            device_ = openLoopback ? openLoopback(nullptr) : nullptr;
            // Returning here or further down may leave a device or context open; the destructor
            // closes whatever was reached.
            if (!device_ || !render_) {
                error = "the loopback device does not open";
                return false;
            }
            // Name and value pairs ended by 0. Stereo float must match the buffer that Mix hands
            // to render_.
            const ALCint attrs[] = {ALC_FORMAT_CHANNELS_SOFT, ALC_STEREO_SOFT, ALC_FORMAT_TYPE_SOFT, ALC_FLOAT_SOFT,
                                    ALC_FREQUENCY, frequency, ALC_HRTF_SOFT, ALC_FALSE, 0};
            context_ = alcCreateContext(device_, attrs);
            description_ = "OpenAL Soft loopback, " + std::to_string(frequency) + " Hz stereo";
        } else {
            device_ = alcOpenDevice(name.empty() ? nullptr : name.c_str());
            if (!device_) {
                error = name.empty() ? "the default device does not open" : "device \"" + name + "\" does not open";
                return false;
            }
            context_ = alcCreateContext(device_, nullptr);
            const ALCchar* deviceName = alcGetString(device_, ALC_DEVICE_SPECIFIER);
            description_ = std::string("OpenAL Soft on ") + (deviceName ? deviceName : "the default device");
        }
        if (!context_ || !alcMakeContextCurrent(context_)) {
            error = "no context on the device";
            return false;
        }
        // Gain is ref / (ref + rolloff * (d - ref)), with d held between the reference and maximum
        // distance. With reference 1 and rolloff 1, distance 4 gives 0.25; past the maximum the
        // gain stops falling but does not drop to 0.
        alDistanceModel(AL_INVERSE_DISTANCE_CLAMPED);
        return true;
    }

    std::string description() const override { return description_; }

    void Sync(const std::vector<PlayingVoice>& voices) override {
        alcMakeContextCurrent(context_);
        std::map<uint64_t, bool> seen;
        for (const auto& v : voices) {
            seen[v.id] = true;
            auto it = sources_.find(v.id);
            const bool fresh = it == sources_.end();
            ALuint s = 0;
            if (fresh) {
                const ALuint buffer = BufferFor(v.clip);
                // Without samples there is no source, so the voice counts as fresh again at the
                // next Sync.
                if (!buffer) continue;
                alGenSources(1, &s);
                alSourcei(s, AL_BUFFER, ALint(buffer));
                // Positions are taken relative to the listener, so the listener itself is never
                // moved, and a flat voice at (0, 0, 0) sits right on it.
                alSourcei(s, AL_SOURCE_RELATIVE, AL_TRUE);
                sources_[v.id] = s;
            } else {
                s = it->second;
            }
            alSourcef(s, AL_GAIN, v.gain);
            alSourcef(s, AL_PITCH, v.pitch);
            alSourcei(s, AL_LOOPING, v.loop ? AL_TRUE : AL_FALSE);
            // Our axes are left-handed (z ahead); OpenAL's listener looks along -z.
            const Vec3 p = v.spatial ? Vec3(v.position.x, v.position.y, -v.position.z) : Vec3(0, 0, 0);
            alSource3f(s, AL_POSITION, p.x, p.y, p.z);
            // A minDistance of 0, which AudioSource allows, becomes 0.01, since the inverse
            // formula scales with this value.
            alSourcef(s, AL_REFERENCE_DISTANCE, std::max(v.minDistance, 0.01f));
            alSourcef(s, AL_MAX_DISTANCE, std::max(v.maxDistance, v.minDistance));
            // Rolloff 0 switches distance attenuation off for flat voices.
            alSourcef(s, AL_ROLLOFF_FACTOR, v.spatial ? 1.f : 0.f);
            if (fresh) {
                // The offset is set once, before playing; from then on OpenAL advances the
                // position by itself.
                alSourcef(s, AL_SEC_OFFSET, float(std::max(0.0, v.startTime)));
                alSourcePlay(s);
            }
        }
        for (auto it = sources_.begin(); it != sources_.end();) {
            if (seen.count(it->first)) {
                ++it;
                continue;
            }
            alSourceStop(it->second);
            alDeleteSources(1, &it->second);
            it = sources_.erase(it);
        }
        // Buffers of clips nobody holds any more go.
        for (auto it = buffers_.begin(); it != buffers_.end();) {
            // Comes after the loop over sources, so that stopped voices no longer hold these
            // buffers. An entry of a clip without samples has id 0, which OpenAL ignores on
            // deletion.
            if (it->second.clip.expired()) {
                alDeleteBuffers(1, &it->second.id);
                it = buffers_.erase(it);
            } else {
                ++it;
            }
        }
    }

    bool Mix(int frames, std::vector<float>& out) override {
        // render_ is set only for a loopback; otherwise out is left untouched. One frame is two
        // floats, so 480 frames fill 960.
        if (!render_ || frames <= 0) return false;
        alcMakeContextCurrent(context_);
        out.assign(size_t(frames) * 2, 0.f);
        render_(device_, out.data(), frames);
        return true;
    }

private:
    ALuint BufferFor(const std::shared_ptr<AudioClip>& clip) {
        auto& b = buffers_[clip.get()];
        // A new clip can get the address of a freed one, so the key alone proves nothing; the weak
        // pointer shows whether the buffer belongs to this clip. If not, the old one is deleted
        // and the samples are uploaded afresh.
        if (b.id && b.clip.lock() == clip) return b.id;
        if (b.id) alDeleteBuffers(1, &b.id);
        b.clip = clip;
        const auto& samples = clip->samples();
        if (samples.empty()) return b.id = 0;
        std::vector<int16_t> pcm(samples.size());
        // Clamped before the cast because a float beyond the int16_t range has no defined
        // conversion: 1.5 becomes 32767, -1 becomes -32767.
        for (size_t i = 0; i < samples.size(); ++i) pcm[i] = int16_t(std::clamp(samples[i], -1.f, 1.f) * 32767.f);
        alGenBuffers(1, &b.id);
        alBufferData(b.id, clip->channels() >= 2 ? AL_FORMAT_STEREO16 : AL_FORMAT_MONO16, pcm.data(),
                     ALsizei(pcm.size() * sizeof(int16_t)), clip->frequency());
        return b.id;
    }

    struct Buffer {
        std::weak_ptr<AudioClip> clip;
        ALuint id = 0;
    };
    ALCdevice* device_ = nullptr;
    ALCcontext* context_ = nullptr;
    LPALCRENDERSAMPLESSOFT render_ = nullptr;
    std::string description_;
    std::unordered_map<uint64_t, ALuint> sources_;
    std::unordered_map<const AudioClip*, Buffer> buffers_;
};

} // namespace

std::unique_ptr<AudioBackend> CreateAlBackend(const std::string& device, bool loopback, int frequency,
                                              std::string& error) {
    auto b = std::make_unique<AlBackend>();
    // On failure b is destroyed on return, which closes what Open had opened, and error holds the
    // reason.
    if (!b->Open(device, loopback, frequency, error)) return nullptr;
    return b;
}

} // namespace engine
