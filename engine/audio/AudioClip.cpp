/*
 * Holds a sound's format and makes its samples lazily: the first samples() call synthesises them
 * from wave and tone and caches them, so later changes to those two fields have no effect on the
 * samples. SetSamples fills the same cache and thereby bypasses the generator.
 */
#include "engine/audio/AudioClip.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

#include "engine/audio/AudioSystem.h"

namespace engine {

// A length that is negative, NaN or infinite becomes 0, which yields an empty sample buffer when
// generated.
AudioClip::AudioClip(std::string name, float length, int channels, int frequency)
    : name_(std::move(name)),
      length_(std::isfinite(length) && length > 0 ? length : 0.f),
      channels_(channels),
      frequency_(frequency) {}

const std::vector<float>& AudioClip::samples() const {
    if (haveSamples_) return samples_;
    haveSamples_ = true;
    const int rate = frequency_ > 0 ? frequency_ : 44100;
    const size_t n = size_t(double(length_) * rate);
    samples_.assign(n * size_t(std::max(1, channels_)), 0.f);
    constexpr double kTau = 6.283185307179586;
    // The fixed seed gives the same noise on each run.
    uint32_t seed = 0x2545F491u;
    auto noise = [&seed] {
        seed = seed * 1664525u + 1013904223u;
        return float(seed >> 8) / float(1 << 24) * 2.f - 1.f;
    };
    for (size_t i = 0; i < n; ++i) {
        const double t = double(i) / rate;
        float v = 0;
        if (wave == "engine") {
            for (int k = 1; k <= 4; ++k) v += float(std::sin(kTau * tone * k * t) * 0.6 / k);
            // The four sines together stay within 1.25, so halving keeps the sum inside -1..1.
            v *= 0.5f;
        } else if (wave == "noise") {
            v = 0.3f * noise();
        } else if (wave == "click") {
            v = 0.6f * noise() * float(std::exp(-t / 0.02));
        } else {
            v = float(0.5 * std::sin(kTau * tone * t));
        }
        for (int c = 0; c < std::max(1, channels_); ++c) samples_[i * size_t(std::max(1, channels_)) + size_t(c)] = v;
    }
    return samples_;
}

void AudioClip::SetSamples(std::vector<float> samples, int channels, int frequency) {
    channels_ = std::max(1, channels);
    frequency_ = frequency > 0 ? frequency : 44100;
    samples_ = std::move(samples);
    haveSamples_ = true;
    // Counts whole frames: 88200 samples in 2 channels at 44100 Hz last 1 second.
    length_ = float(double(samples_.size() / size_t(channels_)) / frequency_);
}

std::shared_ptr<AudioClip> AudioClip::Find(const std::string& name) { return AudioSystem::Current().FindClip(name); }

} // namespace engine
