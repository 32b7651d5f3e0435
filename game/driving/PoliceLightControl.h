#pragma once
// The light bar of a police car (child "police lights"): its red and blue lamps
// alternate while it is on, with a glow of two tinted quads, or of two volumetric
// beams at the highest quality; a looping siren plays while it is on, and it owns
// the car's looping police horn. Nothing is set up until Initialize().
#include <memory>

#include "engine/core/Component.h"
#include "engine/core/Ref.h"

namespace engine {
class AudioSource;
class Material;
class Renderer;
class VolumetricLightBeam;
} // namespace engine

class PoliceLightControl : public engine::Behaviour {
public:
    // Material 0 the bar body, 1 the red lamp, 2 the blue lamp.
    engine::Ref<engine::Renderer> lights;
    engine::Ref<engine::Renderer> redLightBloom, blueLightBloom;
    engine::Ref<engine::VolumetricLightBeam> redBeam, blueBeam;
    std::shared_ptr<engine::Material> redLightMat, blueLightMat, redLightBloomMat, blueLightBloomMat;
    int tintId = 0, instensityId = 0;
    bool Blink = false;
    bool highQuality = false;
    float alpha = 0, targetAlpha = 0, startTime = 0;
    float speed = 1;
    engine::Ref<engine::AudioSource> Siren, PoliceHorn;

    void Fields(engine::FieldVisitor& f) override;
    void Update() override;

    void Initialize();
    // Makes the horn source once, when the scene has a police horn clip.
    void CreatePoliceHorn();
    // The bar and the siren on or off; the glow kind follows the quality at switch-on.
    void TurnOnOffLights(bool on);
    // On for half a second (the showroom's preview).
    void TurnOnLightsShort();
    void turnOff();
    void playHorn(bool play);
};
