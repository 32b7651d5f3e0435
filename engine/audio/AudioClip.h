#pragma once
// A sound as the game sees it: a name and a length. Clips are listed in the content
// file audio/clips.json (read on first use):
//   {"clips": [{"name": "horns/HORN0", "length": 1.5, "channels": 1, "frequency": 44100}]}
#include <memory>
#include <string>

namespace engine {

class AudioClip {
public:
    AudioClip(std::string name, float length, int channels = 1, int frequency = 44100);

    const std::string& name() const { return name_; }
    float length() const { return length_; }  // seconds
    int channels() const { return channels_; }
    int frequency() const { return frequency_; }

    // The clip of that name, or null (logged) when the list has none.
    static std::shared_ptr<AudioClip> Find(const std::string& name);
    static std::shared_ptr<AudioClip> LoadByName(const std::string& name) { return Find(name); }

private:
    std::string name_;
    float length_;
    int channels_;
    int frequency_;
};

} // namespace engine
