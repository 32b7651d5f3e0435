#pragma once
// The engine's sound output: at the end of every frame it plays the voice table's
// heard voices (AudioSystem) through the back end, at their level and pitch, looping
// or not, 3D ones from where their objects stand against the listener. Voices beyond
// the cap are silent. Nothing plays until it is opened:
//   engine::AudioOutput::Get().Open();            // the default device, or silence
//   engine::AudioOutput::Get().OpenLoopback();    // tests: mixed on demand by Mix
// A machine without a sound device plays silently, with one log line; the game goes on.
#include <memory>
#include <string>
#include <vector>

#include "engine/audio/AudioBackend.h"
#include "engine/core/Engine.h"

namespace engine {

class AudioOutput : public EngineSystem {
public:
    static AudioOutput& Get() { return Engine::Current().system<AudioOutput>(); }
    ~AudioOutput() override;

    // True when a device plays; false when it fell back to silence.
    bool Open(const std::string& device = "");
    bool OpenLoopback(int frequency = 48000);
    bool isOpen() const { return backend_ != nullptr; }
    bool silent() const { return silent_; }
    std::string description() const { return backend_ ? backend_->description() : "silent"; }
    int frequency() const { return frequency_; }

    // Loopback: the next `seconds` of sound, stereo interleaved (empty when not a loopback).
    std::vector<float> Mix(float seconds);

    void EndFrame() override;

private:
    std::unique_ptr<AudioBackend> backend_;
    bool silent_ = false;
    bool loopback_ = false;
    int frequency_ = 0;
};

} // namespace engine
