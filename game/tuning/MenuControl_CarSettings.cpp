// The car-settings screens of the garage: gear ratios and final drive, suspension
// travel, stiffness, camber, wheel offset, steering lock, assists and driven
// wheels. Each slider writes the live car at once; the values are stored when the
// player leaves the screen (SetCar::SaveCarValues).
#include <cmath>

#include "engine/core/SceneObject.h"
#include "engine/kits/NumberFormat.h"
#include "engine/math/Mathf.h"
#include "engine/prefs/Prefs.h"
#include "engine/ui/Label.h"
#include "engine/ui/ScrollBar.h"
#include "engine/ui/Toggle.h"
#include "engine/ui/Widget.h"
#include "game/cars/CarDatas.h"
#include "game/cars/CarPrefs.h"
#include "game/core/MenuControl.h"
#include "game/core/V.h"
#include "game/driving/Axles.h"
#include "game/driving/MobileCarController.h"
#include "game/driving/CarDynamics.h"
#include "game/driving/Drivetrain.h"
#include "game/driving/Wheel.h"
#include "game/tuning/TuningColors.h"
#include "game/tuning/TuningItem.h"

namespace {

// Bars run from 0 to 1 and are multiplied by one of these to give a gear ratio. A bar at 0.5 means
// 3 on a car and 6 on a truck.
constexpr float kCarGearScale = 6, kTruckGearScale = 12;
constexpr float kMinTravel = 0.1f, kMaxTravel = 10, kTravelFromZero = 0.02f;
constexpr float kMaxRate = 80000, kMinRate = 8000;
// Negative because the bar only leans wheels one way: 0 to 1 becomes a camber of 0 to -10.
constexpr float kCamberScale = -10;
// The bar covers offsets from -0.03 to 0.07. Results closer to zero than 0.005 become exactly
// zero, which makes the neutral position easy to hit.
constexpr float kOffsetScale = 0.1f, kOffsetShift = 0.03f, kOffsetSnap = 0.005f;
constexpr float kLeastSteeringLock = 30, kSteeringLockRange = 30;
constexpr float kDefaultGears[] = {2.66f, 1.91f, 1.39f, 1.05f, 0.8f, 0.63f};
constexpr float kDefaultTravel = 0.22f, kDefaultRate = 40000, kDefaultSteeringLock = 33;
// The bars of the suspension screen by index.
enum Bar { TravelF = 0, TravelR = 1, RateF = 2, RateR = 3, CamberF = 4, CamberR = 5, OffsetF = 7, OffsetR = 8,
           Steering = 9 };
// Indices into the gear bars. Bars 0 to 6 hold gears 1 to 7, so the final drive comes after the
// unused eighth gear's place.
constexpr int kFinalDriveBar = 8, kEighthGearBar = 7;

// Gives null both for an index past the end and for an empty reference, so a screen with fewer
// widgets needs no special case.
template <class T> T* At(const std::vector<engine::Ref<T>>& v, size_t i) { return i < v.size() ? v[i].get() : nullptr; }

float BarValue(const std::vector<engine::Ref<ui::ScrollBar>>& bars, size_t i) {
    ui::ScrollBar* b = At(bars, i);
    return b ? b->value() : 0.f;
}

void PutBar(const std::vector<engine::Ref<ui::ScrollBar>>& bars, size_t i, float v) {
    // Only the bar position is limited here. A car value beyond the bar's range stays as it is and
    // the bar rests at its end.
    if (ui::ScrollBar* b = At(bars, i)) b->Set(engine::mathf::Clamp01(v), false);
}

void PutLabel(const std::vector<engine::Ref<ui::Label>>& labels, size_t i, const std::string& text) {
    if (ui::Label* l = At(labels, i)) l->SetText(text);
}

// In the main menu a non-zero `steering3` of the touch controller replaces the
// steering input: 1 turns the front wheels to full lock, 0 straightens them.
void SetSteering3(MobileCarController* c, float value) {
    if (c) c->steering3 = value;
}

} // namespace

// Binds the screens to the current car. The components and coff must be in place before initilize,
// because the bars are worked out from them. With no car it stops early, leaving car empty, which
// SetBars, setSuspentionBars and SetTogle check before going on.
void MenuControl::updateReference() {
    car = V::car;
    engine::SceneObject* c = car.get();
    if (!c) return;
    dr = c->GetComponent<Drivetrain>();
    carDynamics = c->GetComponent<CarDynamics>();
    axles = c->GetComponent<Axles>();
    MB = c->GetComponent<MobileCarController>();
    auto* datas = c->GetComponent<CarDatas>();
    coff = datas && datas->isTruck ? kTruckGearScale : kCarGearScale;
    initilize();
}

