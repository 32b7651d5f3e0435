#pragma once
// Post-processing on a camera object: the profile it draws with.
#include <memory>

#include "engine/core/Component.h"
#include "engine/render/PostProcessingProfile.h"
#include "engine/scene/FieldVisitor.h"

namespace engine {

class PostProcessing : public Component {
public:
    std::shared_ptr<PostProcessingProfile> profile;
    void Fields(FieldVisitor& f) override { f("profile", profile); }
};

} // namespace engine
