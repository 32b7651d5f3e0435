#pragma once
// The static-data holder every scene carries: publishes the shared clips, effect
// templates and textures in V, and works out the language group and first free car.
#include <memory>
#include <string>
#include <vector>

#include "engine/audio/AudioClip.h"
#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/render/Material.h"
#include "engine/render/Texture2D.h"

class SetStaticData : public engine::Behaviour {
public:
    using Clip = std::shared_ptr<engine::AudioClip>;
    Clip carLockSound, fuelFillingSound, stepSound, policeSiren, policeHorn, CarDoorCloseSound;
    Clip asphaltSoundClip, asphaltSoundClip2, brokenEngineClip, wheelSteer;
    std::vector<Clip> shootTurboClip, exhaustBubleClip1, exhaustBubleClip2, exhaustBubleClip3, exhaustBubleClip4, skids;
    std::shared_ptr<engine::Texture2D> windowBrokenTexture;
    std::shared_ptr<engine::Texture2D> skyCubemap;
    std::shared_ptr<engine::Material> mainWindowMat;
    engine::Ref<engine::SceneObject> spark, sandSmoke, damagedExhaustParticle, shootExhaustParticle, burbleExhaustParticle;
    int editorLanguageIndex = 1;

    void Fields(engine::FieldVisitor& f) override;
    void Awake() override;
    // Recomputes V::LanguageIndex and V::firstFreeCar from the device language
    // and the language chosen in the game.
    void SetLanguageIndex();
    // The desktop keys of the player's car (pedals, steering, handbrake) from the
    // game's data, once per run.
    void LoadDrivingKeys();
    // The rule itself, for any device language and current game language.
    static void ApplyLanguage(const std::string& deviceLanguage, const std::string& currentLanguage);
};
