// The touch gear selector of the quick-settings panel: a knob dragged along a
// gate to P, R, N, D or M, with + and - in M. The free-drive gate offers P R N D M
// (+ and - from buttons); the level gate offers R, D and M (N only from M), and in
// M the knob itself slides up (+) or down (-) the M gate. Each choice sets the
// current car's gearbox flags, tells its input controller, writes the gear labels
// and clicks. While the knob is held the label follows it; the car changes only
// when it is released.
#include <algorithm>

#include "engine/audio/AudioSource.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Transform.h"
#include "engine/math/Mathf.h"
#include "engine/ui/EventDelegate.h"
#include "engine/ui/Label.h"
#include "engine/ui/TweenAlpha.h"
#include "engine/ui/TweenPosition.h"
#include "engine/ui/TweenScale.h"
#include "game/core/MenuLevelParent.h"
#include "game/core/V.h"
#include "game/person/DriverActionController.h"
#include "game/driving/Drivetrain.h"
#include "game/driving/MobileCarController.h"
#include "game/driving/QuickCarSettings.h"

namespace {

struct KnobLook {
    const char* text;
    engine::Color colour;
};
const engine::Color kWhite{1, 1, 1, 1}, kRed{1, 0, 0, 1}, kGreen{0, 1, 0, 1};

const KnobLook* LookOf(int value) {
    static const KnobLook looks[] = {{"P", kWhite}, {"R", kRed},   {"N", kGreen}, {"D", kWhite},
                                     {"M", kWhite}, {"+", kGreen}, {"-", kRed}};
    return value >= 1 && value <= 7 ? &looks[value - 1] : nullptr;
}

constexpr float kManualX = -130.f;
constexpr float kClickVolume = 0.8f;
constexpr float kKeepGearSpeed = 10.f;  // m/s: D keeps a forward gear from this speed up

} // namespace

// The knob's press, drag and release events and the + and - buttons of the HUD.
UI_REGISTER_METHOD(QuickCarSettings, OnTouchedGear);
UI_REGISTER_METHOD(QuickCarSettings, OnDrggingShifter);
UI_REGISTER_METHOD(QuickCarSettings, OnReleaseGear);
UI_REGISTER_METHOD(QuickCarSettings, OnUpShiftPressed);
UI_REGISTER_METHOD(QuickCarSettings, OnDownShiftPressed);

void QuickCarSettings::CreateShiftingSource() {
    engine::SceneObject* holder = engine::CreateObject("shifting sound");
    holder->transform().SetParent(&V::car->transform(), false);
    holder->transform().SetLocalPosition({0, 0, 0});
    auto* source = holder->AddComponent<engine::AudioSource>();
    source->SetClip(shiftingSound);
    source->SetPlayOnAwake(false);
    source->SetSpatialBlend(1);
    source->SetLoop(false);
    source->SetVolume(kClickVolume);
    shiftinsAudioSource = source;
}

void QuickCarSettings::SetHudGearText(const std::string& text) {
    MenuLevelParent* hud = V::menuLelveParent.get();
    if (!hud) return;
    if (hud->gear) hud->gear->SetText(text);
    if (hud->gearOnSHifter) hud->gearOnSHifter->SetText(text);
}

void QuickCarSettings::SetGearSelf(int value) {
    if (value == P) value = D;
    SetGearIcon(value);
    ChangeGear(value);
}

void QuickCarSettings::SetGearIcon(int value) {
    if (value != oldValue) {
        if (const KnobLook* look = LookOf(value); look && selectedGearLabel) {
            selectedGearLabel->SetText(look->text);
            selectedGearLabel->color = look->colour;
        }
        oldValue = value;
        if (shiftinsAudioSource && !shiftinsAudioSource->isPlaying()) shiftinsAudioSource->Play();
    }
    if (!isTouching) ChangeGear(value);
}

