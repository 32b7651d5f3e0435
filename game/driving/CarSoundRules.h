#pragma once
// The rules every car sound component shares (the full car sound and the reduced
// traffic car sound): how a source is made under "Sound Parent", the two engine
// layers mixed by rpm and throttle, the average wheel speed, and the crash and
// scrape sounds of a contact.
#include <memory>
#include <vector>

#include "engine/core/Ref.h"
#include "engine/math/Vec.h"

namespace engine {
class AudioClip;
class AudioSource;
class Component;
class SceneObject;
struct Collision;
} // namespace engine
class Wheel;
class Drivetrain;
class MultiPlayerPosControl;
class CarDynamics;
class CarController;
class PhysicMaterials;
class Axles;
class MobileCarController;
class CarDatas;
namespace engine {
class Rigidbody;
}

namespace carsound {

// A source on its own child "audio" (named after its clip) of the car, at `position`
// in the car's frame, then moved under `soundParent` keeping its place. Loops start silent.
engine::AudioSource* MakeSource(engine::Component& car, engine::SceneObject* soundParent,
                                const std::shared_ptr<engine::AudioClip>& clip, bool loop, bool playImmediately,
                                const engine::Vec3& position);

constexpr float kMaxSoundRpm = 8000;
// The child "Sound Parent" at the car's origin, under which the sources live.
engine::SceneObject* MakeSoundParent(engine::Component& car);
// A looping engine layer that plays at once at the engine's place, its volume field
// set to 1 and its source listed with every engine source (muted during voice chat).
engine::AudioSource* MakeEngineLayer(engine::Component& car, engine::SceneObject* soundParent,
                                     const std::shared_ptr<engine::AudioClip>& clip, const engine::Vec3& position,
                                     float& volumeField);

// The car parts a sound component follows, taken from its own object (the controller
// the dynamics drive, else the car's own controller).
template <class Sound> void TakeCarParts(Sound& s) {
    s.cardynamics = s.template GetComponent<CarDynamics>();
    s.carController = s.cardynamics && s.cardynamics->carController ? s.cardynamics->carController.get()
                                                                    : s.template GetComponent<CarController>();
    s.drivetrain = s.template GetComponent<Drivetrain>();
    s.physicMaterials = s.template GetComponent<PhysicMaterials>();
    s.axles = s.template GetComponent<Axles>();
    s.mppc = s.template GetComponent<MultiPlayerPosControl>();
    s.mb = s.template GetComponent<MobileCarController>();
    s.carDatas = s.template GetComponent<CarDatas>();
    s.body = s.template GetComponent<engine::Rigidbody>();
}

// The rpm (0..8000) and throttle the engine layers play: the drivetrain's, or, for a
// remote copy (`remote` set), what its network component received.
void EngineInput(const Drivetrain& dr, const MultiPlayerPosControl* remote, float& rpm, float& throttle);

// The off-throttle engine layer at rpm ratio n and throttle t; returns its volume.
float OffThrottleLayer(engine::AudioSource& src, float n, float t, float volume, float pitchFactor, float k);
// The on-throttle engine layer: a fifth of it stays at no throttle; its pitch is smoothed.
void OnThrottleLayer(engine::AudioSource& src, float n, float t, float volume, float pitchFactor, float k,
                     float& pitchVelocity, float dt);

// The mean tyre speed of the wheels (0 without wheels).
float AverageWheelVelo(const std::vector<engine::Ref<Wheel>>& wheels);

struct ContactSounds {
    engine::AudioSource* hard = nullptr;
    engine::AudioSource* light = nullptr;
    engine::AudioSource* scrape = nullptr;
    float highVolume = 0.75f, lowVolume = 0.7f, scrapeVolume = 1;
};
// The scrape volume of a contact: strong when it grazes, silent head-on.
float ScrapeVolume(const engine::Collision& c, float factor, float scrapeVolume);
// The crash and scrape sounds of a contact that begins. `volumeFactor` gets the
// impact factor of a contact that counts (not the own wheels, the driver or the road).
void OnContact(const engine::Collision& c, const ContactSounds& s, float& volumeFactor);
// A contact that ends silences the scrape.
void OnContactEnd(engine::AudioSource* scrape);

} // namespace carsound
