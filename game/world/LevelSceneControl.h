#pragma once
// The world manager of level scenes: the world parts a level borrows (each loaded
// once), their quality objects, the turning sky, the parking building's light and
// fog blend and the level's random ambient sounds.
#include <memory>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/math/Vec.h"
#include "engine/render/Material.h"

namespace engine {
class AudioSource;
class Light;
} // namespace engine

class LevelSceneControl : public engine::Behaviour {
public:
    std::vector<engine::Ref<engine::SceneObject>> highQualityObjects, lowQualityObjects;
    bool isLoadedMainCity = false, LoadedHighway = false, LoadedRoad2 = false, LoadedDesert = false;

    std::shared_ptr<engine::Material> skyboxSky, skyboxDesert;
    float rotation = 0, speedRotation = 0.5f;
    engine::Color AmbientColor{0.5f, 0.5f, 0.5f, 1}, directionalLightColor{1, 1, 1, 1};
    engine::Color ParkingAmbientColor{0.25f, 0.25f, 0.27f, 1}, ParkingDirectionalLightColor{0.4f, 0.4f, 0.4f, 1};
    engine::Vec3 TargetAmbientColor{0.5f}, TargetDirectionalColor{1.f};
    float ambientColorChangeSpeed = 2, dirColorChangeSpeed = 2;
    engine::Ref<engine::Light> mainDirectionalLight;
    bool enablingFog = false;
    float targetFogDensity = 0;
    std::vector<engine::Ref<engine::AudioSource>> randomSounds;

    void Fields(engine::FieldVisitor& f) override;
    void Awake() override;
    void Start() override;
    void Update() override;

    // Low form (low and normal quality): high-quality objects hidden, their stand-ins shown.
    void EnableLowQuality();
    void EnableHighQuality();

    // Additive loads of the world parts, each once.
    void LoadMainCity();
    void LoadMountain();
    void LoadRoad2();
    void LoadDesert();
    void GetAfterMountainHighQualityObj();
    void GetAfterDesertHighQualityObj();

    void SetLightsParking(bool onParking);
    void PlayAudio();
    static engine::Vec3 toVector3(const engine::Color& c) { return {c.r, c.g, c.b}; }

private:
    void TakeQualityRoots(int buildIndex);
    bool changingAmbient_ = false, changingDirectional_ = false;
    engine::Vec3 ambientVelocity_{0}, directionalVelocity_{0};
    float fogVelocity_ = 0;
};
