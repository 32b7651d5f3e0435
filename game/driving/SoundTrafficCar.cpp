/*
 * Gives a traffic car a reduced set of sounds: two engine layers, brakes, contacts and a
 * road-noise loop that follows speed. FromCarSound derives this component's fields from a full
 * car's sound resource. Awake makes the parent object on which Start then builds the sources, so
 * that order must hold. Each physics step reads rpm and throttle, from the network component on a
 * remote copy, and sets the engine and road volumes, while Update handles the brakes. The mixing
 * and contact rules are the carsound functions that SoundController also uses.
 */
#include "game/driving/SoundTrafficCar.h"

#include <cmath>

#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/ComponentRegistry.h"
#include "engine/core/Engine.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Time.h"
#include "engine/math/Mathf.h"
#include "engine/physics/Rigidbody.h"
#include "engine/scene/FieldVisitor.h"
#include "engine/scene/Scene.h"
#include "engine/scene/Scenes.h"
#include "game/cars/CarDatas.h"
#include "game/core/V.h"
#include "game/driving/Axles.h"
#include "game/driving/CarController.h"
#include "game/driving/CarDynamics.h"
#include "game/driving/CarSoundRules.h"
#include "game/driving/Drivetrain.h"
#include "game/driving/MobileCarController.h"
#include "game/driving/PhysicMaterials.h"
#include "game/online/MultiPlayerPosControl.h"

ENGINE_REGISTER_COMPONENT(SoundTrafficCar);

namespace {
constexpr int kMainMenuScene = 1;
// The engine clips a traffic car picks from when its resource names none of its own.
const char* const kTrafficEngines[] = {"traffic/engine1", "traffic/engine2", "traffic/engine3"};

// Scatters an object's id over 64 bits (a SplitMix64 step). The traffic engine is picked
// by it, so that it differs from car to car without taking numbers from the game's seeded
// random sequence, whose order the traffic's own draws rely on.
uint64_t ScatterOf(uint64_t id) {
    // Unsigned arithmetic wraps by definition, so the overflowing sums and products are well
    // defined and an id gives the same result each time.
    uint64_t z = id + 0x9E3779B97F4A7C15ull;
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
    return z ^ (z >> 31);
}
} // namespace

// These keys must match the strings FromCarSound writes; renaming one here alone would leave its
// field unfilled.
void SoundTrafficCar::Fields(engine::FieldVisitor& f) {
    f("engineThrottle", engineThrottle);
    f("engineThrottleVolume", engineThrottleVolume);
    f("engineThrottlePitchFactor", engineThrottlePitchFactor);
    f("engineNoThrottle", engineNoThrottle);
    f("engineNoThrottleVolume", engineNoThrottleVolume);
    f("engineNoThrottlePitchFactor", engineNoThrottlePitchFactor);
    f("engineThrottleCarTraffic", engineThrottleCarTraffic);
    f("enginePosition", enginePosition);
    f("brakeNoise", brakeNoise);
    f("brakeNoiseVolume", brakeNoiseVolume);
    f("crashHiSpeed", crashHiSpeed);
    f("crashHighVolume", crashHighVolume);
    f("crashLowSpeed", crashLowSpeed);
    f("crashLowVolume", crashLowVolume);
    f("scrapeNoise", scrapeNoise);
    f("scrapeNoiseVolume", scrapeNoiseVolume);
    f("engineSoundKoff", engineSoundKoff);
}

// A resource without "fields" yields only the traffic engine list. Keys it lacks are left out
// rather than written as null.
nlohmann::json SoundTrafficCar::FromCarSound(const nlohmann::json& carSound) {
    nlohmann::json fields = nlohmann::json::object();
    const nlohmann::json from = carSound.value("fields", nlohmann::json::object());
    // engineThrottle is deliberately not in this list: Start picks from the traffic set only while
    // that clip is empty.
    for (const char* key : {"engineNoThrottle", "engineThrottleVolume", "engineNoThrottleVolume",
                            "engineThrottlePitchFactor", "engineNoThrottlePitchFactor", "enginePosition", "brakeNoise",
                            "brakeNoiseVolume", "crashHiSpeed", "crashHighVolume", "crashLowSpeed", "crashLowVolume",
                            "scrapeNoise", "scrapeNoiseVolume"})
        if (from.contains(key)) fields[key] = from[key];
    // Traffic cars sound with one engine of the traffic set, not the player car's.
    fields["engineThrottleCarTraffic"] = kTrafficEngines;
    // nlohmann turns a braced list of pairs that each start with a string into an object.
    return {{"type", "SoundTrafficCar"}, {"fields", fields}};
}

void SoundTrafficCar::Awake() {
    SoundParent = carsound::MakeSoundParent(*this);
    asphaltSoundClip = V::asphaltSoundClip;
    asphaltSoundClip2 = V::asphaltSoundClip2;
}

engine::AudioSource* SoundTrafficCar::CreateAudioSource(const Clip& clip, bool loop, bool playImmediately,
                                                        const engine::Vec3& position) {
    return carsound::MakeSource(*this, SoundParent.get(), clip, loop, playImmediately, position);
}

