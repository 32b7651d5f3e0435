/*
 * Runs the shop's two-step purchase. update_label turns the tapped object into an item number: any
 * number but 0 goes to Preview, which fills the input fields from the item and the live car, and 0
 * goes to Apply, which writes the waiting change to the car and its stored keys. The input fields,
 * price and itemIndex carry the choice between the two steps, so Preview clears the old values
 * before filling them and Apply clears them after a purchase. Label_set rebuilds the stats strings
 * from the live car, and the comparison text reuses one of them.
 */
#include "game/tuning/setText.h"

#include <algorithm>
#include <charconv>

#include "engine/core/ComponentRegistry.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/SceneObject.h"
#include "engine/kits/NumberFormat.h"
#include "engine/math/Mathf.h"
#include "engine/math/Random.h"
#include "engine/physics/Rigidbody.h"
#include "engine/prefs/Prefs.h"
#include "engine/scene/FieldVisitor.h"
#include "engine/ui/Label.h"
#include "game/cars/CarPrefs.h"
#include "game/cars/SetCar.h"
#include "game/core/MenuControl.h"
#include "game/core/PlayerDatas.h"
#include "game/core/V.h"
#include "game/driving/AerodynamicResistance.h"
#include "game/driving/Axles.h"
#include "game/driving/CarDynamics.h"
#include "game/driving/Drivetrain.h"
#include "game/tuning/TuningItem.h"

ENGINE_REGISTER_COMPONENT(setText);

namespace {

// Limits of an applied engine.
constexpr float kMaxAppliedPower = 2000;
constexpr float kMaxAppliedTorque = 3000;
// A car without a stored mileage shows a random whole number of kilometres in this range.
constexpr int kRandomMileageLow = 5, kRandomMileageHigh = 22;

// Power and torque factors of the three turbo stages over the turbo-less engine.
struct Stage {
    int item;
    float power, torque;  // percent
};
// Percentages count from the turbo-less engine, not from the stage before: a 200 hp base gives
// 220, 240 and 260 hp. Preview relies on this when it swaps one stage for another.
constexpr Stage kStages[] = {{TuningItem::kTurboStage1, 10, 20},
                             {TuningItem::kTurboStage2, 20, 30},
                             {TuningItem::kTurboStage3, 30, 40}};

// A tie goes to the even neighbour: 212.5 becomes 212 and 213.5 becomes 214.
float RoundHalfEven(float v) { return engine::mathf::RoundHalfEven(v); }

// Gives 0 when there is no car or the car has no drag component, so the text code needs no test of
// its own.
float Drag(engine::SceneObject* car) {
    auto* drag = car ? car->GetComponent<AerodynamicResistance>() : nullptr;
    return drag ? drag->Cx : 0.f;
}

} // namespace

void setText::Fields(engine::FieldVisitor& f) {
    f("white", white);
    f("green", green);
    f("end_color", end_color);
    f("red", red);
    f("orange", orange);
    f("hpInput", hpInput);
    f("torqueInput", torqueInput);
    f("maxPowerRpmInptut", maxPowerRpmInptut);
    f("maxTorqueRPMInput", maxTorqueRPMInput);
    f("maxRpmInput", maxRpmInput);
    f("EngineMassInput", EngineMassInput);
    f("FGInput", FGInput);
    f("RGInput", RGInput);
    f("brakeInput", brakeInput);
    f("shiftTimeInput", shiftTimeInput);
    f("CdInput", CdInput);
    f("gearsInput", gearsInput);
    f("TDR", TDR);
    f("price", price);
    f("itemIndex", itemIndex);
    f("drivetrain", drivetrain);
    f("rigidbody", rigidbody);
    f("axles", axles);
    f("menuControl", menuControl);
    f("setCar", setCar);
    f("Label", Label);
}

void setText::Awake() { setAllZero(); }

// Publishes this object through V and takes both helpers from the same scene object, replacing any
// references set earlier. Either may be absent, so menuControl is tested before each use.
void setText::Start() {
    V::setText = this;
    menuControl = GetComponent<MenuControl>();
    setCar = GetComponent<SetCar>();
}

// The references belong to one car, so Preview and Label_set call this first in case the current
// car has changed. A component that the car lacks leaves its reference empty, and the readers test
// for that.
void setText::initialize() {
    engine::SceneObject* car = V::car.get();
    if (!car) return;
    rigidbody = car->GetComponent<engine::Rigidbody>();
    drivetrain = car->GetComponent<Drivetrain>();
    axles = car->GetComponent<Axles>();
}