// Redraws the controls from the car's present values, so it has to run after those values change,
// as ResetDefaultSuspention does.
void MenuControl::initilize() {
    SetBars();
    setSuspentionBars();
    ShowAll();
    SetTogle();
}

void MenuControl::SetBars() {
    Drivetrain* d = dr.get();
    if (!car || !d) return;
    // Gear 1 is at index 2 of gearRatios, so the first two entries are passed over. A first gear
    // of 2.66 on a car puts its bar at 2.66 / 6, about 0.44. Gears the gearbox lacks leave their
    // bars untouched.
    for (size_t k = 0; k < 7; ++k)
        if (k + 2 < d->gearRatios.size()) PutBar(gears, k, d->gearRatios[k + 2] / coff);
    if (ui::ScrollBar* eighth = At(gears, kEighthGearBar)) eighth->gameObject().SetActive(false);
    PutBar(gears, kFinalDriveBar, d->finalDriveRatio / coff);
}

// The reverse of the suspension setters: each value is divided or shifted back into the 0 to 1
// range of its bar. A change to a setter's scale must be matched here, or the bar will jump when
// the screen is redrawn.
void MenuControl::setSuspentionBars() {
    Axles* a = axles.get();
    if (!car || !a) return;
    const Axle& f = a->frontAxle;
    const Axle& r = a->rearAxle;
    PutBar(sBars, TravelF, f.suspensionTravel / coff_suspention);
    PutBar(sBars, TravelR, r.suspensionTravel / coff_suspention);
    PutBar(sBars, RateF, f.suspensionRate / kMaxRate);
    PutBar(sBars, RateR, r.suspensionRate / kMaxRate);
    // Camber is stored as a negative number, so its size gives the position: -3 puts the bar at
    // 0.3.
    PutBar(sBars, CamberF, std::fabs(f.camber / 10));
    PutBar(sBars, CamberR, std::fabs(r.camber / 10));
    const Wheel* fr = f.rightWheel.get();
    const Wheel* rr = r.rightWheel.get();
    // Reads the right wheel because Offset stores the value there with its sign unchanged, while
    // the left wheel holds the opposite. An offset of 0.02 gives (0.02 + 0.03) * 10 = 0.5.
    PutBar(sBars, OffsetF, ((fr ? fr->offsetWheel : 0.f) + kOffsetShift) * 10);
    PutBar(sBars, OffsetR, ((rr ? rr->offsetWheel : 0.f) + kOffsetShift) * 10);
    // A lock of 33 gives (33 - 30) / 30, so the bar sits at 0.1.
    PutBar(sBars, Steering, (f.maxSteeringAngle - kLeastSteeringLock) / kSteeringLockRange);
    PutLabel(sLabels, TravelF, engine::FormatNumber(f.suspensionTravel, "F2"));
    PutLabel(sLabels, TravelR, engine::FormatNumber(r.suspensionTravel, "F2"));
    PutLabel(sLabels, RateF, engine::FormatNumber(f.suspensionRate, "F2"));
    PutLabel(sLabels, RateR, engine::FormatNumber(r.suspensionRate, "F2"));
    PutLabel(sLabels, CamberF, engine::FormatNumber(f.camber, "F2"));
    PutLabel(sLabels, CamberR, engine::FormatNumber(r.camber, "F2"));
    SetSteering3(MB.get(), 0);
    if (carDynamics) carDynamics->SetWheelsParams();
}

void MenuControl::SetTogle() {
    Drivetrain* d = dr.get();
    if (!car) return;
    if (MobileCarController* c = MB.get()) {
        if (ABS) ABS->Set(c->ABS, false);
        if (TCS) TCS->Set(c->TCS, false);
        if (ESP) ESP->Set(c->ESP, false);
    }
    for (ui::Toggle* t : {awd.get(), rwd.get(), fwd.get()})
        if (t) t->gameObject().SetActive(true);
    if (!d) return;
    ui::Toggle* on = nullptr;
    switch (d->transmission) {
        case Drivetrain::Transmissions::RWD: on = rwd.get(); break;
        case Drivetrain::Transmissions::AWD: on = awd.get(); break;
        case Drivetrain::Transmissions::FWD: on = fwd.get(); break;
        // XWD has no toggle of its own, so nothing is switched on for it.
        case Drivetrain::Transmissions::XWD: break;
    }
    if (on) on->Set(true, false);
}

