// The car's engine sound of one physics step (engine and exhaust layers, turbo
// blow-off, broken engine, burbles, backfire shots) and its contact sounds.
#include <algorithm>
#include <cmath>

#include "engine/anim/ParticleSystem.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/Engine.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Time.h"
#include "engine/math/Mathf.h"
#include "engine/math/Random.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Collision.h"
#include "game/cars/CarDatas.h"
#include "game/core/V.h"
#include "game/driving/Drivetrain.h"
#include "game/driving/ExhaustSystem.h"
#include "game/driving/MobileCarController.h"
#include "game/driving/SoundController.h"
#include "game/driving/CarSoundRules.h"
#include "game/online/MultiPlayerPosControl.h"

namespace {

engine::Random& Rng() { return engine::Engine::Current().random(); }

// Returns null for an empty list, and a chosen entry may itself be null, so callers test the
// result. The integer Range is used with an inclusive upper bound, hence size() - 1.
template <class T> T* Pick(const std::vector<engine::Ref<T>>& list) {
    if (list.empty()) return nullptr;
    return list[size_t(Rng().Range(0, int(list.size()) - 1))].get();
}

// For loops driven on each physics step: a source already playing is left alone instead of getting
// Play again.
void KeepPlaying(engine::AudioSource& s) {
    if (!s.isPlaying()) s.Play();
}

constexpr float kTurboRpm = 6000;
// Both bounds are exclusive where they are tested, so a burble needs an rpm strictly between them.
constexpr float kBurbleLow = 3000, kBurbleHigh = 6000;
constexpr float kShotRpm = 4000;
constexpr int kMaxBurblesInARow = 3;

} // namespace

// The drivetrain is dereferenced at once, so the caller must have checked it. EngineInput fills r
// and t, from the network component on a remote copy, and the layers below work from these two.
void SoundController::PlayEngineSounds() {
    Drivetrain& dr = *drivetrain;
    const bool remote = IsRemoteCopy() && mppc;
    float t = 0;
    carsound::EngineInput(dr, remote ? mppc.get() : nullptr, r, t);
    // Share of the maximum rpm, 6000 of 8000 giving 0.75; a maxRPM of zero gives 0 instead of a
    // division by zero.
    const float n = dr.maxRPM > 0 ? r / dr.maxRPM : 0.f;
    const float k = engineSoundKoff;
    const float dt = engine::Time::deltaTime();

    // Engine and exhaust layers.
    offThrottleVolume_ = 0;
    // Without this source the value stays at the 0 set above, and the blow-off and burble volumes
    // derived from it become 0 too.
    if (auto* off = engineNoThrottleSource.get())
        offThrottleVolume_ = carsound::OffThrottleLayer(*off, n, t, engineNoThrottleVolume, engineNoThrottlePitchFactor, k);
    auto onLayer = [&](engine::AudioSource& src, float w, float p) {
        carsound::OnThrottleLayer(src, n, t, w, p, k, s, dt);
    };
    // The off-throttle exhaust layer is driven only if the on-throttle one exists. With n 0.75, t
    // 0.2 and volume 0.35 it gets 0.75 * 0.8 * 0.35 = 0.21, then the cabin factor.
    if (auto* on = engineExhaustSourceOn.get()) {
        if (auto* off = engineExhaustSourceOff.get()) {
            KeepPlaying(*off);
            off->SetVolume(engine::mathf::Clamp01(n * (1 - t) * exhaustVolumeOff) * k);
            off->SetPitch(n * exhaustPitchFactorOff + 0.5f);
        }
        onLayer(*on, exhaustVolumeOn, exhaustPitchFactorOn);
    }
    if (auto* on = engineThrottleSource.get()) onLayer(*on, engineThrottleVolume, engineThrottlePitchFactor);

    // Turbo blow-off.
    if (auto* turbo = turboSource.get()) {
        // The blow-off is audible only once the off-throttle layer exceeds 0.3: a layer at 0.35
        // leaves 0.05.
        const float offMinus = engine::mathf::Clamp01(offThrottleVolume_ - 0.3f);
        if (!(mppc && mppc->isOnlineCar)) {
            CarController* pedals = mb ? static_cast<CarController*>(mb.get()) : carController.get();
            const float pedal = pedals ? pedals->throttleInput : 0.f;
            const float throttleOut = pedals ? pedals->throttle : 0.f;
            // TurboJustPlayed limits this to one blow-off until it is rearmed below; without it a
            // released pedal at high rpm would start the sound again as soon as it ended.
            if (dr.rpm > kTurboRpm && (pedal == 0 || dr.engaging) && !turbo->isPlaying() && !TurboJustPlayed) {
                // Higher rpm lowers the pitch: 6400 gives 2.2 - 0.8 = 1.4.
                turbo->SetPitch(2.2f - r / kMaxSoundRpm);
                turbo->Play();
                TurboJustPlayed = true;
            }
            // Rearming takes both more than half pedal and rpm back under the threshold.
            if (pedal > 0.5f && dr.rpm < kTurboRpm) TurboJustPlayed = false;
            if (turbo->isPlaying()) {
                if (throttleOut > 0.5f && !dr.engaging) turbo->Stop();
                else turbo->SetVolume(offMinus);
            }
        } else {
            if (turbo->isPlaying()) turbo->SetVolume(offMinus);
            // The flag is a one-shot request, cleared here so that one request starts one
            // blow-off.
            if (TurboSoundPlayerMultiplayer) {
                turbo->SetLoop(false);
                turbo->Play();
                TurboSoundPlayerMultiplayer = false;
            }
        }
    }

    // Broken engine.
    if (auto* broken = brokenEngineSound.get()) {
        KeepPlaying(*broken);
        broken->SetVolume(0.2f);
        broken->SetPitch(n + 0.3f);
    }

    // Without carDatas the car does not count as intact, so it makes neither burbles nor shots.
    const bool intact = carDatas && !carDatas->Damaged;
    // Burbles on lift-off.
    if (hasBurble && mb && !exhaustBuble1.empty() && intact) {
        int pick = -1;
        if (!remote) {
            if (mb->throttle == 0 && dr.rpm > kBurbleLow && dr.rpm < kBurbleHigh) {
                // One draw in twenty per physics step for each burble, so they come at irregular
                // moments. The fourth is possible only with at least four sources.
                switch (Rng().Range(0, 19)) {
                case 1: pick = 0; break;
                case 5: pick = 1; break;
                case 10: pick = 2; break;
                case 15: pick = exhaustBuble1.size() >= 4 ? 3 : -1; break;
                default: break;
                }
            } else {
                // Leaving the rpm window or pressing the throttle clears the count, so the next
                // lift-off may burble again.
                justCount = 0;
            }
        } else if (multiplayerBurble) {
            const int draw = Rng().Range(0, 4);
            // Draw 0 stays silent and 1 to 4 map to indices 0 to 3; a 4 with fewer than four
            // sources is dropped.
            if (draw >= 1) pick = draw == 4 && exhaustBuble1.size() < 4 ? -1 : draw - 1;
        } else {
            justCount = 0;
        }
        if (pick >= 0) PlayBurble(size_t(pick), offThrottleVolume_);
    }

    // Backfire shots.
    if (hasTurboShot && intact && mb && !shootTurbo.empty()) {
        if (!remote) {
            if ((dr.revLimiterTriggered || dr.changingGear) && mb->throttleInput > 0 && mb->handbrakeInput != 1 &&
                r > kShotRpm) {
                if (exhaustSystem) exhaustSystem->Play();
                // The draw is repeated on each step the condition holds: one number in thirty
                // fires all flames, another a single pick, the rest nothing.
                const int draw = Rng().Range(0, 29);
                if (draw == 5) StartAndStopFlames(true);
                else if (draw == 1) StartAndStopFlames(false);
            }
        } else if (MakeMultiplayerShot) {
            const int draw = Rng().Range(0, 2);
            if (draw == 1) StartAndStopFlames(true);
            else if (draw == 0) StartAndStopFlames(false);
            // Cleared even when the draw was 2 and nothing fired, so a request gives at most one
            // shot.
            MakeMultiplayerShot = false;
        }
    }
}