// Leaves itemIndex alone; Preview and Apply set it themselves.
void setText::setAllZero() {
    hpInput = torqueInput = maxPowerRpmInptut = maxTorqueRPMInput = maxRpmInput = EngineMassInput = 0;
    FGInput = RGInput = brakeInput = shiftTimeInput = CdInput = price = 0;
    gearsInput = 0;
    TDR.clear();
}

bool setText::IsSetItem(int n) const { return TuningItem::IsInstalled(n, V::carId); }

// With no precision given, to_chars writes the fewest digits that read back as the same float, and
// the fixed format rules out exponents. The test for 0 also catches negative zero, which would
// otherwise print as "-0".
std::string setText::Shortest(float v) {
    if (v == 0) return "0";
    char buf[64];
    auto r = std::to_chars(buf, buf + sizeof buf, v, std::chars_format::fixed);
    return std::string(buf, r.ptr);
}

std::string setText::DriveName(const Drivetrain& d) {
    switch (d.transmission) {
        case Drivetrain::Transmissions::RWD: return "RWD";
        case Drivetrain::Transmissions::FWD: return "FWD";
        case Drivetrain::Transmissions::AWD: return "AWD";
        case Drivetrain::Transmissions::XWD: return "XWD";
    }
    // Reached only by a value outside the enumeration.
    return "XWD";
}

// An input of 0 means the item does not touch this value, so only an empty colour pair comes back.
// Otherwise the signed difference is shown: 240 against 200 gives a green "(+40)" and 180 against
// 200 a red "(-20)", whose minus sign comes from the number itself. Equal values show no number.
std::string setText::chooseColor(float input, float org) const {
    if (input == 0) return orange + end_color;
    const float d = input - org;
    const std::string& colour = input < org ? red : green;
    if (d < 0) return colour + "(" + Shortest(d) + ")" + end_color;
    if (d > 0) return colour + "(+" + Shortest(d) + ")" + end_color;
    return colour + end_color;
}

void setText::update_label(engine::SceneObject* parent) {
    const int n = TuningItem::NumberOf(parent);
    if (n == 0) Apply();
    else Preview(n);
}

// Changes only this object's fields and the labels; the car stays as it is until Apply. The gains
// of turbo stages and power kits are worked out from the car's present power and torque, so the
// result depends on what is fitted at the time of the tap.
void setText::Preview(int n) {
    initialize();
    setAllZero();
    Drivetrain* d = drivetrain.get();
    const float P = d ? d->maxPower : 0.f;
    const float T = d ? d->maxTorque : 0.f;
    const int c = V::carId;
    const TuningItem* item = TuningItem::Find(n);
    itemIndex = item ? n : 0;
    // A once-only item that is already installed skips this block: its price and gains stay 0, so
    // the text shows no differences and the gain is not added a second time. itemIndex still holds
    // the item.
    if (item && !(TuningItem::OnceOnly(n) && IsSetItem(n))) {
        price = item->price;
        switch (item->kind) {
            // These figures replace the car's own instead of adding to them, so earlier turbo and
            // power-kit gains disappear. SetItem clears the matching installed marks when the
            // engine is applied.
            case TuningItem::Kind::Engine:
                hpInput = item->hp;
                torqueInput = item->torque;
                maxPowerRpmInptut = item->hpRpm;
                maxTorqueRPMInput = item->torqueRpm;
                maxRpmInput = TuningItem::kEngineMaxRpm;
                EngineMassInput = item->engineMass;
                break;
            case TuningItem::Kind::Gearbox:
                gearsInput = item->gears;
                TDR = item->drive;
                shiftTimeInput = item->shiftTime;
                break;
            case TuningItem::Kind::Grip:
                FGInput = item->frontGrip;
                RGInput = item->rearGrip;
                break;
            case TuningItem::Kind::Brake: brakeInput = item->brake; break;
            case TuningItem::Kind::QuickShift: shiftTimeInput = item->shiftTime; break;
            case TuningItem::Kind::Turbo: {
                // Each item of this kind needs a row in kStages, because its percentages are read
                // through own.
                const Stage* own = nullptr;
                for (const Stage& s : kStages)
                    if (s.item == n) own = &s;
                // The turbo-less engine behind another installed stage.
                const Stage* other = nullptr;
                for (const Stage& s : kStages)
                    if (s.item != n && !other && TuningItem::IsInstalled(s.item, c)) other = &s;
                // Stages replace each other, so the installed stage is divided out before the new
                // one is added. With stage 1 fitted and 220 hp, the base is 220 / 1.1 = 200 and
                // stage 2 gives 200 + 20% = 240; adding 20% to 220 would wrongly give 264.
                if (other) {
                    const float B = P / (1 + other->power / 100), U = T / (1 + other->torque / 100);
                    hpInput = RoundHalfEven(B + B * own->power / 100);
                    torqueInput = RoundHalfEven(U + U * own->torque / 100);
                } else {
                    hpInput = P + P * own->power / 100;
                    torqueInput = T + T * own->torque / 100;
                }
                break;
            }
            case TuningItem::Kind::PowerKit: {
                // Scales a kit's gain by the installed turbo stage, with 1 when there is none. For
                // the medium kit at 200 hp, no turbo gives 200 + 5% = 210, while stage 1 gives 200
                // + 1.2 * 10 = 212.
                auto byStage = [&](float s1, float s2, float s3) {
                    if (IsSetItem(TuningItem::kTurboStage1)) return s1;
                    if (IsSetItem(TuningItem::kTurboStage2)) return s2;
                    if (IsSetItem(TuningItem::kTurboStage3)) return s3;
                    return 1.f;
                };
                if (n == TuningItem::kPowerKitSmall) {
                    hpInput = RoundHalfEven(P + P * 3 / 100);
                    torqueInput = RoundHalfEven(T + T * 7 / 100);
                } else if (n == TuningItem::kPowerKitMedium) {
                    const float M = byStage(1.2f, 1.3f, 1.4f);
                    hpInput = RoundHalfEven(P + M * P * 5 / 100);
                    torqueInput = RoundHalfEven(T + M * T * 10 / 100);
                } else {
                    const float L = byStage(1.04f, 1.1f, 1.12f);
                    hpInput = RoundHalfEven(P + L * P * 5 / 100);
                    torqueInput = RoundHalfEven(T + L * T * 5 / 100);
                }
                break;
            }
            // These two change no figure of the car; Apply recognises them by item number and
            // stores a flag.
            case TuningItem::Kind::Burble:
            case TuningItem::Kind::TurboShot: break;
        }
    }
    // Fills in the present engine mass for items that do not change it, so the mass step in Apply
    // adds and subtracts the same amount.
    if (EngineMassInput == 0 && d) EngineMassInput = d->EngineMass;
    ShowOnLabels(ComparisonText());
}