// k counts gears from 1: gear 1 reads bar 0 and writes ratio index 2. Values below 1 are refused
// before the subtraction could wrap to a huge index.
void MenuControl::SetGear(int k) {
    Drivetrain* d = dr.get();
    if (!d || k < 1) return;
    const float ratio = BarValue(gears, size_t(k - 1)) * coff;
    // Gear k sits at index k + 1; a gearbox without that gear takes nothing.
    const size_t index = size_t(k) + 1;
    if (index >= d->gearRatios.size()) return;
    d->gearRatios[index] = ratio;
    PutLabel(labels, size_t(k - 1), engine::FormatNumber(ratio, "F2"));
}

void MenuControl::SetGearFinal() {
    Drivetrain* d = dr.get();
    if (!d) return;
    d->finalDriveRatio = BarValue(gears, kFinalDriveBar) * coff;
    PutLabel(labels, kFinalDriveBar, engine::FormatNumber(d->finalDriveRatio, "F2"));
}

namespace {

void Travel(MenuControl& m, Axle& axle, int bar) {
    float travel = BarValue(m.sBars, size_t(bar)) * m.coff_suspention;
    // Applies only while the axle's travel is exactly zero. The clamped write below stores at
    // least 0.1, so later moves of the bar skip it.
    if (axle.suspensionTravel == 0) travel += kTravelFromZero;
    PutLabel(m.sLabels, size_t(bar), engine::FormatNumber(travel, "F2"));
    axle.suspensionTravel = engine::mathf::Clamp(travel, kMinTravel, kMaxTravel);
    if (m.carDynamics) m.carDynamics->SetWheelsParams();
}

void Rate(MenuControl& m, Axle& axle, int bar) {
    const float rate = BarValue(m.sBars, size_t(bar)) * kMaxRate;
    PutLabel(m.sLabels, size_t(bar), engine::FormatNumber(rate, "F0"));
    // The bar reaches down to zero but the axle does not: a bar at 0.05 asks for 4000 and the axle
    // gets 8000.
    axle.suspensionRate = engine::mathf::Clamp(rate, kMinRate, kMaxRate);
    if (m.carDynamics) m.carDynamics->SetWheelsParams();
}

void Camber(MenuControl& m, Axle& axle, int bar) {
    axle.camber = BarValue(m.sBars, size_t(bar)) * kCamberScale;
    // The sign is turned so that the player reads a positive angle.
    PutLabel(m.sLabels, size_t(bar), engine::FormatNumber(-axle.camber, "F2"));
    if (m.carDynamics) m.carDynamics->SetWheelsParams();
}

void Offset(MenuControl& m, Axle& axle, int bar) {
    // A bar at 0.5 gives 0.05 - 0.03 = 0.02. At 0.32 the result is about 0.002, which the next
    // line turns into zero.
    float x = BarValue(m.sBars, size_t(bar)) * kOffsetScale - kOffsetShift;
    if (x > -kOffsetSnap && x < kOffsetSnap) x = 0;
    // The two sides get opposite signs, so one bar moves both wheels of the axle symmetrically.
    if (Wheel* w = axle.leftWheel.get()) w->offsetWheel = -x;
    if (Wheel* w = axle.rightWheel.get()) w->offsetWheel = x;
    PutLabel(m.sLabels, size_t(bar), engine::FormatNumber(x * 100, "F2"));
}

} // namespace

void MenuControl::SetSuspensionTravelFront() {
    if (axles) Travel(*this, axles->frontAxle, TravelF);
}
void MenuControl::SetSuspensionTravelRear() {
    if (axles) Travel(*this, axles->rearAxle, TravelR);
}
void MenuControl::SetSuspensionStiffnessFront() {
    if (axles) Rate(*this, axles->frontAxle, RateF);
}
void MenuControl::SetSuspensionStiffnessRear() {
    if (axles) Rate(*this, axles->rearAxle, RateR);
}
void MenuControl::SetSuspensionInclineFront() {
    if (axles) Camber(*this, axles->frontAxle, CamberF);
}
void MenuControl::SetSuspensionInclineRear() {
    if (axles) Camber(*this, axles->rearAxle, CamberR);
}
void MenuControl::SetSuspensionOffsetFront() {
    if (axles) Offset(*this, axles->frontAxle, OffsetF);
}
void MenuControl::SetSuspensionOffsetRear() {
    if (axles) Offset(*this, axles->rearAxle, OffsetR);
}