void SoundTrafficCar::Start() {
    // Comes first because the wheel count taken from axles is needed further down.
    carsound::TakeCarParts(*this);
    // A clip of its own wins. Otherwise the scattered id modulo the list size gives the index, 0
    // to 2 for three clips; the empty test also prevents a modulo by zero.
    if (!engineThrottle && !engineThrottleCarTraffic.empty())
        engineThrottle = engineThrottleCarTraffic[size_t(ScatterOf(gameObject().instanceId()) % engineThrottleCarTraffic.size())];
    // Brings the engine's world position into the car's frame, which CreateAudioSource expects;
    // without a reference the car's origin serves.
    const engine::Vec3 enginePos =
        enginePosition ? transform().InverseTransformPoint(enginePosition->position()) : engine::Vec3{0, 0, 0};
    const engine::Vec3 origin{0, 0, 0};
    // Unlike the full car sound, a missing off-throttle clip stays missing.
    engineNoThrottleSource =
        carsound::MakeEngineLayer(*this, SoundParent.get(), engineNoThrottle, enginePos, engineNoThrottleVolume);
    engineThrottleSource =
        carsound::MakeEngineLayer(*this, SoundParent.get(), engineThrottle, enginePos, engineThrottleVolume);
    // The loop runs from the start, and Update makes it heard or silent through its volume alone.
    if (brakeNoise) brakeNoiseSource = CreateAudioSource(brakeNoise, true, true, origin);
    // In the main menu these three stay null, and the collision handlers pass them on as null.
    if (engine::Engine::Current().scenes().activeScene().buildIndex() != kMainMenuScene) {
        if (crashHiSpeed) crashHiSpeedSource = CreateAudioSource(crashHiSpeed, false, false, origin);
        if (crashLowSpeed) crashLowSpeedSource = CreateAudioSource(crashLowSpeed, false, false, origin);
        if (scrapeNoise) scrapeNoiseSource = CreateAudioSource(scrapeNoise, false, false, origin);
    }
    // One clip is enough to make both sources, because StepRoadNoise does nothing unless both
    // exist.
    if (asphaltSoundClip || asphaltSoundClip2) {
        asphaltSound = CreateAudioSource(V::asphaltSoundClip, true, false, origin);
        asphaltSound2 = CreateAudioSource(V::asphaltSoundClip2, true, false, origin);
    }
    // The entries are empty references; what counts is the size, since FixedUpdate skips the road
    // noise when there are no wheels.
    skidSource.assign(axles ? axles->allWheels.size() : 0, {});
    // Replaces whatever the engineSoundKoff field was loaded with.
    engineSoundKoff = kCabinFactor;
}

bool SoundTrafficCar::IsRemoteCopy() const { return mb && mb->onLineCar && mppc; }

// Without axles the result is 0, which keeps the brakes silent.
float SoundTrafficCar::AverageWheelVelo() const {
    return axles ? carsound::AverageWheelVelo(axles->allWheels) : 0.f;
}

float SoundTrafficCar::SetScrapeNoiseVolume(const engine::Collision& collInfo, float factor) const {
    return carsound::ScrapeVolume(collInfo, factor, scrapeNoiseVolume);
}

// Brake 0.5 at an average wheel velocity of 10 gives 0.5 * 10 * 0.1 = 0.5, then scaled by
// brakeNoiseVolume. The absolute value makes reversing sound the same.
void SoundTrafficCar::Update() {
    if (CarController* cc = carController.get(); cc && brakeNoiseSource)
        brakeNoiseSource->SetVolume(engine::mathf::Clamp01(cc->brake * std::fabs(AverageWheelVelo()) * 0.1f) *
                                    brakeNoiseVolume);
}

// Relies on FixedUpdate having checked the drivetrain. r and s are fields because s carries the
// pitch smoothing from one step to the next.
void SoundTrafficCar::PlayEngineSounds() {
    Drivetrain& dr = *drivetrain;
    float t = 0;
    carsound::EngineInput(dr, IsRemoteCopy() ? mppc.get() : nullptr, r, t);
    const float n = dr.maxRPM > 0 ? r / dr.maxRPM : 0.f;
    const float k = engineSoundKoff;
    if (auto* off = engineNoThrottleSource.get())
        carsound::OffThrottleLayer(*off, n, t, engineNoThrottleVolume, engineNoThrottlePitchFactor, k);
    if (auto* on = engineThrottleSource.get())
        carsound::OnThrottleLayer(*on, n, t, engineThrottleVolume, engineThrottlePitchFactor, k, s,
                                  engine::Time::deltaTime());
}

void SoundTrafficCar::FixedUpdate() {
    // This guard covers both steps below, as each dereferences the drivetrain.
    if (!drivetrain) return;
    PlayEngineSounds();
    if (!skidSource.empty()) StepRoadNoise();
}

void SoundTrafficCar::StepRoadNoise() {
    if (!asphaltSound || !asphaltSound2) return;
    // Only the second loop is used for traffic: the first is kept stopped and the second restarted
    // if it has ended.
    if (asphaltSound->isPlaying()) asphaltSound->Stop();
    if (!asphaltSound2->isPlaying()) asphaltSound2->Play();
    const float k = engineSoundKoff;
    // With a cabin factor of 1, speed 10 gives 0.5 and 20 or more gives full volume. Without a
    // body the noise is silent.
    float volume = engine::mathf::Clamp((body ? glm::length(body->velocity()) : 0.f) * 0.05f * k, 0.f, 1.f);
    // A remote copy uses the speed received over the network instead of its body's.
    if (drivetrain->onLineCar && mppc) volume = std::min(mppc->velocity * 0.05f, 1.f) * k;
    asphaltSound2->SetVolume(volume);
}

void SoundTrafficCar::OnCollisionEnter(const engine::Collision& c) {
    carsound::OnContact(c,
                        {crashHiSpeedSource.get(), crashLowSpeedSource.get(), scrapeNoiseSource.get(), crashHighVolume,
                         crashLowVolume, scrapeNoiseVolume},
                        volumeFactor);
}

// No rim-scraping test is made here, unlike in SoundController, so each contact end reaches the
// scrape source.
void SoundTrafficCar::OnCollisionExit(const engine::Collision& c) { carsound::OnContactEnd(scrapeNoiseSource.get()); }