// Returns an empty text when the drivetrain or the axles are missing. The current brake figure is
// the string left by the last Label_set, so that method must have run for this car before a
// preview, while the other figures are read live.
std::string setText::ComparisonText() const {
    const Drivetrain* d = drivetrain.get();
    const Axles* a = axles.get();
    if (!d || !a) return "";
    const float fg = a->frontAxle.forwardGripFactor, rg = a->rearAxle.forwardGripFactor;
    const float drag = Drag(V::car.get());
    const std::string& W = white;
    const std::string& E = end_color;
    const std::string& O = orange;
    std::string t;
    t += W + "HP:" + E + O + Shortest(d->maxPower) + "hp " + E + chooseColor(hpInput, d->maxPower);
    t += W + "\nTorque:" + E + O + Shortest(d->maxTorque) + "Nm " + E + chooseColor(torqueInput, d->maxTorque);
    t += W + "\nMaxRPM: " + E + O + Shortest(d->maxRPM) + "   " + E + chooseColor(maxRpmInput, d->maxRPM);
    t += W + " \nFront Grip: " + E + O + Shortest(fg) + E + chooseColor(FGInput, fg);
    t += W + " \nRear Grip: " + E + O + Shortest(rg) + E + chooseColor(RGInput, rg);
    t += W + " \nCd: " + E + O + Shortest(drag) + E + chooseColor(CdInput, drag);
    t += W + " \nDriving Wheel: " + E + O + DriveName(*d) + E;
    t += W + " \nBrake: " + E + O + brake + E + chooseColor(brakeInput, a->frontAxle.brakeFrictionTorque);
    t += W + " \nShift Time: " + E + O + Shortest(d->shiftTime) + "s" + E + chooseColor(shiftTimeInput, d->shiftTime);
    return t;
}

