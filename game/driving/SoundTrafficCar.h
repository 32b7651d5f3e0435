#pragma once
// The reduced sound of an AI traffic car: the two engine layers (one clip of the
// traffic engine set when the car brings none), the brake squeal, crashes and
// scrapes on contact and the outside road noise, all under the child
// "Sound Parent". Its engine is quieter than a player car's (cabin factor 0.7).
// No starter, gearbox, skid, wind, turbo or horn sound of its own.
#include <memory>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/math/Vec.h"

namespace engine {
class AudioClip;
class AudioSource;
class Rigidbody;
struct Collision;
} // namespace engine
class CarController;
class CarDynamics;
class Drivetrain;
class PhysicMaterials;
class Axles;
class MultiPlayerPosControl;
class MobileCarController;
class CarDatas;

class SoundTrafficCar : public engine::Behaviour {
public:
    using Clip = std::shared_ptr<engine::AudioClip>;
    using Source = engine::Ref<engine::AudioSource>;
    static constexpr float kCabinFactor = 0.7f;

    // ---- Configuration (from the traffic car resource).
    Clip engineThrottle;
    float engineThrottleVolume = 0.35f, engineThrottlePitchFactor = 1;
    Clip engineNoThrottle;
    float engineNoThrottleVolume = 0.35f, engineNoThrottlePitchFactor = 1;
    std::vector<Clip> engineThrottleCarTraffic;
    engine::Ref<engine::Transform> enginePosition;
    Clip brakeNoise;
    float brakeNoiseVolume = 0.2f;
    Clip crashHiSpeed;
    float crashHighVolume = 0.75f;
    Clip crashLowSpeed;
    float crashLowVolume = 0.7f;
    Clip scrapeNoise;
    float scrapeNoiseVolume = 1;
    Clip asphaltSoundClip, asphaltSoundClip2;
    float engineSoundKoff = 1;

    // ---- Sources it makes.
    Source engineNoThrottleSource, engineThrottleSource, brakeNoiseSource;
    Source crashHiSpeedSource, crashLowSpeedSource, scrapeNoiseSource, asphaltSound, asphaltSound2;
    std::vector<Source> skidSource;  // one empty entry per wheel: traffic cars make no skid sound
    engine::Ref<engine::SceneObject> SoundParent;

    // ---- References taken at start.
    engine::Ref<CarController> carController;
    engine::Ref<CarDynamics> cardynamics;
    engine::Ref<Drivetrain> drivetrain;
    engine::Ref<PhysicMaterials> physicMaterials;
    engine::Ref<Axles> axles;
    engine::Ref<MultiPlayerPosControl> mppc;
    engine::Ref<MobileCarController> mb;
    engine::Ref<CarDatas> carDatas;
    engine::Ref<engine::Rigidbody> body;

    // ---- Running state.
    float r = 0;
    float s = 0;
    float volumeFactor = 0;
    bool rimScraping = false;

    void Fields(engine::FieldVisitor& f) override;
    void Awake() override;
    void Start() override;
    void Update() override;
    void FixedUpdate() override;
    void OnCollisionEnter(const engine::Collision& c) override;
    void OnCollisionExit(const engine::Collision& c) override;

    engine::AudioSource* CreateAudioSource(const Clip& clip, bool loop, bool playImmediately,
                                           const engine::Vec3& position);
    void PlayEngineSounds();
    float AverageWheelVelo() const;
    float SetScrapeNoiseVolume(const engine::Collision& collInfo, float factor) const;

    // The traffic car resource's sound entry made from a car resource's full car
    // sound entry: the clips and factors a traffic car keeps, and the traffic engine set.
    static nlohmann::json FromCarSound(const nlohmann::json& carSound);

private:
    bool IsRemoteCopy() const;
    void StepRoadNoise();
};
