// The car's sound: creation of "Sound Parent" and the sources, and the per-step,
// per-frame and contact work.
#include "game/driving/SoundController.h"
#include "game/driving/CarSoundRules.h"

#include <algorithm>
#include <cmath>

#include "engine/anim/ParticleSystem.h"
#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/ComponentRegistry.h"
#include "engine/core/Engine.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/math/Mathf.h"
#include "engine/math/Random.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Collision.h"
#include "engine/physics/Rigidbody.h"
#include "engine/scene/FieldVisitor.h"
#include "engine/scene/Instantiate.h"
#include "engine/scene/Scene.h"
#include "engine/scene/Scenes.h"
#include "game/cars/CarDatas.h"
#include "game/core/MainController.h"
#include "game/core/MenuLevelParent.h"
#include "game/core/PlayerDatas.h"
#include "game/core/V.h"
#include "game/driving/Axles.h"
#include "game/driving/CarController.h"
#include "game/driving/CarDynamics.h"
#include "game/driving/Drivetrain.h"
#include "game/driving/ExhaustSystem.h"
#include "game/driving/LightController.h"
#include "game/driving/MobileCarController.h"
#include "game/driving/PhysicMaterials.h"
#include "game/driving/Wheel.h"
#include "game/online/MultiPlayerPosControl.h"
#include "game/driving/PoliceLightControl.h"

ENGINE_REGISTER_COMPONENT(SoundController);

namespace {

// A police car whose player kept horn number 0 sounds its light bar's police horn.
engine::AudioSource* PoliceHornOf(const CarDatas* carDatas, int currentHorn) {
    // Null tells the caller to use the car's own hornSource instead.
    if (!carDatas || !carDatas->PoliceCar || currentHorn != 0 || !carDatas->policeLights) return nullptr;
    return carDatas->policeLights->PoliceHorn.get();
}

constexpr int kMainMenuScene = 1;
// The light controller's HState value during which FixedUpdate keeps the horn sounding.
constexpr int kFlashHornState = 3;
constexpr float kPitchSmoothTime = 0.1f;

engine::Random& Rng() { return engine::Engine::Current().random(); }

template <class T> T* Live(const engine::Ref<T>& r) { return r.get(); }

// Calls Play only on a silent source, so the step methods can ask for it every time, and a clip
// that does not loop is started again once it ends.
void KeepPlaying(engine::AudioSource& s) {
    if (!s.isPlaying()) s.Play();
}

} // namespace

void SoundController::Fields(engine::FieldVisitor& f) {
    f("engineThrottle", engineThrottle);
    f("engineNoThrottle", engineNoThrottle);
    f("engineThrottleVolume", engineThrottleVolume);
    f("engineNoThrottleVolume", engineNoThrottleVolume);
    f("engineThrottlePitchFactor", engineThrottlePitchFactor);
    f("engineNoThrottlePitchFactor", engineNoThrottlePitchFactor);
    f("exhaustOn", exhaustOn);
    f("exhaustOff", exhaustOff);
    f("exhaustVolumeOn", exhaustVolumeOn);
    f("exhaustVolumeOff", exhaustVolumeOff);
    f("exhaustPitchFactorOn", exhaustPitchFactorOn);
    f("exhaustPitchFactorOff", exhaustPitchFactorOff);
    f("enginePosition", enginePosition);
    f("startEngine", startEngine);
    f("startEngineVolume", startEngineVolume);
    f("startEnginePitch", startEnginePitch);
    f("transmission", transmission);
    f("transmissionVolume", transmissionVolume);
    f("transmissionVolumeReverse", transmissionVolumeReverse);
    f("transmissionSourcePitch", transmissionSourcePitch);
    f("brakeNoise", brakeNoise);
    f("brakeNoiseVolume", brakeNoiseVolume);
    f("skids", skids);
    f("skidVolume", skidVolume);
    f("skidPitchFactor", skidPitchFactor);
    f("crashHiSpeed", crashHiSpeed);
    f("crashHighVolume", crashHighVolume);
    f("crashLowSpeed", crashLowSpeed);
    f("crashLowVolume", crashLowVolume);
    f("scrapeNoise", scrapeNoise);
    f("scrapeNoiseVolume", scrapeNoiseVolume);
    f("ABSTrigger", ABSTrigger);
    f("ABSTriggerVolume", ABSTriggerVolume);
    f("shiftTrigger", shiftTrigger);
    f("shiftTriggerVolume", shiftTriggerVolume);
    f("wind", wind);
    f("windVolume", windVolume);
    f("rollingNoiseOffroad", rollingNoiseOffroad);
    f("asphaltSoundClip", asphaltSoundClip);
    f("asphaltSoundClip2", asphaltSoundClip2);
    f("shootTurboClip", shootTurboClip);
    f("exhaustBubleClip1", exhaustBubleClip1);
    f("exhaustBubleClip2", exhaustBubleClip2);
    f("exhaustBubleClip3", exhaustBubleClip3);
    f("exhaustBubleClip4", exhaustBubleClip4);
    f("brokenEngineClip", brokenEngineClip);
    f("currentHorn", currentHorn);
    f("hasBurble", hasBurble);
    f("hasTurboShot", hasTurboShot);
    f("engineSoundKoff", engineSoundKoff);
}