void setText::Apply() {
    // Nothing is waiting: no item previewed since the screen opened, or the last
    // one was applied already (a second press must not apply it again).
    const int i = itemIndex;
    if (i == 0) return;
    Drivetrain* d = drivetrain.get();
    Axles* a = axles.get();
    engine::SceneObject* car = V::car.get();
    if (!d || !a || !car) return;
    const int c = V::carId;
    const bool bought = TuningItem::IsBought(i, c);
    // An item that is already bought can be fitted again whatever the balance. When the money is
    // short the preview is kept, so the buy button works again once there is enough.
    if (!(price <= V::money || bought)) {
        V::NotEnoughMonIndex = 0;
        if (menuControl) menuControl->ShowNotEnoughMoney();
        return;
    }
    using engine::Prefs;
    // In the steps below an input of 0 leaves both the live value and the stored key alone. Power
    // is capped before it is written, so the car and its key agree: a preview of 2100 becomes 2000
    // in both.
    if (hpInput != 0) {
        d->maxPower = std::min(hpInput, kMaxAppliedPower);
        Prefs::SetFloat(CarPrefs::Key(CarPrefs::maxPower, c), d->maxPower);
    }
    if (torqueInput != 0) {
        d->maxTorque = std::min(torqueInput, kMaxAppliedTorque);
        Prefs::SetFloat(CarPrefs::Key(CarPrefs::maxTorque, c), d->maxTorque);
    }
    if (maxPowerRpmInptut != 0) {
        d->maxPowerRPM = maxPowerRpmInptut;
        Prefs::SetFloat(CarPrefs::Key(CarPrefs::maxPowerRpm, c), d->maxPowerRPM);
    }
    if (maxTorqueRPMInput != 0) {
        d->maxTorqueRPM = maxTorqueRPMInput;
        Prefs::SetFloat(CarPrefs::Key(CarPrefs::maxTorqueRPM, c), d->maxTorqueRPM);
    }
    auto* dynamics = car->GetComponent<CarDynamics>();
    if (FGInput != 0) {
        a->frontAxle.forwardGripFactor = FGInput;
        Prefs::SetFloat(CarPrefs::Key(CarPrefs::FforwardGripFactor, c), FGInput);
        PlayerDatas::SetWheelScale(*car, -1, -1);
    }
    if (RGInput != 0) {
        a->rearAxle.forwardGripFactor = RGInput;
        Prefs::SetFloat(CarPrefs::Key(CarPrefs::GforwardGripFactor, c), RGInput);
        PlayerDatas::SetWheel(*car, -1);
    }
    // Runs after both axles have their new grip, so one refresh covers an item that changes front
    // and rear.
    if ((FGInput != 0 || RGInput != 0) && dynamics) dynamics->SetWheelsParams();
    if (EngineMassInput != 0 && rigidbody) {
        // Swaps the engine's share of the car's mass: 1200 kg with a 150 kg engine becomes 1250 kg
        // with a 200 kg one. The old EngineMass is needed here, so it must be overwritten only
        // afterwards.
        rigidbody->SetMass(rigidbody->mass() + EngineMassInput - d->EngineMass);
        d->EngineMass = EngineMassInput;
    }
    // The brake upgrade acts on both axles, as the car assembly reads the stored value.
    if (brakeInput != 0) {
        a->frontAxle.brakeFrictionTorque = a->rearAxle.brakeFrictionTorque = brakeInput;
        Prefs::SetFloat(CarPrefs::Key(CarPrefs::brake, c), brakeInput);
        if (dynamics) dynamics->SetBrakes();
    }
    if (shiftTimeInput != 0) {
        d->shiftTime = shiftTimeInput;
        Prefs::SetFloat(CarPrefs::Key(CarPrefs::shiftTime, c), shiftTimeInput);
    }
    // Only gearbox items fill these two fields. Any drive text other than the two tested means
    // front-wheel drive.
    if (gearsInput != 0 && !TDR.empty()) {
        if (TDR == "TAWD") d->transmission = Drivetrain::Transmissions::AWD;
        else if (TDR == "TRWD") d->transmission = Drivetrain::Transmissions::RWD;
        else d->transmission = Drivetrain::Transmissions::FWD;
    }
    if (i == TuningItem::kBurble) CarPrefs::SetInt(CarPrefs::burble, c, 1);
    if (i == TuningItem::kTurboShot) CarPrefs::SetInt(CarPrefs::turboShot, c, 1);
    // The marks must be set before Label_set runs below, because its TURBO line asks whether a
    // stage is installed.
    SetItem(i);
    d->SetTransmission(d->transmission);
    // The ratio of present to original power, so 240 hp on a car that began with 200 gives 1.2. An
    // original power of 0 falls back to 1 to avoid a division by zero.
    d->externalMultiplier = d->originalMaxPower != 0 ? d->maxPower / d->originalMaxPower : 1.f;
    d->CalcIdleThrottle();
    d->CalcClutchTorque();
    d->CalcValues(1, false);
    Label_set();
    // bought was read before SetItem changed the marks, so a first purchase is charged and a refit
    // is free.
    if (!bought) PlayerDatas::UpdateMoney(-price);
    if (menuControl) menuControl->BuyItem(nullptr);
    // Clearing the preview makes a second press return at the top of this method.
    setAllZero();
    itemIndex = 0;
}

