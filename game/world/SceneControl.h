#pragma once
// The world manager of the free-drive scene. Here: the quality hooks; the world
// parts, sky and lanes come with the free-drive world's subsystem.
#include <memory>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/render/Material.h"

namespace engine {
class Renderer;
}

class SceneControl : public engine::Behaviour {
public:
    // Objects shown only at high quality, and their plain stand-ins.
    std::vector<engine::Ref<engine::SceneObject>> highQualityObjects, lowQualityObjects;
    // Spot lights of the world, lit only at high quality.
    std::vector<engine::Ref<engine::SceneObject>> spotLights;
    // The water and its two materials.
    engine::Ref<engine::Renderer> water;
    std::shared_ptr<engine::Material> waterHigh, waterLow;

    void Fields(engine::FieldVisitor& f) override;

    // After every quality change: in free drive the spot lights and the water follow the level.
    void OnQualityChanged();
    void ForHighQualityEnable(bool enable);
};
