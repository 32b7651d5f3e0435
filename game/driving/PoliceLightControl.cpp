/*
 * Swaps brightness between a red and a blue lamp and ties the siren to them. Initialize gives the
 * bar its own materials, a random swing time and the two looping sounds, and must run before the
 * bar can show anything. TurnOnOffLights flips Blink, picks quads or beams from V::quality and
 * starts or stops the siren. While Blink is set, Update swings alpha between zero and the peak,
 * gives it to blue and gives red the rest of the peak. The horn runs apart from this, through
 * playHorn.
 */
#include "game/driving/PoliceLightControl.h"

#include <algorithm>
#include <random>

#include "engine/audio/AudioSource.h"
#include "engine/core/ComponentRegistry.h"
#include "engine/core/Engine.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Time.h"
#include "engine/kits/VolumetricLightBeam.h"
#include "engine/render/Material.h"
#include "engine/render/Renderer.h"
#include "engine/render/Shader.h"
#include "engine/scene/FieldVisitor.h"
#include "game/core/V.h"

ENGINE_REGISTER_COMPONENT(PoliceLightControl);

namespace {

// Bright value of a lamp at low quality and with the beams.
constexpr float kLowMax = 0.4f, kHighMax = 4.f;
// Both lamps while the bar is off.
constexpr float kOffIntensity = 0.1f;

// A private copy, so that writing a colour or intensity for this bar leaves other renderers with
// the same material alone. A null slot yields a default material, so the result is never null.
std::shared_ptr<engine::Material> OwnCopy(const std::shared_ptr<engine::Material>& m) {
    return m ? std::make_shared<engine::Material>(*m) : std::make_shared<engine::Material>();
}

void Show(engine::Component* c, bool on) {
    if (c) c->gameObject().SetActive(on);
}

} // namespace

void PoliceLightControl::Fields(engine::FieldVisitor& f) {
    f("lights", lights);
    f("redLightBloom", redLightBloom);
    f("blueLightBloom", blueLightBloom);
    f("redBeam", redBeam);
    f("blueBeam", blueBeam);
}

void PoliceLightControl::Initialize() {
    tintId = engine::Shader::PropertyToID("_TintColor");
    instensityId = engine::Shader::PropertyToID("_Intensity");
    if (lights) {
        auto mats = lights->sharedMaterials();
        // Pads a short list to three slots so that indexes 1 and 2 exist; slots past the third are
        // dropped by SetMaterials below.
        mats.resize(std::max<size_t>(mats.size(), 3));
        redLightMat = OwnCopy(mats[1]);
        blueLightMat = OwnCopy(mats[2]);
        lights->SetMaterials({mats[0], redLightMat, blueLightMat});
    }
    if (redLightBloom) {
        redLightBloomMat = OwnCopy(redLightBloom->sharedMaterials().empty() ? nullptr : redLightBloom->sharedMaterials()[0]);
        redLightBloom->SetMaterials({redLightBloomMat});
    }
    if (blueLightBloom) {
        blueLightBloomMat = OwnCopy(blueLightBloom->sharedMaterials().empty() ? nullptr : blueLightBloom->sharedMaterials()[0]);
        blueLightBloom->SetMaterials({blueLightBloomMat});
    }
    startTime = engine::Time::time();
    static thread_local std::mt19937 rng{std::random_device{}()};
    speed = std::uniform_real_distribution<float>(0.2f, 0.3f)(rng);
    if (V::policeSiren && !Siren) {
        Siren = gameObject().AddComponent<engine::AudioSource>();
        Siren->SetClip(V::policeSiren);
        Siren->SetSpatialBlend(1);
        Siren->SetVolume(0.6f);
        Siren->SetPlayOnAwake(false);
        Siren->SetLoop(true);
        V::allEngineSource.push_back(Siren);
    }
    CreatePoliceHorn();
}