// ---- Creation and start.

void SoundController::Awake() {
    // Both flags are forced off here, so the turbo shot and burble sources are built in Start only
    // if something has turned a flag on in between.
    hasBurble = false;
    hasTurboShot = false;
    horn = nullptr;
    // createTurboShoot and createExhaustBubles take a filled list as already built, so these lists
    // have to start empty.
    shootTurbo.clear();
    exhaustBuble1.clear();
    exhaustsShotParticles.clear();
    burbleExhaustParticle.clear();
    // The parent has to exist before any CreateAudioSource call, which passes it on.
    SoundParent = carsound::MakeSoundParent(*this);
    // The shared clip sets of the scene, where the car's resource brings none.
    if (skids.empty()) skids = V::skids;
    if (!asphaltSoundClip) asphaltSoundClip = V::asphaltSoundClip;
    if (!asphaltSoundClip2) asphaltSoundClip2 = V::asphaltSoundClip2;
    if (shootTurboClip.empty()) shootTurboClip = V::shootTurboClip;
    if (exhaustBubleClip1.empty()) exhaustBubleClip1 = V::exhaustBubleClip1;
    if (exhaustBubleClip2.empty()) exhaustBubleClip2 = V::exhaustBubleClip2;
    if (exhaustBubleClip3.empty()) exhaustBubleClip3 = V::exhaustBubleClip3;
    if (exhaustBubleClip4.empty()) exhaustBubleClip4 = V::exhaustBubleClip4;
    if (!brokenEngineClip) brokenEngineClip = V::brokenEngineClip;
}

// The position is in the car's own space: callers pass either zero or a point already put through
// InverseTransformPoint.
engine::AudioSource* SoundController::CreateAudioSource(const Clip& clip, bool loop, bool playImmediately,
                                                        const engine::Vec3& position) {
    return carsound::MakeSource(*this, SoundParent.get(), clip, loop, playImmediately, position);
}

