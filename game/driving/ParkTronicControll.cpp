/*
 * Ties the overlay and the beeper to the current car and drives both from the shared zone flags.
 * Awake publishes the pictures and empties the zone list, Start makes the beep source, and SetVCar
 * links the car's Drivetrain and CarDatas, without which Update returns at once. Update folds nine
 * flags into three levels, shows or hides the overlay and passes the nearest level to playSound.
 * As playSound may be called every frame, lastI and Invoked carry the cadence from one call to the
 * next.
 */
#include "game/driving/ParkTronicControll.h"

#include <cmath>

#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/ComponentRegistry.h"
#include "engine/core/Engine.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Transform.h"
#include "engine/render/Camera.h"
#include "engine/render/Material.h"
#include "engine/scene/FieldVisitor.h"
#include "engine/scene/Scene.h"
#include "engine/scene/Scenes.h"
#include "engine/ui/Texture.h"
#include "engine/ui/TweenAlpha.h"
#include "game/cars/CarDatas.h"
#include "game/core/CarCameras.h"
#include "game/core/V.h"
#include "game/driving/Drivetrain.h"
#include "game/driving/ParkTronicTrigger.h"
#include "game/driving/SoundController.h"

ENGINE_REGISTER_COMPONENT(ParkTronicControll);

namespace {

constexpr float kRecheckDelay = 1.f;
constexpr float kCloseVolume = 0.6f, kMiddleVolume = 0.4f, kFarVolume = 0.1f;
constexpr float kMiddleGap = 0.2f, kFarGap = 1.f;
// Each side owns nine flags, three sensors with three distances each: front 0 to 8, rear 9 to 17.
constexpr int kFrontFirst = 0, kRearFirst = 9;
constexpr int kReverseGear = 0, kNeutralGear = 1;

// A zone past the end of the list reads as unlit, which covers the time before the list is sized.
// Negative zones are not checked, so callers must pass 0 or more.
bool Lit(int zone) { return zone < static_cast<int>(V::partTronicValues.size()) && V::partTronicValues[zone]; }

} // namespace

void ParkTronicControll::Fields(engine::FieldVisitor& f) {
    f("beepClip", beepClip);
    f("ParkTronicItemss", ParkTronicItemss);
    f("ta", ta);
    f("close", close);
    f("middle", middle);
    f("far", far);
    f("ShowParktrinic", ShowParktrinic);
    f("lastI", lastI);
    f("Invoked", Invoked);
}

void ParkTronicControll::Awake() {
    V::parkTronicControll = this;
    // Zones add themselves in their own Start, so clearing the list any later would lose those
    // already entered.
    V::parkTronicTrigger.clear();
    V::ParkTronicItems = ParkTronicItemss;
    ta = GetComponent<ui::TweenAlpha>();
    for (auto& item : ParkTronicItemss)
        if (item) item->color = {1, 1, 1, 1};
}

void ParkTronicControll::Start() {
    // The source gets an object of its own so that SetVCar can hang it under the car's SoundParent
    // without moving the overlay.
    engine::SceneObject* holder = engine::Engine::Current().CreateObject("ParkTronic", gameObject().scene());
    auto* source = holder->AddComponent<engine::AudioSource>();
    source->SetClip(beepClip);
    source->SetPlayOnAwake(false);
    source->SetSpatialBlend(1.f);
    V::beepSource = source;
    if (V::car) SetVCar();
    else Invoke("ReCheckCar", kRecheckDelay, [this] { SetVCar(); });
}

void ParkTronicControll::SetVCar() {
    if (!V::car) return;
    dr = V::car->GetComponent<Drivetrain>();
    carDatas = V::car->GetComponent<CarDatas>();
    if (V::beepSource) {
        auto* sound = V::car->GetComponent<SoundController>();
        if (sound && sound->SoundParent) {
            engine::Transform& t = V::beepSource->transform();
            t.SetParent(&sound->SoundParent->transform(), false);
            t.SetLocalPosition({0, 0, 0});
        }
    }
    if (V::parkTronicBody && carDatas && carDatas->CarMat) V::parkTronicBody->color = carDatas->CarMat->color();
    if (carDatas && carDatas->isTruck) gameObject().SetActive(false);
    ResetParkTronicValues();
}

void ParkTronicControll::ResetParkTronicValues() {
    // The flags and the contacts are cleared together: a count left over in a zone would stop its
    // timer from switching it off.
    V::partTronicValues.assign(ParkTronicTrigger::kZones, false);
    for (auto& trigger : V::parkTronicTrigger)
        if (trigger) trigger->ClearInside();
}

