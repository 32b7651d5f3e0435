#include "engine/audio/AudioClip.h"

#include <cmath>

#include "engine/audio/AudioSystem.h"

namespace engine {

AudioClip::AudioClip(std::string name, float length, int channels, int frequency)
    : name_(std::move(name)),
      length_(std::isfinite(length) && length > 0 ? length : 0.f),
      channels_(channels),
      frequency_(frequency) {}

std::shared_ptr<AudioClip> AudioClip::Find(const std::string& name) { return AudioSystem::Current().FindClip(name); }

} // namespace engine