// The order matters: the car parts come first because the conditions below test carDatas, axles
// and drivetrain to decide which sources to create.
void SoundController::Start() {
    // The car parts the sounds follow.
    carsound::TakeCarParts(*this);
    lightController = GetComponent<LightController>();
    // Has to be set before createTurboSound runs further down, since that returns without a clip.
    if (V::mainController) TurboClip = V::mainController->turboClip;
    createTurboShoot();
    createExhaustBubles();
    // Samples the remote throttle ten times a second, so multiplayerBurble can lag the car by up
    // to a tenth of a second.
    InvokeRepeating("CheckForThrottle", 0.1f, 0.1f, [this] { CheckForThrottle(); });
    // A missing off-throttle layer takes the throttle one; the engine's place on the car.
    if (!engineNoThrottle) engineNoThrottle = engineThrottle;
    // Turns the engine's world position into the car's space; without a marker the engine sounds
    // sit at the car's origin.
    enginePos_ = enginePosition ? transform().InverseTransformPoint(enginePosition->position()) : engine::Vec3{0, 0, 0};
    const engine::Vec3 origin{0, 0, 0};
    // The sources of every layer.
    engineNoThrottleSource =
        carsound::MakeEngineLayer(*this, SoundParent.get(), engineNoThrottle, enginePos_, engineNoThrottleVolume);
    engineThrottleSource =
        carsound::MakeEngineLayer(*this, SoundParent.get(), engineThrottle, enginePos_, engineThrottleVolume);
    if (exhaustOn) {
        engineExhaustSourceOn = CreateAudioSource(exhaustOn, true, true, enginePos_);
        // Replaces whatever exhaust volumes the car's data gave with full volume.
        exhaustVolumeOn = exhaustVolumeOff = 1;
        engineExhaustSourceOn->SetMinDistance(2);
        // The two exhaust sources are made as a pair: a car with no off-throttle clip plays the
        // on-throttle one in both.
        engineExhaustSourceOff = CreateAudioSource(exhaustOff ? exhaustOff : exhaustOn, true, true, enginePos_);
        engineExhaustSourceOff->SetMinDistance(2);
    }
    if (transmission) transmissionSource = CreateAudioSource(transmission, true, true, origin);
    if (brakeNoise) brakeNoiseSource = CreateAudioSource(brakeNoise, true, true, origin);
    if (startEngine) {
        // Loops but is not started here; Update runs it while the engine is being cranked.
        startEngineSource = CreateAudioSource(startEngine, true, false, enginePos_);
        startEngineSource->SetVolume(startEngineVolume);
        startEngineSource->SetPitch(startEnginePitch);
    }
    createTurboSound();
    if (carDatas && axles && !skids.empty()) {
        // One source is pushed per wheel entry, even an empty one, because StepSkids pairs
        // skidSource[i] with allWheels[i]. Skipping an empty wheel would shift every later sound
        // onto the wrong wheel.
        for (auto& w : axles->allWheels) {
            const Clip& clip = skids[size_t(Rng().Range(0, int(skids.size()) - 1))];
            const engine::Vec3 at = w ? transform().InverseTransformPoint(w->transform().position()) : origin;
            engine::AudioSource* src = CreateAudioSource(clip, true, true, at);
            src->SetMinDistance(10);
            skidSource.push_back(src);
        }
    }
    if (carDatas && V::menuLelveParent && V::menuLelveParent->turnIndicatorSound) {
        TurnIndicatorSource = CreateAudioSource(V::menuLelveParent->turnIndicatorSound, true, false, origin);
        TurnIndicatorSource->SetVolume(0.05f);
    }
    // In the main menu these sources stay null, and StepSkids then passes over rim scraping.
    if (engine::Engine::Current().scenes().activeScene().buildIndex() != kMainMenuScene) {
        if (crashHiSpeed) crashHiSpeedSource = CreateAudioSource(crashHiSpeed, false, false, origin);
        if (crashLowSpeed) crashLowSpeedSource = CreateAudioSource(crashLowSpeed, false, false, origin);
        if (scrapeNoise) scrapeNoiseSource = CreateAudioSource(scrapeNoise, false, false, origin);
    }
    if (ABSTrigger) {
        ABSTriggerSource = CreateAudioSource(ABSTrigger, false, false, origin);
        ABSTriggerSource->SetVolume(ABSTriggerVolume);
    }
    if (shiftTrigger) {
        shiftTriggerSource = CreateAudioSource(shiftTrigger, false, false, origin);
        shiftTriggerSource->SetVolume(shiftTriggerVolume);
    }
    if (wind) windSource = CreateAudioSource(wind, true, true, origin);
    // Made without looping; FixedUpdate starts it again whenever it runs out while a wheel is off
    // the road.
    if (drivetrain && rollingNoiseOffroad) offRoadSoundSource = CreateAudioSource(rollingNoiseOffroad, false, false, origin);
    if (asphaltSoundClip || asphaltSoundClip2) {
        asphaltSound = CreateAudioSource(V::asphaltSoundClip, true, false, origin);
        asphaltSound2 = CreateAudioSource(V::asphaltSoundClip2, true, false, origin);
    }
    // The player's car gets its exhaust shot particles a second later.
    if (V::car.get() == &gameObject())
        Invoke("CreatExhaustShotParticles", 1.f, [this] { CreatExhaustShotParticles(); });
}

