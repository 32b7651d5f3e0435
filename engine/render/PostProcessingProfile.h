#pragma once
// The post-processing effects a camera object draws with, switched on and off by
// the game's settings: ambient occlusion, motion blur and anti-aliasing.
#include <memory>
#include <string>

namespace engine {

class PostProcessingProfile {
public:
    explicit PostProcessingProfile(std::string name = "") : name_(std::move(name)) {}
    const std::string& name() const { return name_; }

    bool ambientOcclusion = false;
    bool motionBlur = false;
    bool antialiasing = false;

    static std::shared_ptr<PostProcessingProfile> LoadByName(const std::string& name);
    static std::string FieldKey(const std::shared_ptr<PostProcessingProfile>& profile);

private:
    std::string name_;
};

} // namespace engine
