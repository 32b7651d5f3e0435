// The driving HUD of the UI root: what it reads of the player's car and when it
// writes each widget.
#include <cmath>
#include <cstdint>
#include <string>

#include "engine/audio/AudioListener.h"
#include "engine/core/DeviceProfile.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/input/Input.h"
#include "engine/input/Permissions.h"
#include "engine/kits/NumberFormat.h"
#include "engine/math/Mathf.h"
#include "engine/prefs/Prefs.h"
#include "engine/render/TextMesh.h"
#include "engine/scene/FieldVisitor.h"
#include "engine/scene/Scenes.h"
#include "engine/ui/Button.h"
#include "engine/ui/Label.h"
#include "engine/ui/Sprite.h"
#include "engine/ui/Panel.h"
#include "engine/ui/ProgressBar.h"
#include "engine/ui/Texture.h"
#include "engine/ui/Toggle.h"
#include "engine/ui/Widget.h"
#include "game/cars/AllCarData.h"
#include "game/cars/CarDatas.h"
#include "game/core/MainController.h"
#include "game/core/MenuLevelParent.h"
#include "game/core/PlayerDatas.h"
#include "game/core/V.h"
#include "game/driving/AxisCarController.h"
#include "game/driving/CarController.h"
#include "game/driving/CarDynamics.h"
#include "game/driving/Drivetrain.h"
#include "game/driving/FuelTank.h"
#include "game/online/MultiPlayerPosControl.h"
#include "game/online/OnlineConnection.h"
#include "game/world/FreeDriveControl.h"

namespace {
using engine::mathf::Lerp;

constexpr float kRpmScale = 8000;   // rpm of a full tachometer
// 3.6 turns metres per second into km/h and 2.23 into mph, while 1.61 turns driven kilometres into
// miles.
constexpr float kKmh = 3.6f, kMph = 2.23f, kKmPerMile = 1.61f;

// The z angle of a needle, keeping its x and y.
void SetNeedle(engine::SceneObject* needle, float z) {
    // A null needle is skipped here, so callers can pass needles that a car or dashboard does not
    // have.
    if (!needle) return;
    const engine::Vec3 e = needle->transform().localEulerAngles();
    needle->transform().SetLocalEulerAngles({e.x, e.y, z});
}

// A direct child of the car by name.
engine::SceneObject* DirectChild(engine::SceneObject& car, const std::string& name) {
    // Looks one level deep and returns the first match; a grandchild with the same name is not
    // found.
    for (engine::Transform* c : car.transform().children())
        if (c->gameObject().name() == name) return &c->gameObject();
    return nullptr;
}

// The car's active input controller, else any it carries.
CarController* ControllerOf(engine::SceneObject& car) {
    // Prefers the controller that CarDynamics points to, because a car can carry more than one.
    // The result may still be null, which UpdateSpeed checks before it reads the assist flags.
    if (auto* dynamics = car.GetComponent<CarDynamics>())
        if (CarController* c = dynamics->carController.get()) return c;
    return car.GetComponent<CarController>();
}
} // namespace

