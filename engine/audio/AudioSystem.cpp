/*
 * Keeps the table of playing sounds, moves them on each frame and decides which of them get one of
 * the limited real slots. StartVoice appends to voices_, BeginFrame advances voices and removes
 * finished ones, and Refresh works out level and audible from the sources' current settings.
 * voices() and audibleVoiceCount() call Refresh too, so a volume or mute changed after BeginFrame
 * still counts. Clips sit in a map by name, filled from JSON at the first FindClip or AddClip.
 * Pointers from MainVoice hold only until a voice is added or removed.
 */
#include "engine/audio/AudioSystem.h"

#include <algorithm>
#include <cmath>
#include <fstream>
#include <numeric>
#include <tuple>

#include <nlohmann/json.hpp>

#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/Log.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Time.h"

namespace engine {

using nlohmann::json;

AudioSystem& AudioSystem::Current() { return Engine::Current().system<AudioSystem>(); }

void AudioSystem::EnsureClips() {
    if (clipsLoaded_) return;
    // Set before any work because AddClip below calls EnsureClips again and would otherwise
    // recurse. It also means a bad clip list is reported once and not read again.
    clipsLoaded_ = true;
    if (!Engine::HasCurrent()) return;
    const auto file = Engine::Current().contentDir() / "audio" / "clips.json";
    std::error_code ec;
    if (!std::filesystem::exists(file, ec)) return;
    std::ifstream in(file);
    // The false argument turns a syntax error into a discarded value instead of an exception, so
    // it ends in the same log line as a wrong shape.
    json doc = json::parse(in, nullptr, false);
    if (doc.is_discarded() || !doc.is_object() || !doc.contains("clips") || !doc["clips"].is_array()) {
        Log::Error("audio clips: ", file.string(), " is not {\"clips\": [...]}");
        return;
    }
    for (auto& e : doc["clips"]) {
        if (!e.is_object() || !e.contains("name") || !e["name"].is_string() || !e.contains("length") ||
            !e["length"].is_number()) {
            Log::Error("audio clips: ", file.string(), ": an entry needs a name and a length: ", e.dump());
            continue;
        }
        const int channels = e.contains("channels") && e["channels"].is_number_integer() ? e["channels"].get<int>() : 1;
        const int frequency =
            e.contains("frequency") && e["frequency"].is_number_integer() ? e["frequency"].get<int>() : 44100;
        auto clip = std::make_shared<AudioClip>(e["name"].get<std::string>(), e["length"].get<float>(), channels, frequency);
        if (e.contains("wave") && e["wave"].is_string()) clip->wave = e["wave"].get<std::string>();
        if (e.contains("tone") && e["tone"].is_number()) clip->tone = e["tone"].get<float>();
        AddClip(std::move(clip));
    }
}

std::shared_ptr<AudioClip> AudioSystem::FindClip(const std::string& name) {
    EnsureClips();
    auto it = clips_.find(name);
    if (it != clips_.end()) return it->second;
    Log::Warning("audio clip \"", name, "\" not found");
    return nullptr;
}

void AudioSystem::AddClip(std::shared_ptr<AudioClip> clip) {
    // Loading first lets the added clip replace one of the same name from the JSON; loaded later,
    // the JSON's clip would overwrite it.
    EnsureClips();
    if (clip) clips_[clip->name()] = std::move(clip);
}

bool AudioSystem::StartVoice(AudioSource& source, std::shared_ptr<AudioClip> clip, bool oneShot, float volumeScale,
                             double startTime, double delay) {
    if (int(voices_.size()) >= maxVirtualVoices) {
        ++dropped_;
        // Callers must pass a non-null clip, as AudioSource ensures with CanPlay, since its name
        // is read here.
        Log::Debug("audio: ", maxVirtualVoices, " voices in use; \"", clip->name(), "\" on \"",
                   source.gameObject().name(), "\" dropped");
        return false;
    }
    AudioVoice v;
    v.seq = nextSeq_++;
    v.source = &source;
    v.clip = std::move(clip);
    v.oneShot = oneShot;
    v.volumeScale = volumeScale;
    v.time = startTime;
    v.delay = delay;
    v.startFrame = Time::frameCount();
    voices_.push_back(std::move(v));
    return true;
}

void AudioSystem::StopVoices(const AudioSource& source, bool mainOnly) {
    voices_.erase(std::remove_if(voices_.begin(), voices_.end(),
                                 [&](const AudioVoice& v) {
                                     return v.source.get() == &source && (!mainOnly || !v.oneShot);
                                 }),
                  voices_.end());
}

const AudioVoice* AudioSystem::MainVoice(const AudioSource& source) const {
    for (auto& v : voices_)
        if (!v.oneShot && v.source.get() == &source) return &v;
    return nullptr;
}

AudioVoice* AudioSystem::MainVoice(const AudioSource& source) {
    return const_cast<AudioVoice*>(static_cast<const AudioSystem*>(this)->MainVoice(source));
}

bool AudioSystem::HasVoice(const AudioSource& source) const {
    return std::any_of(voices_.begin(), voices_.end(), [&](const AudioVoice& v) { return v.source.get() == &source; });
}

void AudioSystem::BeginFrame() {
    const double dt = Time::unscaledDeltaTime();
    for (auto& v : voices_) {
        AudioSource* s = v.source.get();
        if (!s) continue;
        double step = dt;
        if (v.delay > 0) {
            // The delay uses up frame time first and only the rest moves the clip: with 0.03 s
            // left, a 0.1 s frame and pitch 2, time grows by 0.07 * 2 = 0.14.
            const double waited = std::min(v.delay, step);
            v.delay -= waited;
            step -= waited;
            if (v.delay > 1e-9) continue;
            v.delay = 0;
        }
        // The absolute value lets a voice with negative pitch reach its end too; at pitch 0 its
        // time stands still and it stays in the table.
        v.time += step * std::abs(double(s->pitch()));
    }
    // Finished voices end; a looping clip wraps round.
    voices_.erase(std::remove_if(voices_.begin(), voices_.end(),
                                 [](AudioVoice& v) {
                                     AudioSource* s = v.source.get();
                                     if (!s) return true;
                                     const double length = v.clip ? v.clip->length() : 0.0;
                                     if (v.delay > 0 || v.time < length) return false;
                                     // fmod keeps the overshoot: 4.5 s in a 2 s clip becomes 0.5.
                                     // A clip of length 0 must not get there, as fmod by zero
                                     // gives NaN, so its voice ends even when looping.
                                     if (!v.oneShot && s->loop() && length > 0) {
                                         v.time = std::fmod(v.time, length);
                                         return false;
                                     }
                                     return true;
                                 }),
                  voices_.end());
    Refresh();
}

void AudioSystem::Refresh() {
    const float listener = std::clamp(listenerVolume, 0.f, 1.f);
    for (auto& v : voices_) {
        AudioSource* s = v.source.get();
        v.level = (!s || s->mute() || v.delay > 0) ? 0.f : s->volume() * v.volumeScale * listener;
        v.audible = false;
    }
    // Indices are sorted instead of the voices, which leaves voices_ in starting order.
    std::vector<size_t> order(voices_.size());
    std::iota(order.begin(), order.end(), size_t(0));
    auto rank = [&](size_t i) {
        const AudioVoice& v = voices_[i];
        AudioSource* s = v.source.get();
        // Tuples compare from the left, with false before true, so priority 0 at level 0.1 beats
        // priority 128 at 0.8. seq differs for each voice, so there are no ties for the unstable
        // std::sort to order at will.
        return std::make_tuple(v.delay > 0, !(v.level > 0), s ? s->priority() : 256, -v.level, -double(v.seq));
    };
    std::sort(order.begin(), order.end(), [&](size_t a, size_t b) { return rank(a) < rank(b); });
    const size_t real = size_t(std::max(0, maxRealVoices));
    for (size_t k = 0; k < order.size() && k < real; ++k) {
        AudioVoice& v = voices_[order[k]];
        // Delayed voices sort last, so the first one ends the loop. A silent voice that has
        // started can still take a spare slot, so audible may be true at level 0.
        if (v.delay > 0) break;
        v.audible = true;
    }
}

const std::vector<AudioVoice>& AudioSystem::voices() {
    Refresh();
    return voices_;
}

int AudioSystem::audibleVoiceCount() {
    Refresh();
    return int(std::count_if(voices_.begin(), voices_.end(), [](const AudioVoice& v) { return v.audible; }));
}

} // namespace engine