// Called from Start and again when the exhaust particles are made, because the flag may be turned
// on in between. The check on the list keeps a second call from doubling the sources.
void SoundController::createTurboShoot() {
    if (!hasTurboShot || !shootTurbo.empty()) return;
    for (const Clip& clip : shootTurboClip)
        if (clip) {
            engine::AudioSource* src = CreateAudioSource(clip, false, false, {0, 0, 0});
            src->SetMinDistance(3);
            shootTurbo.push_back(src);
        }
}

// Type 1 and any unknown type give the first set. Without carDatas the type is read for car id 0.
const std::vector<SoundController::Clip>& SoundController::BurbleSet() const {
    switch (PlayerDatas::ExhaustBurbleType(carDatas ? carDatas->CarId : 0)) {
    case 4: return exhaustBubleClip4;
    case 2: return exhaustBubleClip2;
    case 3: return exhaustBubleClip3;
    default: return exhaustBubleClip1;
    }
}

// A filled list is left alone, so a change of burble type has no effect on the sources until
// exhaustBuble1 has been emptied.
void SoundController::createExhaustBubles() {
    if (exhaustBubleClip1.empty() || !exhaustBubleClip1[0] || !hasBurble || !exhaustBuble1.empty()) return;
    for (const Clip& clip : BurbleSet())
        if (clip) {
            engine::AudioSource* src = CreateAudioSource(clip, false, false, {0, 0, 0});
            src->SetMinDistance(3);
            exhaustBuble1.push_back(src);
        }
}

void SoundController::createTurboSound() {
    if (turboSource || !carDatas || carDatas->HasTurbo <= 0 || !TurboClip) return;
    turboSource = CreateAudioSource(TurboClip, false, false, enginePos_);
    turboSource->SetVolume(0.4f);
    turboSource->SetMinDistance(5);
}

// FixedUpdate calls this the first time the horn is needed. Number 2 loads "horns/HORN2". The clip
// and the source are both kept, so a new currentHorn is heard only after both have been reset. If
// no clip is found, hornSource stays null and the lookup is repeated on each step while the horn
// is held.
void SoundController::CreateHornSound() {
    if (hornSource) return;
    if (!horn) horn = engine::AudioClip::Find("horns/HORN" + std::to_string(currentHorn));
    if (!horn) return;
    hornSource = CreateAudioSource(horn, true, false, {0, 0, 0});
    hornSource->SetVolume(1);
}