void QuickCarSettings::ChangeGear(int value) {
    if (!V::PRND || !V::car) return;
    auto* dr = V::car->GetComponent<Drivetrain>();
    // The knob starts from where it stands.
    if (Shifter) TargetPosShifter = Shifter->localPosition();
    // The + and - buttons show only in the manual positions.
    const bool manual = value == M || value == Up || value == Down;
    if (UpDownParent) {
        UpDownParent->SetActive(manual);
        if (manualLabel) manualLabel->SetText(manual ? "" : "+\nM\n-");
    }
    // The gearbox and the knob's place for the chosen position.
    if (dr) {
        const float z = TargetPosShifter.z;
        switch (value) {
        case P:
        case R:
        case N:
            dr->automatic = false;
            dr->autoClutch = true;
            dr->autoReverse = false;
            dr->gear = value == R ? dr->firstReverse : dr->neutral;
            if (value == P) TargetPosShifter = {0, P_y, z};
            else if (value == R) TargetPosShifter = {0, V::isFreeDriveMode ? R_y : N_y, z};
            else TargetPosShifter = {5, N_y, z};
            break;
        case D:
            dr->automatic = true;
            dr->autoClutch = true;
            dr->autoReverse = false;
            if (dr->gear < dr->first || dr->velo < kKeepGearSpeed) dr->gear = dr->first;
            dr->engaging = false;
            TargetPosShifter = {0, D_y, z};
            break;
        case M:
            dr->automatic = false;
            dr->autoClutch = true;
            if (dr->gear < dr->first) dr->gear = dr->first;
            TargetPosShifter = {kManualX, D_y, z};
            SetHudGearText(std::to_string(dr->gear - 1));
            break;
        case Up:
        case Down: {
            const int top = int(dr->gearRatios.size()) - 1;
            if (value == Up && dr->gear < top && !dr->changingGear) dr->Shift(dr->gear + 1);
            if (value == Down && dr->gear > dr->first && !dr->changingGear) dr->Shift(dr->gear - 1);
            TargetPosShifter = {kManualX, D_y, z};
            if (selectedGearLabel) {
                selectedGearLabel->SetText("M");
                selectedGearLabel->color = kWhite;
            }
            value = M;
            break;
        }
        default: break;
        }
    }
    // The knob glides there; the controller learns the position.
    TweenPosShifter(TargetPosShifter);
    CurrentValue = value;
    if (auto* mb = V::car->GetComponent<MobileCarController>()) mb->SelectorState = value;
    // The HUD shows the position's letter outside manual.
    if (value != M && selectedGearLabel) SetHudGearText(selectedGearLabel->text());
}

void QuickCarSettings::TweenPosShifter(const engine::Vec3& target) {
    if (!Shifter) return;
    if (!twpShifter) {
        Shifter->SetLocalPosition(target);
        return;
    }
    twpShifter->from = Shifter->localPosition();
    twpShifter->to = target;
    twpShifter->ResetToBeginning();
    twpShifter->PlayForward();
}

void QuickCarSettings::UpdateMainGearText() {
    if (!V::menuLelveParent || !V::menuLelveParent->gear || !V::car || (CurrentValue != M && CurrentValue != Up && CurrentValue != Down)) return;
    if (auto* dr = V::car->GetComponent<Drivetrain>()) SetHudGearText(std::to_string(dr->gear - 1));
}

// ---- Holding and dragging the knob.

void QuickCarSettings::OnTouchedGear() {
    isTouching = true;
    if (twa) twa->PlayReverse();
    if (tws) {
        tws->ResetToBeginning();
        tws->PlayForward();
    }
    if (V::driverActionController) V::driverActionController->Shiftgear();
    OnGearChanged();
    if (twa2) twa2->PlayReverse();
}

void QuickCarSettings::OnReleaseGear() {
    isTouching = false;
    if (!V::car) return;
    if (twa) twa->PlayForward();
    OnGearChanged();
    if (twa2 && CurrentValue != M) twa2->PlayForward();
    if (tws) {
        tws->duration = 0.3f;
        tws->PlayReverse();
    }
    if (V::driverActionController) V::driverActionController->GripWheel();
}