// Hands each field to the visitor under its own spelling, odd ones such as gearOnSHifter included.
// A name and its field must stay paired. Values taken from the car, such as tachoDiff, are not
// visited here because CarHudStep fills them in.
void MenuLevelParent::HudFields(engine::FieldVisitor& f) {
    f("speedo", speedo);
    f("mileageLabel", mileageLabel);
    f("gear", gear);
    f("gearOnSHifter", gearOnSHifter);
    f("panel", panel);
    f("dashTacho", dashTacho);
    f("DashAnalog", DashAnalog);
    f("dashFuel", dashFuel);
    f("InsideCamControllParent", InsideCamControllParent);
    f("fixedCamJoystick", fixedCamJoystick);
    f("allDirectionJoystick", allDirectionJoystick);
    f("driverCamJoystick", driverCamJoystick);
    f("driverCamJoystickUpDown", driverCamJoystickUpDown);
    f("focusToCar", focusToCar);
    f("iconFuelYellow", iconFuelYellow);
    f("plusIcon", plusIcon);
    f("ESPicon", ESPicon);
    f("TSCicon", TSCicon);
    f("ABSicon", ABSicon);
    f("hpSlider", hpSlider);
    f("torqueSlider", torqueSlider);
    f("volumeSlider", volumeSlider);
    f("mph", mph);
    f("kph", kph);
    f("speedoLabel", speedoLabel);
    f("tachoArrow", tachoArrow);
    f("fuelArrow", fuelArrow);
    f("fillOfTacho", fillOfTacho);
    f("tachoKoff", tachoKoff);
    f("tachoOffset", tachoOffset);
    f("tachoFillKoff", tachoFillKoff);
    f("tachoFillOffset", tachoFillOffset);
    f("fuelTankKoff", fuelTankKoff);
    f("fuelTankOffset", fuelTankOffset);
    f("lerpedRpm", lerpedRpm);
    f("ShitModesButton", ShitModesButton);
    f("FreeDriveWayponts", FreeDriveWayponts);
    f("OhterLevelsButtonFailMenu", OhterLevelsButtonFailMenu);
    f("NextLevelButtonFailMenu", NextLevelButtonFailMenu);
    f("carPriceEnterWindow", carPriceEnterWindow);
    f("ObjectsToMoveForIphoneX", ObjectsToMoveForIphoneX);
    f("editIconeExteriorMenu", editIconeExteriorMenu);
    f("editIconeWheelExteriorMenu", editIconeWheelExteriorMenu);
    f("RecordButton", RecordButton);
    f("recordButtonScale", recordButtonScale);
    f("loopCountLabel", loopCountLabel);
    f("exitRaceButton", exitRaceButton);
    f("green", green);
    f("end_color", end_color);
    f("ShowDataUsage", ShowDataUsage);
    f("updateInterval", updateInterval);
}

void MenuLevelParent::HudAwake() {
    timeSoundUp = 25;
    const auto& device = engine::Engine::Current().device();
    // On a platform that is neither of the two, both flags keep the value they had.
    if (device.platform == engine::DeviceProfile::Platform::IOS) {
        V::iOSPlayer = true;
        V::AndroidPlayer = false;
    } else if (device.platform == engine::DeviceProfile::Platform::Android) {
        V::iOSPlayer = false;
        V::AndroidPlayer = true;
    }
    V::RoundEdgeIphone = device.isEditor;
    auto widgetOf = [](const engine::Ref<engine::SceneObject>& obj) {
        return obj ? obj->GetComponent<ui::Widget>() : nullptr;
    };
    if (V::RoundEdgeIphone && engine::SceneManager::activeSceneBuildIndex() == 1) {
        for (auto& obj : ObjectsToMoveForIphoneX)
            if (auto* w = widgetOf(obj)) {
                // The same 60 goes onto both anchors, so the widget shifts sideways and keeps its
                // width. The shift adds up: a second run on the same widget would move it by 120.
                w->leftAnchor.absolute += 60;
                w->rightAnchor.absolute += 60;
            }
        for (auto* w : {widgetOf(editIconeExteriorMenu), widgetOf(editIconeWheelExteriorMenu)})
            if (w) w->leftAnchor.absolute = 160;
    }
    if (RecordButton) {
        recordButtonScale = RecordButton->transform().localScale();
        if (auto* w = widgetOf(RecordButton); w && V::RoundEdgeIphone) {
            w->leftAnchor.absolute = 155;
            w->rightAnchor.absolute = 312;
        }
    }
    if (FreeDriveWayponts) FreeDriveWayponts->SetActive(true);
    // The analog dial's left anchor as the scene placed it, kept for HideClutch.
    if (auto* dial = DashAnalog ? DashAnalog->GetComponent<ui::Widget>() : nullptr) {
        // HideClutch makes the same scene test to choose between these two variables, so change
        // both places together. The cast drops any fraction: an anchor of 40.7 comes back as 40.
        const bool freeDriveScene = engine::SceneManager::activeSceneBuildIndex() == V::FreeDriveIndex;
        (freeDriveScene ? LeftAnchor : LeftAnchorFreeDrive) = int(dial->leftAnchor.absolute);
    }
    // Must follow the save above, since it writes the saved anchor back to the dial.
    HideClutch();
    if (ShitModesButton) ShitModesButton->SetActive(false);
    // Only the car-control code colours the lamp and keep-lane buttons.
    for (auto* sprite : {LeftIndicatorArrowTC.get(), RightIndicatorArrowTC.get(), EmergencyTC.get(), KeepRowButton.get()})
        if (sprite)
            if (auto* button = sprite->GetComponent<ui::Button>()) button->RemoveTweenTarget();
    // One of these two buttons is shown, never both: any HideLevels value other than 1 gives the
    // next-level button.
    if (OhterLevelsButtonFailMenu) OhterLevelsButtonFailMenu->SetActive(V::HideLevels == 1);
    if (NextLevelButtonFailMenu) NextLevelButtonFailMenu->SetActive(V::HideLevels != 1);
    if (adConsent) adConsent->Set(engine::Prefs::GetInt("Consent", 0) == 1, false);
    if (carPriceEnterWindow) carPriceEnterWindow->SetActive(false);
    // Without a saved choice the HUD uses km/h. V::kph is set even when the widgets below are
    // absent, because UpdateSpeed and the mileage text depend on it.
    V::kph = engine::Prefs::GetInt("kph", 1) == 1;
    if (kph && mph && speedoLabel) {
        kph->Set(V::kph, false);
        mph->Set(!V::kph, false);
        speedoLabel->SetText(V::kph ? "km/h" : "mph");
    }
}