void setText::SetItem(int n) {
    const int c = V::carId;
    // Leaves exactly one item of the range installed: for n = 12 in 11 to 15, item 12 is set and
    // the other four are cleared.
    auto group = [&](int first, int last) {
        for (int k = first; k <= last; ++k) TuningItem::SetInstalled(k, c, k == n);
    };
    // Marks one turbo item, clears the other two and stores the level from 1 to 3. The list is
    // refreshed because other items' buttons can depend on a turbo being fitted.
    auto stage = [&](int level) {
        for (int s = 0; s < 3; ++s) TuningItem::SetInstalled(CarPrefs::kTurboItems[s], c, s + 1 == level);
        CarPrefs::SetInt(CarPrefs::hasTurbo, c, level);
        if (menuControl) menuControl->updateAlliTemes();
    };
    if (n >= 1 && n <= 10) {
        newEngine();
        group(1, 10);
    } else if (n >= 11 && n <= 15) {
        group(11, 15);
    } else if (n >= 18 && n <= 23) {
        group(18, 23);
    } else if (n == TuningItem::kTurboStage1) {
        stage(1);
    } else if (n == TuningItem::kTurboStage2) {
        stage(2);
    } else if (n == TuningItem::kTurboStage3) {
        stage(3);
    } else {
        // Items outside the exclusive groups add their own mark and leave the rest as they are.
        TuningItem::SetInstalled(n, c, true);
    }
}

void setText::newEngine() {
    for (int k : {16, 17, 24, 25, 27, 28}) TuningItem::SetInstalled(k, V::carId, false);
    if (menuControl) menuControl->updateAlliTemes();
}

// Reads everything from the live car, so call it after a change has been written. Without a car,
// drivetrain or axles it returns early, and the old strings and label text stay.
void setText::Label_set() {
    initialize();
    const bool turbo = TuningItem::AnyTurboInstalled(V::carId);
    engine::SceneObject* car = V::car.get();
    Drivetrain* d = drivetrain.get();
    Axles* a = axles.get();
    if (!car || !d || !a) return;
    // The cast drops the fraction, so 265.8 hp shows as 265.
    hp = std::to_string(int(d->maxPower));
    hpRev = Shortest(d->maxPowerRPM);
    torque = std::to_string(int(d->maxTorque));
    torqueRev = Shortest(d->maxTorqueRPM);
    FrontGrip = Shortest(a->frontAxle.forwardGripFactor);
    RearGrip = Shortest(a->rearAxle.forwardGripFactor);
    Cd = Shortest(Drag(car));
    DrivingWheel = DriveName(*d);
    brake = Shortest(a->frontAxle.brakeFrictionTorque);
    shiftTime = Shortest(d->shiftTime);
    const std::string mileageKey = CarPrefs::Key(CarPrefs::mileage, V::carId);
    // The random figure is not stored, so a car without the key can show another mileage at each
    // rebuild.
    const float km = engine::Prefs::HasKey(mileageKey)
                         ? engine::Prefs::GetFloat(mileageKey)
                         : float(engine::Engine::Current().random().Range(kRandomMileageLow, kRandomMileageHigh));
    const std::string mileage = engine::FormatNumber(km, "F1") + " KM";
    const std::string& W = white;
    const std::string& E = end_color;
    const std::string& O = orange;
    std::string t;
    t += O + "HP:" + E + W + hp + "hp(" + hpRev + ") " + E;
    t += O + " \nTorque: " + E + W + torque + "Nm(" + torqueRev + ") " + E;
    t += O + " \nFront Grip: " + E + W + FrontGrip + " " + E;
    t += O + " \nRear Grip: " + E + W + RearGrip + " " + E;
    t += O + " \nCd: " + E + W + Cd + " " + E;
    t += O + " \nDriving Wheel: " + E + W + DrivingWheel + " " + E;
    t += O + " \nBrake: " + E + W + brake + " " + E;
    t += O + " \nShift Time: " + E + W + shiftTime + "s " + E;
    t += O + " \nTURBO: " + E + W + (turbo ? "YES" : "NO") + " " + E;
    t += O + " \nMileage: " + E + W + mileage + " " + E;
    ShowOnLabels(t);
}

// Empty entries in the list are skipped.
void setText::ShowOnLabels(const std::string& text) {
    for (auto& l : Label)
        if (l) l->SetText(text);
}