void QuickCarSettings::Update() {
    if (!V::PRND || !isTouching || !Shifter) return;
    const engine::Vec3 p = Shifter->localPosition();
    Shifter->SetLocalPosition(V::isFreeDriveMode ? movePathPRNR(p) : movePathDR(p));
    OnGearChanged();
}

engine::Vec3 QuickCarSettings::movePathPRNR(engine::Vec3 p) const {
    if (CurrentValue == M) {
        p.y = -225;
        p.x = p.x < -50 ? engine::mathf::Clamp(p.x, kManualX, 0.f) : std::min(p.x, 10.f);
        return p;
    }
    p.y = engine::mathf::Clamp(p.y, -300.f, 300.f);
    p.x = (p.y > -320 && p.y < -150) ? engine::mathf::Clamp(p.x, kManualX, 0.f) : 0.f;
    return p;
}

engine::Vec3 QuickCarSettings::movePathDR(engine::Vec3 p) const {
    if (CurrentValue != M) {
        p.y = engine::mathf::Clamp(p.y, -300.f, 0.f);
        p.x = (p.y > -320 && p.y < -150) ? engine::mathf::Clamp(p.x, kManualX, 0.f) : 0.f;
        return p;
    }
    p.y = p.x < 0 ? engine::mathf::Clamp(p.y, -399.f, -57.f) : engine::mathf::Clamp(p.y, -390.f, 0.f);
    if (p.x < -50 && p.y > -400 && p.y < -285.21f) {
        p.x = kManualX;
    } else if (p.x < -50 && p.y > -285.21f && p.y < -169) {
        p.x = engine::mathf::Clamp(p.x, kManualX, 0.f);
    } else if (p.x < -50 && p.y > -169 && p.y < -56) {
        p.y = engine::mathf::Clamp(p.y, -390.f, -56.f);
        p.x = kManualX;
    } else {
        p.x = std::min(p.x, 10.f);
    }
    return p;
}

// ---- Classification of the knob position.

void QuickCarSettings::OnGearChanged() {
    SetGearIcon(V::isFreeDriveMode ? GetShifterValueFreeMode() : GetShifterValue());
}

namespace {
// The rows both layouts share while M is in force.
int ClassifyInManual(float x, float y) {
    if (y > -180 && y < -53 && x < -50) return QuickCarSettings::Up;
    if (y > -400 && y < -280 && x < -50) return QuickCarSettings::Down;
    if (y > 150 && x > -50) return QuickCarSettings::P;
    if (y > 0 && y < 150 && x > -50) return QuickCarSettings::R;
    if (y > -150 && y <= 0 && x > -50) return QuickCarSettings::N;
    if (y > -320 && y < -150 && x > -50) return QuickCarSettings::D;
    return QuickCarSettings::M;
}
} // namespace

int QuickCarSettings::GetShifterValueFreeMode() const {
    if (!Shifter) return CurrentValue;
    const float x = Shifter->localPosition().x, y = Shifter->localPosition().y;
    if (CurrentValue == M) return ClassifyInManual(x, y);
    if (y > 150 && x > -50) return P;
    if (y > 0 && y < 150 && x > -50) return R;
    if (y > -150 && y < 0 && x > -50) return N;
    if (y > -320 && y < -150 && x > -50) return D;
    if (y > -320 && y < -150 && x < -50) return M;
    return CurrentValue;
}

int QuickCarSettings::GetShifterValue() const {
    if (!Shifter) return CurrentValue;
    const float x = Shifter->localPosition().x, y = Shifter->localPosition().y;
    if (CurrentValue == M) return ClassifyInManual(x, y);
    if (y > -150 && y < 150 && x > -50) return R;
    if (y > -320 && y < -150 && x > -50) return D;
    if (y > -320 && y < -150 && x < -50) return M;
    return CurrentValue;
}