void MenuLevelParent::Start() {
    if (loadingLabelMainMenu) loadingLabelMainMenu->gameObject().SetActive(false);
    // First call after one second, then every five. countData returns at once while ShowDataUsage
    // is off.
    InvokeRepeating("countData", 1, 5, [this] { countData(); });
    // Zero point for the sound and panel fades in MainMenuStep.
    startTime = engine::Time::time();
    Invoke("AskPermission1", 0.5f, [this] { AskPermission1(); });
    if (brightButtons) {
        if (engine::Prefs::GetInt("DarkButtons", 0) == 1) SetButtonsDark();
        else SetButtonsWhite();
    }
    if (adConsent) adConsent->gameObject().SetActive(V::consentRemote == 1);
    if (HQ_button && V::iOSPlayer && V::LowRAM && V::isMultiFree) HQ_button->gameObject().SetActive(false);
    // Reads the platform flag that HudAwake sets. Outside iOS the saved volume is ignored and the
    // slider hidden, so the volume starts at full.
    V::volume = V::iOSPlayer ? engine::Prefs::GetFloat("volume", 1) : 1.f;
    if (volumeSlider) {
        volumeSlider->gameObject().SetActive(V::iOSPlayer);
        volumeSlider->Set(V::volume, false);
    }
    // Starting value until countData reads the real rate from the connection.
    sendRateParent = 10;
}

// Puts the dial's left anchor back to the value HudAwake saved for this kind of scene, undoing
// ShowClutch. It relies on that save having been made.
void MenuLevelParent::HideClutch() {
    auto* dial = DashAnalog ? DashAnalog->GetComponent<ui::Widget>() : nullptr;
    if (!dial) return;
    const bool freeDriveScene = engine::SceneManager::activeSceneBuildIndex() == V::FreeDriveIndex;
    dial->leftAnchor.absolute = float(freeDriveScene ? LeftAnchor : LeftAnchorFreeDrive);
}