void SoundController::PlayBurble(size_t index, float offVolume) {
    // The index check matters because callers may draw 0 to 2 with fewer sources than that. A
    // rejected call does not raise justCount.
    if (justCount >= kMaxBurblesInARow || index >= exhaustBuble1.size() || !exhaustBuble1[index]) return;
    engine::AudioSource& burble = *exhaustBuble1[index];
    burble.SetVolume(offVolume * 0.6f);
    burble.SetPitch(Rng().Range(0.7f, 1.3f));
    burble.Play();
    if (auto* flame = Pick(burbleExhaustParticle)) flame->Play();
    ++justCount;
}

void SoundController::ShotSound() {
    if (auto* a = Pick(shootTurbo)) a->SetPitch(Rng().Range(0.8f, 1.4f));
    if (auto* b = Pick(shootTurbo)) b->SetVolume(Rng().Range(0.7f, 1.f));
    if (auto* c = Pick(shootTurbo)) c->Play();
}

void SoundController::StartAndStopFlames(bool all) {
    // No flames, no shot.
    if (exhaustsShotParticles.empty()) return;
    // One shot sound per call, whether all the flames are used or just one.
    ShotSound();
    if (all) {
        for (auto& p : exhaustsShotParticles)
            if (p) {
                p->Play();
                p->Stop();
            }
        return;
    }
    if (auto* p = Pick(exhaustsShotParticles)) p->Play();
    if (auto* p = Pick(exhaustsShotParticles)) p->Stop();
}

// ---- Contacts.

float SoundController::SetScrapeNoiseVolume(const engine::Collision& collInfo, float factor) const {
    return carsound::ScrapeVolume(collInfo, factor, scrapeNoiseVolume);
}

// The sources may be null and are passed on as they are; volumeFactor is handed over as the state
// kept for the contact's strength.
void SoundController::OnCollisionEnter(const engine::Collision& c) {
    carsound::OnContact(c,
                        {crashHiSpeedSource.get(), crashLowSpeedSource.get(), scrapeNoiseSource.get(), crashHighVolume,
                         crashLowVolume, scrapeNoiseVolume},
                        volumeFactor);
}

void SoundController::OnCollisionExit(const engine::Collision& c) {
    // While a rim is scraping, the end of some other contact must not reach the scrape source.
    if (rimScraping) return;
    carsound::OnContactEnd(scrapeNoiseSource.get());
}
