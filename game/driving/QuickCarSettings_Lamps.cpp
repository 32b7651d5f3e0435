// The lamp, horn, siren and keep-lane buttons of the quick-settings panel, and
// the lamp state sent to the other players of an online room.
#include "engine/core/Log.h"
#include "engine/core/SceneObject.h"
#include "game/cars/CarDatas.h"
#include "engine/ui/EventDelegate.h"
#include "engine/ui/Sprite.h"
#include "game/core/MainController.h"
#include "game/core/MenuLevelParent.h"
#include "game/core/V.h"
#include "game/driving/LightController.h"
#include "game/driving/PoliceLightControl.h"
#include "game/driving/QuickCarSettings.h"
#include "game/online/CarLightsPayload.h"
#include "game/online/MultiPlayer.h"
#include "game/online/MultiPlayerPosControl.h"

UI_REGISTER_METHOD(QuickCarSettings, LeftIndicatorOn);
UI_REGISTER_METHOD(QuickCarSettings, RightIndicatorOn);
UI_REGISTER_METHOD(QuickCarSettings, TurnOnEmergency);
UI_REGISTER_METHOD(QuickCarSettings, TurnOnLights);
UI_REGISTER_METHOD(QuickCarSettings, FlashHeadLights);
UI_REGISTER_METHOD(QuickCarSettings, onFlashReleased);
UI_REGISTER_METHOD(QuickCarSettings, TurnOnSiren);
UI_REGISTER_METHOD(QuickCarSettings, KeepRow);

// Sets the two arrows and the emergency symbol back to white. It needs no car, and an absent
// picture is skipped.
void QuickCarSettings::ResetAllTC() {
    MenuLevelParent* hud = V::menuLelveParent.get();
    if (!hud) return;
    for (auto* arrow : {hud->LeftIndicatorArrowTC.get(), hud->RightIndicatorArrowTC.get(), hud->EmergencyTC.get()})
        if (arrow) arrow->color = {1, 1, 1, 1};
}

// The caller names a string member of the HUD, so the HUD is looked up and tested for null here
// alone.
void QuickCarSettings::ShowHeadLampIcon(const std::string MenuLevelParent::*picture) {
    MenuLevelParent* hud = V::menuLelveParent.get();
    if (hud && hud->HeadLampIconUI) hud->HeadLampIconUI->spriteName = hud->*picture;
}

void QuickCarSettings::LeftIndicatorOn() {
    ResetAllTC();
    LightController* lights = CarLights();
    if (!lights) return;
    // iState is 1 for left, 2 for right and 3 for emergency. Pressing the active one turns it off;
    // pressing left while right is on goes straight to left. The value is not written here, so the
    // LightController calls have to keep it.
    if (lights->iState == 1) lights->TurnOffAllIndicators();
    else lights->TurnOnLeftIndicators();
    SendStateOther();
}

void QuickCarSettings::RightIndicatorOn() {
    ResetAllTC();
    LightController* lights = CarLights();
    if (!lights) return;
    if (lights->iState == 2) lights->TurnOffAllIndicators();
    else lights->TurnOnRightIndicators();
    // Sent after the change, because SendStateOther reads iState at the moment of the call.
    SendStateOther();
}

void QuickCarSettings::TurnOnEmergency() {
    ResetAllTC();
    LightController* lights = CarLights();
    if (!lights) return;
    // Pressing this during a left or right signal switches to emergency, not to off.
    if (lights->iState == 3) lights->TurnOffAllIndicators();
    else lights->EmergencyLightsOn();
    SendStateOther();
}

void QuickCarSettings::TurnOnLights() {
    LightController* lights = CarLights();
    if (!lights) return;
    // Each press moves one step: 0 off, 1 near, 2 far, then 0 again. Other values, such as 3 from
    // a flash or 4 and 5 from the siren button, take the last branch and end at 0.
    if (lights->HState == 0) {
        lights->HState = 1;
        lights->turnOnNearLights();
        ShowHeadLampIcon(&MenuLevelParent::nearHeadLampTexture);
    } else if (lights->HState == 1) {
        lights->HState = 2;
        lights->turnOnFarLights();
        ShowHeadLampIcon(&MenuLevelParent::farHeadLampTexture);
    } else {
        lights->HState = 0;
        lights->turnOffHeadLights();
        ShowHeadLampIcon(&MenuLevelParent::noHeadLightTexture);
    }
    SendStateOther();
}