void MenuLevelParent::ShowClutch() {
    auto* dial = DashAnalog ? DashAnalog->GetComponent<ui::Widget>() : nullptr;
    if (!dial) return;
    const bool freeDriveScene = engine::SceneManager::activeSceneBuildIndex() == V::FreeDriveIndex;
    // Only the left anchor changes, and these are fixed positions rather than offsets, so repeated
    // calls do not move the dial further.
    dial->leftAnchor.absolute = freeDriveScene ? 330.f : 40.f;
}

void MenuLevelParent::Update() {
    DriftSetupKey();
    CarHudStep();
    if (V::isMainMenu) MainMenuStep();
}

// Acts only on the frame in which the key goes down. It changes the current car's components
// directly, and there is no second press that restores the old settings.
void MenuLevelParent::DriftSetupKey() {
    if (!engine::Input::GetKeyDown(engine::KeyCode::I) || !V::car) return;
    if (auto* dynamics = V::car->GetComponent<CarDynamics>()) dynamics->SetWheelsParams();
    if (auto* axis = V::car->GetComponent<AxisCarController>()) {
        axis->ESP = axis->TCS = false;
        axis->steerTime = axis->veloSteerTime = axis->veloSteerReleaseTime = axis->steerReleaseTime = 0.01f;
        axis->steerAssistance = false;
    }
    // Set even if the car lacks one or both of the components above.
    V::driftMode = true;
}

// Replaces all four cached references, with null where the car has no such component, so nothing
// from the previous car lingers in them.
void MenuLevelParent::TakeCar(engine::SceneObject& car) {
    dr = car.GetComponent<Drivetrain>();
    mb = ControllerOf(car);
    mppc = car.GetComponent<MultiPlayerPosControl>();
    auto* datas = car.GetComponent<CarDatas>();
    fuelTank = datas ? datas->fuelTank.get() : nullptr;
}

void MenuLevelParent::OnNewCarEnter(engine::SceneObject& car) { TakeCar(car); }