void SoundController::CreatExhaustShotParticles() {
    if (!drivetrain || !hasTurboShot) return;
    // Flames from an earlier call are destroyed first, so the method can run again, for example
    // after a change of exhaust, without stacking new flames on old ones.
    for (auto* list : {&exhaustsShotParticles, &burbleExhaustParticle}) {
        for (auto& p : *list)
            if (p) engine::Destroy(p->gameObject());
        list->clear();
    }
    std::vector<engine::Transform*> pipes;
    if (carDatas)
        for (auto& pipe : carDatas->exhausts)
            if (pipe) pipes.push_back(pipe.get());
    // Makes one copy of the template per pipe as a child of that pipe, so the flames move with the
    // car. A missing template adds nothing.
    auto flames = [&](const engine::Ref<engine::SceneObject>& templ, auto& into) {
        if (!templ) return;
        for (engine::Transform* pipe : pipes) {
            engine::SceneObject* made = engine::Instantiate(*templ, pipe->position(), pipe->rotation(), pipe);
            // Replaces the rotation given at creation: the flame ends up turned half round from
            // its pipe.
            made->transform().SetLocalEulerAngles({0, 180, 0});
            made->transform().SetLocalScale({1, 1, 1});
            if (auto* ps = made->GetComponent<engine::ParticleSystem>()) {
                // A random delay of up to half a second keeps several pipes from firing in step.
                ps->startDelay = Rng().Range(0.f, 0.5f);
                into.push_back(ps);
            }
        }
    };
    flames(V::shootExhaustParticle, exhaustsShotParticles);
    flames(V::burbleExhaustParticle, burbleExhaustParticle);
    // Builds the shot sources if Start found the flag off; they must exist before the loop below
    // moves them to the pipe.
    createTurboShoot();
    const bool firstPipe = carDatas && !carDatas->exhausts.empty() && carDatas->exhausts[0];
    if (firstPipe) {
        // All shot and burble sounds sit at the first pipe, even on a car with several.
        const engine::Vec3 at = carDatas->exhausts[0]->localPosition();
        for (auto& src : shootTurbo)
            if (src) src->transform().SetLocalPosition(at);
        createExhaustBubles();
        for (auto& src : exhaustBuble1)
            if (src) src->transform().SetLocalPosition(at);
    }
    createTurboSound();
}

// The reference doubles as the state: creating twice keeps the one source, and clearing it after
// Destroy lets a later breakdown build a new one.
void SoundController::SetEngineBrokeSound(bool create) {
    if (create) {
        if (!brokenEngineSound) brokenEngineSound = CreateAudioSource(brokenEngineClip, true, true, {0, 0, 0});
    } else if (brokenEngineSound) {
        engine::Destroy(brokenEngineSound->gameObject());
        brokenEngineSound = nullptr;
    }
}

bool SoundController::IsRemoteCopy() const { return mb && mb->onLineCar; }

void SoundController::CheckForThrottle() {
    if (!mppc || !mb) return;
    // Both bounds are exclusive: 2900 gives false and 2901 gives true, provided the remote
    // throttle is off. Without mppc or mb the flag keeps its last value.
    multiplayerBurble = r > 2900 && r < 5900 && !mppc->multiplayerThrottle;
}

float SoundController::AverageWheelVelo() const {
    return axles ? carsound::AverageWheelVelo(axles->allWheels) : 0.f;
}

// ---- Each frame: the anti-lock pulse, brakes and starter.

void SoundController::Update() {
    if (CarController* cc = Live(carController)) {
        // One overlapping pulse per frame; the audio system's voice cap bounds them.
        if (cc->ABSTriggered && ABSTriggerSource) ABSTriggerSource->PlayOneShot(ABSTrigger);
        // Brake times wheel speed: brake 0.5 at an average of 12 gives 0.5 * 12 * 0.1 = 0.6 of
        // brakeNoiseVolume. The absolute value makes reversing sound the same, and a standing car
        // is silent.
        if (brakeNoiseSource)
            brakeNoiseSource->SetVolume(engine::mathf::Clamp01(cc->brake * std::fabs(AverageWheelVelo()) * 0.1f) *
                                        brakeNoiseVolume);
    }
    if (drivetrain && startEngineSource) {
        // The starter is heard only until the engine reaches minRPM, even if startEngine is still
        // set.
        if (drivetrain->startEngine && drivetrain->rpm < drivetrain->minRPM) KeepPlaying(*startEngineSource);
        else startEngineSource->Stop();
    }
}

// ---- Each physics step.