void ParkTronicControll::Update() {
    if (!V::ShowParkingSensors || !dr || !carDatas) return;
    // The side the car moves towards.
    const int gear = dr->gear;
    // Gear 0 reads from zone 9, gear 1 gives -1 and so leaves all three levels false, and gear 2
    // or higher reads from zone 0.
    const int first = gear == kReverseGear ? kRearFirst : gear == kNeutralGear ? -1 : kFrontFirst;
    close = middle = far = false;
    if (first >= 0) {
        for (int sensor = 0; sensor < 3; ++sensor) {
            // Within a sensor the order is close, middle, far: in reverse, sensor 1 reads zones
            // 12, 13 and 14.
            close = close || Lit(first + sensor * 3);
            middle = middle || Lit(first + sensor * 3 + 1);
            far = far || Lit(first + sensor * 3 + 2);
        }
    }
    if (dr->velo < kShowBelowSpeed && !V::OutOfCar && (far || middle || close)) ShowParktroncik();
    else HideParktroncik();
    if (!ShowParktrinic) return;
    // Seen from the camera's side of the car.
    float a = 0;
    engine::Camera* cam = engine::Camera::main();
    if (!(V::carCameras && V::carCameras->driverView) && cam && V::car) {
        const engine::Vec3 p = V::car->transform().InverseTransformPoint(cam->transform().position());
        // A camera straight behind the car gives 180 + 180 = 360, so no visible turn; one straight
        // ahead gives 0 + 180, a half turn. In driver view the angle stays 0.
        a = std::atan2(p.x, p.z) * 180.f / 3.14159265f + 180.f;
    }
    transform().SetLocalEulerAngles({0, 0, a});
    if (V::beepSource && !V::RacingGameMode && !V::OutOfCar) playSound(close ? 0 : middle ? 1 : far ? 2 : 3);
}

void ParkTronicControll::ShowParktroncik() {
    // Update calls this on every frame with a lit zone, so the flag keeps the fade from being
    // started again.
    if (!V::car || !ta || ShowParktrinic) return;
    ShowParktrinic = true;
    ta->PlayForward();
}

void ParkTronicControll::HideParktroncik() {
    if (!ShowParktrinic) return;
    ShowParktrinic = false;
    if (ta) ta->PlayReverse();
    // Silence has to be asked for here, because Update returns before its own playSound call once
    // the overlay is hidden.
    if (V::beepSource) playSound(3);
}

void ParkTronicControll::playSound(int i) {
    if (engine::Engine::Current().scenes().activeScene().buildIndex() == V::FreeDriveIndex) return;
    engine::AudioSource* source = V::beepSource.get();
    if (!source) return;
    if (i != lastI) {
        // A change of level drops the calls still pending from the old one; otherwise a late beep
        // or reset would break into the new cadence.
        CancelInvoke("PlayBeep");
        CancelInvoke("ResetInvoked");
        lastI = i;
        Invoked = false;
        if (i == 0) {
            source->SetLoop(true);
            source->SetVolume(kCloseVolume);
            PlayBeep();
            return;
        }
        source->SetLoop(false);
    }
    switch (i) {
    case 0:
        source->SetVolume(kCloseVolume);
        PlayBeep();
        break;
    case 1:
    case 2:
        // Invoked marks a beep cycle under way, so the calls of the following frames schedule
        // nothing more until ResetInvoked has run.
        if (Invoked) break;
        source->SetVolume(i == 1 ? kMiddleVolume : kFarVolume);
        Invoked = true;
        playAfter(i == 1 ? kMiddleGap : kFarGap);
        break;
    default:
        source->SetVolume(0);
        Invoked = false;
        source->Stop();
        break;
    }
}

// The gap comes before the beep and the gate reopens as the clip ends. With a 0.1 s clip at the
// middle level, the beep starts at 0.2 s and the gate opens at 0.3 s.
void ParkTronicControll::playAfter(float t) {
    const float clip = beepClip ? beepClip->length() : 0.f;
    Invoke("PlayBeep", t, [this] { PlayBeep(); });
    Invoke("ResetInvoked", clip + t, [this] { Invoked = false; });
}

void ParkTronicControll::PlayBeep() {
    // A clip already playing is left to run, so repeated calls at the close level do not restart
    // the tone.
    if (engine::AudioSource* source = V::beepSource.get(); source && !source->isPlaying()) source->Play();
}

void ParkTronicControll::DisableEnableParktronicTriggers() {
    if (!carDatas || !carDatas->ParktronikParent) return;
    carDatas->ParktronikParent->SetActive(!carDatas->ParktronikParent->activeSelf());
}