void MenuLevelParent::CarHudStep() {
    if (!V::car || !dashTacho) return;
    engine::SceneObject& car = *V::car;
    // An empty dr marks a car that is not bound yet. Component lookups and timer setup happen in
    // this block rather than on every frame.
    if (!dr) {
        TakeCar(car);
        auto* datas = car.GetComponent<CarDatas>();
        tachoMeterNeedleOnBoard = datas ? datas->tachoMeterNeedleOnBoard.get() : nullptr;
        speedoMeterNeedleOnBoard = datas ? datas->speedoMeterNeedleOnBoard.get() : nullptr;
        // A direct child named "tacho" or "speedo" takes precedence over the needle listed in
        // CarDatas.
        if (auto* t = DirectChild(car, "tacho")) tachoMeterNeedleOnBoard = t;
        if (auto* s = DirectChild(car, "speedo")) speedoMeterNeedleOnBoard = s;
        // Without CarDatas the scales and text meshes keep their earlier values.
        if (datas) {
            tachoDiff = datas->tachoDiff;
            tachoKoffNeedle = datas->tachoKoff;
            speedoDiff = datas->speedoDiff;
            speedoKoff = datas->speedoKoff;
            textMeshGear = datas->textMeshGear;
            textMeshSpeed = datas->textMeshSpeedo;
        }
        // The old timers go first, so that binding another car does not leave two sets running.
        // UpdateYelloIcon flips icons, and a second timer would upset its blinking.
        CancelInvoke("UpdateSpeed");
        CancelInvoke("UpdateYelloIcon");
        // The speed texts refresh five times a second, while the needles below move every frame.
        InvokeRepeating("UpdateSpeed", 0.5f, 0.2f, [this] { UpdateSpeed(); });
        InvokeRepeating("UpdateYelloIcon", 0.5f, 1.f, [this] { UpdateYelloIcon(); });
    }
    if (!dr) return;
    // A passenger of another player's car sees the rpm its owner sends.
    const bool onlinePassenger = V::isMultiFree && V::isPassenger && mppc;
    // Both sources become a fraction of the full scale: 6000 rpm gives 0.75.
    const float r = (onlinePassenger ? mppc->LerpedRPM : dr->rpm) / kRpmScale;
    // Closes part of the gap each frame to smooth the needle. At 60 frames per second the weight
    // is about 0.33, so going from 0 towards 0.75 the first frame reaches about 0.25.
    lerpedRpm = Lerp(lerpedRpm, r, engine::Time::deltaTime() * 20);
    // Only one of the two dashboards is written: the analog dial when it is visible, otherwise the
    // bar.
    if (DashAnalog && DashAnalog->activeInHierarchy()) {
        SetNeedle(tachoArrow.get(), lerpedRpm * tachoKoff + tachoOffset);
        if (fillOfTacho) {
            fillOfTacho->SetFillAmount(engine::mathf::Clamp01(lerpedRpm * tachoFillKoff + tachoFillOffset));
            const float l = lerpedRpm;
            // The warning colour tests the unsmoothed r, so it appears at 7840 rpm without waiting
            // for the needle. Below that the fill goes from clear white to solid red: at 0.5 it is
            // {1, 0.5, 0.5, 0.5}.
            fillOfTacho->color = r < 0.98f ? engine::Color{1, 1 - l, 1 - l, l} : engine::Color{1, 0.4f, 0.22f, 1};
        }
    } else {
        dashTacho->Set(lerpedRpm, false);
    }
    // The needles inside the car move whichever dashboard is shown. At a smoothed 4000 rpm the
    // tachometer turns 100 times tachoKoffNeedle away from tachoDiff.
    SetNeedle(tachoMeterNeedleOnBoard.get(), tachoDiff + lerpedRpm * tachoKoffNeedle * 200);
    // At standstill the needle rests at 63.74 * speedoKoff + speedoDiff, not at speedoDiff alone.
    SetNeedle(speedoMeterNeedleOnBoard.get(), (dr->velo * 3.6f * 0.707f + 63.74f) * speedoKoff + speedoDiff);
}

void MenuLevelParent::MainMenuStep() {
    const float now = engine::Time::time();
    if (!V::TurnOn) {
        // The weight grows with time and is applied to the current volume, so the fade speeds up:
        // 2.5 seconds after Start each frame closes a tenth of the remaining gap. The panel uses
        // half that weight.
        engine::AudioListener::SetVolume(Lerp(engine::AudioListener::volume(), V::volume, (now - startTime) / timeSoundUp));
        if (panel) panel->SetAlpha(Lerp(panel->alpha(), 1, (now - startTime) / (2 * timeSoundUp)));
    }
    if (V::MenuIndex == 4) {
        if (hpSlider) hpSlider->Set(Lerp(hpSlider->value(), AllCarData::hp / 1115, now - startTime), false);
        if (torqueSlider)
            torqueSlider->Set(Lerp(torqueSlider->value(), AllCarData::torque / 1600, now - startTime), false);
    }
}

std::string MenuLevelParent::FormatMileage(float m) {
    int i = int(m);
    const float f = m - float(i);
    // One decimal would round such a fraction up to "1.0", whose leading digit is cut off below,
    // so the carry is added here. 12.97 becomes "0013.0", and 12.34 becomes "0012.3".
    if (f > 0.95f) i += 1;
    return engine::FormatNumber(i, "D4") + engine::FormatNumber(f, "F1").substr(1);
}

