/*
 * Looks up post-processing profiles by name and gives their field keys, both through the
 * RenderAssets current at the call.
 */
#include "engine/render/PostProcessingProfile.h"

#include "engine/render/RenderAssets.h"

namespace engine {

std::shared_ptr<PostProcessingProfile> PostProcessingProfile::LoadByName(const std::string& name) {
    return RenderAssets::Current().FindProfile(name);
}

std::string PostProcessingProfile::FieldKey(const std::shared_ptr<PostProcessingProfile>& profile) {
    return RenderAssets::Current().profiles().KeyOf(profile);
}

} // namespace engine