void QuickCarSettings::FlashHeadLights() {
    LightController* lights = CarLights();
    if (!lights) return;
    ShowHeadLampIcon(&MenuLevelParent::farHeadLampTexture);
    lights->turnOnFarLights();
    // Saved before HState becomes 3, so that the release can go back. From near lamps, 1 is saved,
    // 3 is sent, and onFlashReleased restores and sends 1.
    oldHState = lights->HState;
    lights->HState = 3;
    SendStateOther();
}

void QuickCarSettings::onFlashReleased() {
    LightController* lights = CarLights();
    if (!lights) return;
    // Restores the lamps, HState and icon together, since none of the three follows from the
    // others here.
    switch (oldHState) {
    case 1:
        lights->HState = 1;
        lights->turnOnNearLights();
        ShowHeadLampIcon(&MenuLevelParent::nearHeadLampTexture);
        break;
    case 0:
        lights->HState = 0;
        lights->turnOffHeadLights();
        ShowHeadLampIcon(&MenuLevelParent::noHeadLightTexture);
        break;
    case 2:
        lights->HState = 2;
        lights->turnOnFarLights();
        ShowHeadLampIcon(&MenuLevelParent::farHeadLampTexture);
        break;
    // The saved value was itself 3 or more, as after a second flash without a release or after the
    // siren button. The lamps go off only if the flash is still on; a newer state is left alone.
    default:
        if (lights->HState == 3) {
            lights->HState = 0;
            lights->turnOffHeadLights();
            ShowHeadLampIcon(&MenuLevelParent::noHeadLightTexture);
        }
        break;
    }
    SendStateOther();
}

void QuickCarSettings::TurnOnSiren() {
    if (!V::car) return;
    auto* cd = V::car->GetComponent<CarDatas>();
    if (!cd || !cd->PoliceCar || !cd->policeLights) return;
    cd->policeLights->TurnOnOffLights(!cd->policeLights->Blink);
    // Read back after the switch, so HState and the button colour follow what the light bar really
    // did.
    const bool on = cd->policeLights->Blink;
    // HState also carries the siren to the other players, 4 for on and 5 for off, and so replaces
    // the headlight value held there.
    if (LightController* lights = CarLights()) lights->HState = on ? 4 : 5;
    MenuLevelParent* hud = V::menuLelveParent.get();
    if (hud && hud->sirenButton) hud->sirenButton->color = on ? engine::Color{1, 0, 0, 1} : engine::Color{1, 1, 1, 1};
    SendStateOther();
}

// Sends the indicator and headlight states together under the car's viewID. Outside online free
// drive, or when the car lacks lights or a network component, it quietly does nothing, so the
// handlers call it without checking.
void QuickCarSettings::SendStateOther() {
    if (!V::isMultiFree || !V::car) return;
    LightController* lights = CarLights();
    auto* network = V::car->GetComponent<MultiPlayerPosControl>();
    if (!lights || !network || !V::multiPlayer) return;
    V::multiPlayer->sendValueStr(MessageCode::CarLights, std::to_string(network->viewID),
                                 CarLightsPayload::Encode(lights->iState, lights->HState));
}

void QuickCarSettings::KeepRow() {
    if (!V::car) return;
    V::KeepRow = !V::KeepRow;
    if (!V::KeepRow) {
        KeepLaneColor({1, 1, 1, 1});
        return;
    }
    auto* datas = V::car->GetComponent<CarDatas>();
    // The assistant stays on only if a closest row is found; otherwise the flag set above is taken
    // back below, along with a message.
    if (datas && datas->SetClosestRow()) {
        KeepLaneColor({0, 1, 0, 1});
        return;
    }
    if (V::mainController) V::mainController->SetMessage("Keep Lane Assistant Unavailable", 3);
    engine::Log::Info("show unavailable message");
    KeepLaneColor({1, 1, 1, 1});
    V::KeepRow = false;
}

void QuickCarSettings::KeepLaneColor(const engine::Color& c) {
    if (V::menuLelveParent && V::menuLelveParent->KeepRowButton) V::menuLelveParent->KeepRowButton->color = c;
}

void QuickCarSettings::DisableKeepLane() {
    // The message needs a car, but the flag and the button are reset regardless, so nothing stays
    // on after the car is gone.
    if (V::car && V::mainController) V::mainController->SetMessage("Keep Lane Assistant Disabled", 3);
    V::KeepRow = false;
    KeepLaneColor({1, 1, 1, 1});
}