void MenuLevelParent::UpdateSpeed() {
    if (V::OutOfCar || !dr) return;
    // A passenger in a copy of another player's car sees the speed its owner sends.
    const bool remoteCar = V::isPassenger && dr->onLineCar && mppc;
    // The absolute value keeps the reading positive in reverse.
    const float v = std::fabs(remoteCar ? mppc->velocity : dr->wheelTireVelo);
    // The cast cuts off the fraction: 20 m/s shows as 72 km/h or 44 mph.
    const int shown = int(V::kph ? v * kKmh : v * kMph);
    const float km = dr->distanceTravelled;
    // Rewards count kilometres even when the label shows miles. A passenger is left out, so riding
    // along earns nothing.
    if (!V::isPassenger) CheckMileageReward(int(km));
    if (speedo) speedo->SetText(std::to_string(shown));
    if (mileageLabel) mileageLabel->SetText(FormatMileage(V::kph ? km : km / kKmPerMile));
    if (!V::isPassenger) {
        if (textMeshSpeed) textMeshSpeed->text = std::to_string(shown);
        // Gears are counted from neutral: with neutral at 1, gear 0 shows "R", 1 shows "H" and 2
        // shows "1".
        if (textMeshGear)
            textMeshGear->text = dr->gear < dr->neutral    ? "R"
                                 : dr->gear == dr->neutral ? "H"
                                                           : std::to_string(dr->gear - dr->neutral);
    }
    if (fuelTank) {
        if (dashFuel) {
            dashFuel->Set(fuelTank->currentFuel() / fuelTank->tankCapacity(), false);
            // The needle follows the bar's value, so it moves only when dashFuel exists.
            SetNeedle(fuelArrow.get(), dashFuel->value() * fuelTankKoff + fuelTankOffset);
        }
    } else if (V::isFreeDriveMode && V::car) {
        // The tank may be missing when the car is bound, so free drive looks again on each tick.
        // The gauge then follows from the next tick.
        if (auto* datas = V::car->GetComponent<CarDatas>()) fuelTank = datas->fuelTank;
    }
    // A missing ESPicon stops the updates of the ABS and TCS icons too.
    if (V::isPassenger || !ESPicon || !mb) return;
    auto setIcon = [](const engine::Ref<ui::Texture>& icon, bool on) {
        // Touches the icon only when its state changes, not on each of the five ticks a second.
        if (icon && icon->enabled() != on) icon->SetEnabled(on);
    };
    setIcon(ESPicon, mb->ESPTriggered);
    setIcon(ABSicon, mb->ABSTriggered);
    setIcon(TSCicon, mb->TCSTriggered);
}

void MenuLevelParent::UpdateYelloIcon() {
    if (fuelTank && !V::isPassenger && !V::OutOfCar && iconFuelYellow) {
        // Below 10 the icon flips once per timer tick, one second on and one second off. From 10
        // upwards it is forced off, so refuelling cannot leave it lit.
        if (fuelTank->currentFuel() < 10)
            iconFuelYellow->SetActive(!iconFuelYellow->activeSelf());
        else
            iconFuelYellow->SetActive(false);
    }
    // An empty tank offers the way to a pump.
    if (fuelTank && !V::isPassenger && !V::OutOfCar && fuelTank->currentFuel() < 0.01f &&
        !(ActionButton && ActionButton->activeSelf()))
        if (auto* freeDrive = V::freeDriveControl.get()) freeDrive->ShowActionButton(7, "Get Fuel!");
    // Uses the same timer, so the plus blinks only after CarHudStep has bound a car.
    if (justPlayerConnected && plusIcon) plusIcon->SetActive(!plusIcon->activeSelf());
}