void MenuControl::SetSteeringMaxAngle() {
    if (!axles) return;
    // The bar spans 30 to 60 degrees. At 0.25 the angle is 37.5, and the label drops the fraction
    // and shows 37.
    const float angle = BarValue(sBars, Steering) * kSteeringLockRange + kLeastSteeringLock;
    axles->frontAxle.maxSteeringAngle = angle;
    if (steeringLabel) steeringLabel->SetText(std::to_string(int(angle)));
    if (carDynamics) carDynamics->SetWheelsParams();
    // Holds the front wheels at full lock so the new limit can be seen. ShowAll and
    // setSuspentionBars straighten them again.
    SetSteering3(MB.get(), 1);
}

void MenuControl::SetDrivingWheel() {
    for (ui::Toggle* t : {awd.get(), rwd.get(), fwd.get()})
        if (t) t->gameObject().SetActive(true);
    Drivetrain* d = dr.get();
    if (!d) return;
    // The first toggle found on wins, in the order AWD, RWD, FWD. With none on, the present
    // transmission is kept and passed to SetTransmission again.
    if (awd && awd->value()) d->transmission = Drivetrain::Transmissions::AWD;
    else if (rwd && rwd->value()) d->transmission = Drivetrain::Transmissions::RWD;
    else if (fwd && fwd->value()) d->transmission = Drivetrain::Transmissions::FWD;
    d->SetTransmission(d->transmission);
}

// Copies the assist toggles to the controller and stores them at once. Where a toggle is missing,
// the controller's own value is kept and stored. The keys are used without a car number, unlike
// the horn choice.
void MenuControl::UpdateTogle() {
    MobileCarController* c = MB.get();
    if (!c) return;
    if (ABS) c->ABS = ABS->value();
    if (ESP) c->ESP = ESP->value();
    if (TCS) c->TCS = TCS->value();
    engine::Prefs::SetInt(CarPrefs::TCS, c->TCS ? 1 : 0);
    engine::Prefs::SetInt(CarPrefs::ABS, c->ABS ? 1 : 0);
    engine::Prefs::SetInt(CarPrefs::ESP, c->ESP ? 1 : 0);
}

// Restores the first six gears as far as the gearbox has them. A seventh gear and the final drive
// keep their values.
void MenuControl::ResetDefault() {
    Drivetrain* d = dr.get();
    if (!d) return;
    for (size_t k = 0; k < std::size(kDefaultGears); ++k)
        if (k + 2 < d->gearRatios.size()) d->gearRatios[k + 2] = kDefaultGears[k];
    SetBars();
}

void MenuControl::ResetDefaultSuspention() {
    Axles* a = axles.get();
    if (!a) return;
    // Both axles get the same values, and each wheel's offset is cleared directly because it is
    // held by the wheel, not the axle.
    for (Axle* axle : {&a->frontAxle, &a->rearAxle}) {
        axle->suspensionTravel = kDefaultTravel;
        axle->suspensionRate = kDefaultRate;
        axle->camber = 0;
        for (auto& w : axle->wheels)
            if (w) w->offsetWheel = 0;
    }
    a->frontAxle.maxSteeringAngle = kDefaultSteeringLock;
    if (steeringLabel) steeringLabel->SetText("33");
    // Comes after all the writes above, since it sets the bars from the axle values.
    initilize();
    if (carDynamics) carDynamics->SetWheelsParams();
}

// Leaves only bar i visible while it is being adjusted. An index that matches no bar, such as -1,
// hides them all; ShowAll brings them back.
void MenuControl::HideElements(int i) {
    if (Forhide) Forhide->SetActive(false);
    for (size_t k = 0; k < sBars.size(); ++k)
        if (sBars[k] && int(k) != i) sBars[k]->gameObject().SetActive(false);
}

void MenuControl::ShowAll() {
    if (Forhide) Forhide->SetActive(true);
    for (auto& b : sBars)
        if (b) b->gameObject().SetActive(true);
    // Ends the full lock that SetSteeringMaxAngle leaves in place.
    SetSteering3(MB.get(), 0);
}

// The number taken from obj picks both the panel and its tab label, so the two lists must be in
// the same order. A number that matches no panel closes them all.
void MenuControl::show_menu_suspention(engine::SceneObject* obj) {
    const int index = TuningItem::NumberOf(obj);
    for (size_t k = 0; k < tunning_menu.size(); ++k)
        if (tunning_menu[k]) tunning_menu[k]->SetActive(int(k) == index);
    for (size_t k = 0; k < labels3.size(); ++k)
        if (labels3[k]) labels3[k]->color = int(k) == index ? TuningColors::kTabShown : TuningColors::kTabHidden;
}