void SoundController::FixedUpdate() {
    // Scales the click, the car's own horn, transmission, wind, off-road and road noise of this
    // step; skids, scraping and the police horn do not use it.
    const float k = engineSoundKoff;
    // Requires mppc too, because StepRoadNoise reads it without a check when this is true.
    const bool remote = IsRemoteCopy() && mppc;
    // Gear-change click.
    if (drivetrain && drivetrain->shiftTriggered && shiftTriggerSource) {
        shiftTriggerSource->PlayOneShot(shiftTrigger, k);
        // The flag is consumed so that one gear change gives one click; soundPlayed tells the
        // drivetrain it was heard.
        drivetrain->shiftTriggered = false;
        drivetrain->soundPlayed = true;
    }
    // The engine layers.
    if (drivetrain) PlayEngineSounds();
    // Horn while the flash state holds.
    if (lightController) {
        if (lightController->HState == kFlashHornState) {
            if (!hornSource) CreateHornSound();
            // HornPlaying lets the horn start once per hold instead of on every step. hornSource
            // has to exist even when the police horn is the one that sounds, since both starting
            // and stopping depend on it.
            if (!HornPlaying && hornSource) {
                HornPlaying = true;
                if (engine::AudioSource* police = PoliceHornOf(carDatas.get(), currentHorn)) {
                    police->Play();
                } else {
                    hornSource->SetVolume(k);
                    hornSource->Play();
                }
            }
        } else {
            if (hornSource) {
                engine::AudioSource* police = PoliceHornOf(carDatas.get(), currentHorn);
                engine::AudioSource* used = police ? police : hornSource.get();
                if (used->isPlaying()) used->Stop();
            }
            HornPlaying = false;
        }
    }
    // Everything from here on needs the drivetrain; the horn above works without it.
    if (!drivetrain) return;
    // Transmission whine.
    if (drivetrain->clutch && transmissionSource) {
        const float ratio = drivetrain->ratio;
        // Besides silencing the whine with no drive, these tests guard the divisions:
        // lastGearRatio divides the ratio, and a zero ratio would make u zero, which divides the
        // volume.
        if (drivetrain->clutchPosition == 0 || ratio == 0 || drivetrain->lastGearRatio == 0) {
            transmissionSource->SetVolume(0);
        } else {
            // How many times shorter the current gear is than the last one; a larger u makes the
            // whine quieter and higher. With v 0.4 and u 3, full throttle gives 0.4 / 3 = 0.13 and
            // no throttle (0.4 - 0.1) / 3 = 0.1, before k.
            const float u = std::fabs(ratio / drivetrain->lastGearRatio);
            const float v = ratio < 0 ? transmissionVolumeReverse : transmissionVolume;
            transmissionSource->SetVolume(
                engine::mathf::Clamp01((v - 0.25f * v * (1 - drivetrain->throttle)) / u) * k);
            transmissionSource->SetPitch(transmissionSourcePitch * std::fabs(drivetrain->differentialSpeed * 0.01f) * u);
        }
    }
    // Wind.
    if (windSource) {
        // The wind source keeps running even at a standstill, and only its volume follows the
        // speed: 50 with windVolume 1 gives 0.3.
        KeepPlaying(*windSource);
        const float velo = cardynamics ? cardynamics->velo : 0.f;
        windSource->SetVolume(engine::mathf::Clamp01(std::fabs(velo) * windVolume * 0.006f) * k);
    }
    // Off-road rolling.
    onOffroad = false;
    // Both flags are worked out afresh on each step: onOffroad just below, rimScraping in
    // StepSkids. Without an off-road source onOffroad stays false, and the road noise is not cut.
    rimScraping = false;
    if (offRoadSoundSource) {
        if (axles && physicMaterials)
            for (size_t i = 0; i < std::min<size_t>(4, axles->allWheels.size()); ++i)
                if (Wheel* w = axles->allWheels[i].get(); w && w->physicMaterial == physicMaterials->offRoad) {
                    // One of the first four wheels on the off-road material is enough.
                    onOffroad = true;
                    break;
                }
        if (onOffroad) {
            KeepPlaying(*offRoadSoundSource);
            // A remote car takes its speed from mppc rather than from its rigid body. With k at 1,
            // a remote speed of 10 gives 0.5 and a local speed of 5 gives 0.55.
            const bool remoteDrive = drivetrain->onLineCar && mppc;
            const float factor = remoteDrive ? std::min(mppc->velocity * 0.05f, 1.f) * k
                                             : (body ? glm::length(body->velocity()) : 0.f) * 0.11f * k;
            offRoadSoundSource->SetVolume(engine::mathf::Clamp01(factor));
        } else {
            offRoadSoundSource->Stop();
        }
    }
    // Skids and rim scraping.
    const bool towed = carDatas && carDatas->Towing;
    if (axles && !skidSource.empty()) {
        // A towed car leaves before the road noise as well, not just the skids.
        if (towed) return;
        StepSkids();
    } else if (axles && carDatas && (skids.empty() || towed)) {
        // Reached without skid sources: a car with carDatas ends here if it has no skid clips or
        // is towed, so it gets no road noise either.
        return;
    }
    // Road noise.
    StepRoadNoise(remote);
}

