#pragma once
// The world part of level scenes: its quality forms and the loader of the world
// parts a level needs. (Lighting blends and the rest come with the free-drive
// world's subsystem.)
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Ref.h"

class LevelSceneControl : public engine::Behaviour {
public:
    std::vector<engine::Ref<engine::SceneObject>> highQualityObjects, lowQualityObjects;

    void Fields(engine::FieldVisitor& f) override;

    // Low form (low and normal quality): high-quality objects hidden, their stand-ins shown.
    void EnableLowQuality();
    void EnableHighQuality();

    // Additive loads of the world parts.
    void LoadMainCity();
    void LoadMountain();
    void LoadRoad2();
    void LoadDesert();
};