void MenuLevelParent::CheckMileageReward(int km) {
    // Zero is excluded because it divides evenly by 1000 and would pay out on a new car.
    if (km == 0 || !V::isFreeDriveMode || !V::car || V::car.get() != V::FirstCarMultiPlayer.get()) return;
    int reward;
    std::string text;
    // Tested before 100, since every multiple of 1000 is also one of 100. So 2000 km pays 100000,
    // 300 km pays 10000 and 250 km pays nothing.
    if (km % 1000 == 0) {
        reward = 100000;
        text = std::to_string(km) + " km mileage reward!\n+100 000!";
    } else if (km % 100 == 0) {
        reward = 10000;
        text = std::to_string(km) + " km mileage reward!\n+10 000!";
    } else {
        return;
    }
    auto* datas = V::car->GetComponent<CarDatas>();
    const std::string key =
        "car" + std::to_string(datas ? datas->CarId : V::carId) + "MileageReward" + std::to_string(km);
    // The whole-kilometre value stays the same over many ticks, so this flag is what limits the
    // reward to one payment. The key holds car and distance, so each car id earns its own.
    if (engine::Prefs::GetInt(key, 0) == 1) return;
    engine::Prefs::SetInt(key, 1);
    if (V::mainController) V::mainController->SetMessage(text, 4);
    // Paid even when there is no mainController to show the message.
    PlayerDatas::UpdateMoney(float(reward));
}

// The flag selects the dashboard rather than hiding it: true shows the tachometer bar, false the
// analog dial. CarHudStep then writes to the visible one.
void MenuLevelParent::ShowDashBoard() {
    if (dashTacho) dashTacho->gameObject().SetActive(V::HideDashBoard);
    if (DashAnalog) DashAnalog->SetActive(!V::HideDashBoard);
}

// Leaves V::HideDashBoard alone, so ShowDashBoard can bring the same dashboard back.
void MenuLevelParent::HideDashBoard() {
    if (dashTacho) dashTacho->gameObject().SetActive(false);
    if (DashAnalog) DashAnalog->SetActive(false);
}

void MenuLevelParent::blinkPlus() {
    justPlayerConnected = true;
    // Restarts the four seconds: a second call at 3 seconds moves the stop to 7.
    CancelInvoke("stopBlinkPlus");
    Invoke("stopBlinkPlus", 4, [this] { stopBlinkPlus(); });
}

void MenuLevelParent::stopBlinkPlus() {
    justPlayerConnected = false;
    // Blinking may end on a lit frame, so the icon is switched off explicitly.
    if (plusIcon) plusIcon->SetActive(false);
}

void MenuLevelParent::SetCurrentLoopLabel(int currentLoop, int overallLoop) {
    if (!loopCountLabel) return;
    // Hidden when no laps are set or the count has passed the total: 5 of 5 still shows, 6 of 5
    // does not.
    if (overallLoop == 0 || overallLoop < currentLoop) {
        loopCountLabel->gameObject().SetActive(false);
        return;
    }
    loopCountLabel->gameObject().SetActive(true);
    loopCountLabel->SetText(green + "[u]" + std::to_string(currentLoop) + end_color + "[/u]/" +
                            std::to_string(overallLoop));
}

void MenuLevelParent::AskPermission1() {
    using engine::Permissions;
    // The storage request is made at most once per install, whatever the answer.
    if (engine::Prefs::GetInt("ExternalStorageWrite", 0) == 0 &&
        !Permissions::HasUserAuthorizedPermission(Permissions::ExternalStorageWrite)) {
        Permissions::Request(Permissions::ExternalStorageWrite);
        // Stored as soon as the request is made, without waiting for the answer, so a refusal does
        // not bring the question back.
        engine::Prefs::SetInt("ExternalStorageWrite", 1);
    }
    // Voice chat needs the microphone: asked at every online free-drive start until granted.
    if (V::isMultiFree && !Permissions::HasUserAuthorizedPermission(Permissions::Microphone))
        Permissions::Request(Permissions::Microphone);
}

void MenuLevelParent::countData() {
    if (!ShowDataUsage) return;
    const auto& online = engine::Engine::Current().system<OnlineConnection>();
    sendRateParent = online.SendRate();
    const uint64_t sent = online.BytesSent();
    // Logs the bytes sent since the previous report. Signed types let a counter that has started
    // again give a negative number instead of a huge one.
    engine::Log::Info("data sent: ", static_cast<long long>(sent) - static_cast<long long>(lastSendData),
                      " bytes (send rate ", sendRateParent, ")");
    lastSendData = float(sent);
}