void PoliceLightControl::CreatePoliceHorn() {
    if (!V::policeHorn || PoliceHorn) return;
    auto* horn = engine::CreateObject("Police Horn");
    horn->transform().SetParent(&transform(), false);
    horn->transform().SetLocalPosition({0, 0, 0});
    PoliceHorn = horn->AddComponent<engine::AudioSource>();
    PoliceHorn->SetClip(V::policeHorn);
    PoliceHorn->SetSpatialBlend(1);
    PoliceHorn->SetVolume(0.8f);
    PoliceHorn->SetPlayOnAwake(false);
    PoliceHorn->SetLoop(true);
}

void PoliceLightControl::TurnOnOffLights(bool on) {
    // A repeat of the current state leaves early, so the siren is not started again and a pending
    // turnOff is not cancelled here.
    if (on == Blink) return;
    Blink = on;
    Show(redLightBloom.get(), on);
    Show(blueLightBloom.get(), on);
    if (!on) {
        // Update writes nothing once Blink is false, so without this resting value the lamps would
        // keep the last one of the swing.
        if (blueLightMat) blueLightMat->SetFloat(instensityId, kOffIntensity);
        if (redLightMat) redLightMat->SetFloat(instensityId, kOffIntensity);
    }
    if (Siren) {
        if (on) Siren->Play();
        else Siren->Stop();
    }
    if (on) {
        highQuality = V::quality >= 2;
        Show(redLightBloom.get(), !highQuality);
        Show(blueLightBloom.get(), !highQuality);
        Show(redBeam.get(), highQuality);
        Show(blueBeam.get(), highQuality);
    } else {
        Show(redLightBloom.get(), false);
        Show(blueLightBloom.get(), false);
        Show(redBeam.get(), false);
        Show(blueBeam.get(), false);
    }
    CancelInvoke("turnOff");
}

void PoliceLightControl::TurnOnLightsShort() {
    // Cancelled here because TurnOnOffLights leaves early on a lit bar; an older timer would then
    // end this half second too soon.
    CancelInvoke("turnOff");
    TurnOnOffLights(true);
    Invoke("turnOff", 0.5f, [this] { turnOff(); });
}

void PoliceLightControl::turnOff() { TurnOnOffLights(false); }

void PoliceLightControl::playHorn(bool play) {
    if (!PoliceHorn) return;
    if (play && !PoliceHorn->isPlaying()) PoliceHorn->Play();
    else if (!play) PoliceHorn->Stop();
}

void PoliceLightControl::Update() {
    if (!Blink) return;
    const float max = highQuality ? kHighMax : kLowMax;
    const float now = engine::Time::time();
    // t grows to 1 over speed seconds and is applied to the alpha already moved. With speed 0.25
    // and frames of 0.05 s at high quality, alpha goes 0, 0.82, 2.13, 3.31, 3.94, 4.1, and the
    // last value turns it round.
    const float t = speed > 0 ? std::min((now - startTime) / speed, 1.f) : 1.f;
    alpha = alpha + (targetAlpha - alpha) * t;
    if (alpha > max) {
        targetAlpha = 0;
        startTime = now;
    } else if (alpha < 0.01f) {
        // The extra 0.1 lets alpha pass max; with max itself as the target the test above would
        // not be met.
        targetAlpha = max + 0.1f;
        startTime = now;
    }
    if (highQuality) {
        if (blueBeam) blueBeam->intensityGlobal = alpha;
        if (redBeam) redBeam->intensityGlobal = kHighMax - alpha;
    } else {
        if (blueLightBloomMat) {
            // The quads borrow the beams' colours even though the beams are hidden at this
            // quality; alpha goes into the opacity.
            engine::Color c = blueBeam ? blueBeam->color : engine::Color{0, 0, 1, 1};
            c.a = alpha;
            blueLightBloomMat->SetColor(tintId, c);
        }
        if (redLightBloomMat) {
            engine::Color c = redBeam ? redBeam->color : engine::Color{1, 0, 0, 1};
            c.a = kLowMax - alpha;
            redLightBloomMat->SetColor(tintId, c);
        }
    }
    if (blueLightMat) blueLightMat->SetFloat(instensityId, alpha);
    if (redLightMat) redLightMat->SetFloat(instensityId, max - alpha);
    if (blueBeam) blueBeam->UpdateAfterPropertiesChanged();
    if (redBeam) redBeam->UpdateAfterPropertiesChanged();
}
