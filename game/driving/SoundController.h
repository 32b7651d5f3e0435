#pragma once
// The sound of every drivable car except traffic cars: the player's car, the
// main-menu car, racing rivals, parked cars and the copies of other players' cars.
// At start it builds its 3D audio sources under the car's child "Sound Parent" and
// then drives them from the vehicle model: two engine and two exhaust layers mixed
// by rpm and throttle, the turbo blow-off, exhaust burbles on lift-off, backfire
// shots with flames at the rev limiter and at gear changes, the gear-change click,
// the transmission whine, the starter, brakes and the anti-lock pulse, tyre skids
// per wheel, rim scraping, crashes and scrapes on contact, wind, off-road and road
// noise by speed, the horn, and the rattle of a broken engine. Every clip, source
// and reference is optional: a missing one silences exactly what needs it.
//
// A remote copy (its touch controller's onLineCar set) sounds from the rpm, throttle
// and speed its network component receives.
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/math/Vec.h"

namespace engine {
class AudioClip;
class AudioSource;
class ParticleSystem;
class Rigidbody;
class SceneObject;
class Transform;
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
class LightController;
class ExhaustSystem;

class SoundController : public engine::Behaviour {
public:
    using Clip = std::shared_ptr<engine::AudioClip>;
    using Source = engine::Ref<engine::AudioSource>;
    static constexpr int kWheelLayer = 16;        // the layer of the car's wheels
    static constexpr int kNoCrashLayer = 17;      // objects that make no impact sound
    static constexpr int kLevelQuietLayer = 8;    // hard contacts in levels that make none
    static constexpr float kMaxSoundRpm = 8000;

    // ---- Configuration (from the car resource).
    Clip engineThrottle, engineNoThrottle;
    float engineThrottleVolume = 0.35f, engineNoThrottleVolume = 0.35f;
    float engineThrottlePitchFactor = 1, engineNoThrottlePitchFactor = 1;
    Clip exhaustOn, exhaustOff;
    float exhaustVolumeOn = 0.35f, exhaustVolumeOff = 0.35f;
    float exhaustPitchFactorOn = 0.5f, exhaustPitchFactorOff = 0.5f;
    engine::Ref<engine::Transform> enginePosition;
    Clip startEngine;
    float startEngineVolume = 1, startEnginePitch = 1;
    Clip transmission;
    float transmissionVolume = 0.2f, transmissionVolumeReverse = 0.5f, transmissionSourcePitch = 1;
    Clip brakeNoise;
    float brakeNoiseVolume = 0.2f;
    std::vector<Clip> skids;
    float skidVolume = 1, skidPitchFactor = 1;
    Clip crashHiSpeed;
    float crashHighVolume = 0.75f;
    Clip crashLowSpeed;
    float crashLowVolume = 0.7f;
    Clip scrapeNoise;
    float scrapeNoiseVolume = 1;
    Clip ABSTrigger;
    float ABSTriggerVolume = 0.2f;
    Clip shiftTrigger;
    float shiftTriggerVolume = 0.4f;
    Clip wind;
    float windVolume = 1;
    Clip rollingNoiseOffroad;
    Clip asphaltSoundClip, asphaltSoundClip2;
    std::vector<Clip> shootTurboClip;
    std::vector<Clip> exhaustBubleClip1, exhaustBubleClip2, exhaustBubleClip3, exhaustBubleClip4;
    Clip brokenEngineClip;
    Clip TurboClip;
    int currentHorn = 24;
    bool hasBurble = false, hasTurboShot = false;
    float engineSoundKoff = 1;  // cabin factor: 0.1 in the driver's-seat view

    // ---- Sources and effects it makes.
    Source engineThrottleSource, engineNoThrottleSource, engineExhaustSourceOn, engineExhaustSourceOff;
    Source startEngineSource, transmissionSource, brakeNoiseSource;
    std::vector<Source> skidSource;
    Source crashHiSpeedSource, crashLowSpeedSource, scrapeNoiseSource, ABSTriggerSource, shiftTriggerSource;
    Source windSource, offRoadSoundSource, asphaltSound, asphaltSound2, turboSource;
    std::vector<Source> shootTurbo, exhaustBuble1;
    Source hornSource, brokenEngineSound;
    // The indicator tick, played by the car's lights.
    Source TurnIndicatorSource;
    std::vector<engine::Ref<engine::ParticleSystem>> exhaustsShotParticles, burbleExhaustParticle;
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
    engine::Ref<LightController> lightController;
    engine::Ref<engine::Rigidbody> body;
    engine::Ref<ExhaustSystem> exhaustSystem;  // set by the exhaust part when it starts
    Clip horn;

    // ---- Running state.
    float r = 0;             // the rpm the sound uses
    float s = 0;             // velocity of the pitch smoothing
    float volumeFactor = 0;  // strength of the last contact
    bool rimScraping = false, onOffroad = false;
    int justCount = 0;
    bool TurboJustPlayed = false;
    bool HornPlaying = false;
    bool multiplayerBurble = false, MakeMultiplayerShot = false, TurboSoundPlayerMultiplayer = false;

    void Fields(engine::FieldVisitor& f) override;
    void Awake() override;
    void Start() override;
    void Update() override;
    void FixedUpdate() override;
    void OnCollisionEnter(const engine::Collision& c) override;
    void OnCollisionExit(const engine::Collision& c) override;

    // A source on its own child "audio" of "Sound Parent", at `position` in the car's frame.
    engine::AudioSource* CreateAudioSource(const Clip& clip, bool loop, bool playImmediately,
                                           const engine::Vec3& position);
    void createTurboShoot();
    void createExhaustBubles();
    void createTurboSound();
    void CreateHornSound();
    void CreatExhaustShotParticles();
    void SetEngineBrokeSound(bool create);
    void CheckForThrottle();
    void PlayEngineSounds();
    float AverageWheelVelo() const;
    float SetScrapeNoiseVolume(const engine::Collision& collInfo, float factor) const;

private:
    bool IsRemoteCopy() const;
    // The burble sound set of this car.
    const std::vector<Clip>& BurbleSet() const;
    void ShotSound();
    void StartAndStopFlames(bool all);
    void PlayBurble(size_t index, float offVolume);
    void StepSkids();
    void StepRoadNoise(bool remote);
    engine::Vec3 enginePos_{0, 0, 0};
    float offThrottleVolume_ = 0;  // the off-throttle engine layer's volume this step
};