void SoundController::StepSkids() {
    const bool remote = IsRemoteCopy();
    for (size_t i = 0; i < std::min<size_t>(4, axles->allWheels.size()); ++i) {
        Wheel* w = axles->allWheels[i].get();
        if (!w) continue;
        if (i < skidSource.size() && skidSource[i]) {
            engine::AudioSource& skid = *skidSource[i];
            // Skid sources run all the time and are silenced through volume alone.
            KeepPlaying(skid);
            skid.SetPitch(skidPitchFactor);
            // A local wheel follows its slip: 20 gives 0.178, capped at skidVolume. A remote wheel
            // uses its smoke time while its skid flag is set: 4 gives 0.5, and the cap of 0.8 is
            // reached at 6.4.
            float volume = remote ? (w->isSkidmarkOnline ? std::min(w->SmokeTimeMultiplayerCar * 0.125f, 0.8f) : 0.f)
                                  : engine::mathf::Clamp(std::fabs(w->slipVelo) * 0.0089f, 0.f, skidVolume);
            // Removes the faint hiss of a rolling wheel: a slip of 1 gives 0.0089 and becomes
            // silence.
            if (volume <= 0.01f) volume = 0;
            if (physicMaterials && w->physicMaterial == physicMaterials->offRoad) volume = 0;
            skid.SetVolume(volume);
        }
        if (!scrapeNoiseSource) continue;
        // The wheels share one scrape source, so the last scraping wheel in the list sets its
        // volume.
        if (w->rimScraping) {
            rimScraping = true;
            // Spin and slip add up: 30 and 10 give 0.3 + 0.35 = 0.65 of scrapeNoiseVolume.
            scrapeNoiseSource->SetVolume(
                engine::mathf::Clamp01(std::fabs(w->angularVelocity) * 0.01f + std::fabs(w->slipVelo) * 0.035f) *
                scrapeNoiseVolume);
            scrapeNoiseSource->SetLoop(true);
            KeepPlaying(*scrapeNoiseSource);
            scrapeNoiseSource->SetSpatialBlend(1);
        } else {
            // Only the loop is ended, so the clip plays out instead of being cut.
            scrapeNoiseSource->SetLoop(false);
        }
    }
}

void SoundController::StepRoadNoise(bool remote) {
    if (!asphaltSound || !asphaltSound2) return;
    // Relies on FixedUpdate having set onOffroad earlier in the same step; the off-road sound then
    // takes the place of both road sounds.
    if (onOffroad) {
        asphaltSound->Stop();
        asphaltSound2->Stop();
        return;
    }
    const float k = engineSoundKoff;
    const float speed = body ? glm::length(body->velocity()) : 0.f;
    // Camera 0 has its own road sound and a steeper curve: a speed of 5 gives 0.55 there and 0.15
    // in other views, with k at 1. The source not in use is stopped, so a camera change never
    // leaves both playing.
    if (V::CurrentCamIndex == 0) {
        asphaltSound2->Stop();
        KeepPlaying(*asphaltSound);
        asphaltSound->SetVolume(engine::mathf::Clamp(speed * 0.11f * k, 0.f, 1.f));
    } else {
        asphaltSound->Stop();
        KeepPlaying(*asphaltSound2);
        asphaltSound2->SetVolume(remote ? std::min(mppc->velocity * 0.05f, 1.f) * k
                                        : engine::mathf::Clamp(speed * 0.03f * k, 0.f, 1.f));
    }
}
