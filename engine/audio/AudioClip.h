#pragma once
// A sound as the game sees it: a name, a length and its samples. Clips are listed in
// the content file audio/clips.json (read on first use):
//   {"clips": [{"name": "horns/HORN0", "length": 1.5, "channels": 1, "frequency": 44100,
//               "wave": "tone", "tone": 415}]}
// The content has no sound files: a clip's samples are generated from its wave,
// "tone" (a sine at `tone` Hz), "engine" (a buzz of `tone` Hz and its first overtones),
// "noise" or "click" (a short burst), unless code gives it samples of its own.
#include <memory>
#include <string>
#include <vector>

namespace engine {

class AudioClip {
public:
    AudioClip(std::string name, float length, int channels = 1, int frequency = 44100);

    const std::string& name() const { return name_; }
    float length() const { return length_; }  // seconds
    int channels() const { return channels_; }
    int frequency() const { return frequency_; }

    std::string wave = "tone";
    float tone = 440.f;
    // Samples in -1..1, interleaved by channel, at frequency(); generated on first use.
    const std::vector<float>& samples() const;
    // Gives the clip samples of its own (its length follows them).
    void SetSamples(std::vector<float> samples, int channels, int frequency);

    // The clip of that name, or null (logged) when the list has none.
    static std::shared_ptr<AudioClip> Find(const std::string& name);
    static std::shared_ptr<AudioClip> LoadByName(const std::string& name) { return Find(name); }

private:
    std::string name_;
    float length_;
    int channels_;
    int frequency_;
    mutable std::vector<float> samples_;
    mutable bool haveSamples_ = false;
};

} // namespace engine
