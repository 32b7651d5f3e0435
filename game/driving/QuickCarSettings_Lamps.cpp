// The lamp, horn, siren and keep-lane buttons of the quick-settings panel, and
// the lamp state sent to the other players of an online room.
#include "engine/core/SceneObject.h"
#include "game/cars/CarDatas.h"
#include "game/core/MainController.h"
#include "game/core/V.h"
#include "game/driving/LightController.h"
#include "game/driving/QuickCarSettings.h"
#include "game/online/CarLightsPayload.h"
#include "game/online/MultiPlayer.h"
#include "game/online/MultiPlayerPosControl.h"

void QuickCarSettings::ResetAllTC() { NotBuiltYet("the HUD's indicator arrows"); }

void QuickCarSettings::ShowHeadLampIcon(const char* which) {
    NotBuiltYet(std::string("the HUD's headlight icon (") + which + ")");
}

void QuickCarSettings::LeftIndicatorOn() {
    ResetAllTC();
    LightController* lights = CarLights();
    if (!lights) return;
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
    SendStateOther();
}

void QuickCarSettings::TurnOnEmergency() {
    ResetAllTC();
    LightController* lights = CarLights();
    if (!lights) return;
    if (lights->iState == 3) lights->TurnOffAllIndicators();
    else lights->EmergencyLightsOn();
    SendStateOther();
}

void QuickCarSettings::TurnOnLights() {
    LightController* lights = CarLights();
    if (!lights) return;
    if (lights->HState == 0) {
        lights->HState = 1;
        lights->turnOnNearLights();
        ShowHeadLampIcon("near");
    } else if (lights->HState == 1) {
        lights->HState = 2;
        lights->turnOnFarLights();
        ShowHeadLampIcon("far");
    } else {
        lights->HState = 0;
        lights->turnOffHeadLights();
        ShowHeadLampIcon("none");
    }
    SendStateOther();
}

void QuickCarSettings::FlashHeadLights() {
    LightController* lights = CarLights();
    if (!lights) return;
    ShowHeadLampIcon("far");
    lights->turnOnFarLights();
    oldHState = lights->HState;
    lights->HState = 3;
    SendStateOther();
}

void QuickCarSettings::onFlashReleased() {
    LightController* lights = CarLights();
    if (!lights) return;
    switch (oldHState) {
    case 1:
        lights->HState = 1;
        lights->turnOnNearLights();
        ShowHeadLampIcon("near");
        break;
    case 0:
        lights->HState = 0;
        lights->turnOffHeadLights();
        ShowHeadLampIcon("none");
        break;
    case 2:
        lights->HState = 2;
        lights->turnOnFarLights();
        ShowHeadLampIcon("far");
        break;
    default:
        if (lights->HState == 3) {
            lights->HState = 0;
            lights->turnOffHeadLights();
            ShowHeadLampIcon("none");
        }
        break;
    }
    SendStateOther();
}

void QuickCarSettings::TurnOnSiren() {
    if (!V::car) return;
    auto* cd = V::car->GetComponent<CarDatas>();
    if (!cd || !cd->PoliceCar) return;
    NotBuiltYet("PoliceLightControl::TurnOnOffLights");
}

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
    if (V::KeepRow) NotBuiltYet("CarDatas::SetClosestRow");
    else KeepLaneColor({1, 1, 1, 1});
}

void QuickCarSettings::KeepLaneColor(const engine::Color& c) { NotBuiltYet("the HUD's keep-lane button"); }

void QuickCarSettings::DisableKeepLane() {
    if (V::car && V::mainController) V::mainController->SetMessage("Keep Lane Assistant Disabled", 3);
    V::KeepRow = false;
    KeepLaneColor({1, 1, 1, 1});
}
