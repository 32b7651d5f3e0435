/*
 * Applies remote calls to the car they concern: its lamps, damage and towing. SendValueStr sorts
 * them by code, and lamp texts go through CarLightsPayload::Decode to SetHeadAndIndicator. That
 * method stores the applied state on LightController, where HornReceived reads it back.
 */
#include "game/online/MultiPlayerPosControl.h"

#include "engine/core/ComponentRegistry.h"
#include "engine/core/Log.h"
#include "engine/scene/FieldVisitor.h"
#include "game/cars/CarDatas.h"
#include "game/core/V.h"
#include "game/driving/LightController.h"
#include "game/driving/PoliceLightControl.h"
#include "game/online/CarLightsPayload.h"

ENGINE_REGISTER_COMPONENT(MultiPlayerPosControl);

namespace {
constexpr int kHeadlightsWithHorn = 3;  // headlight state: far lights while the horn sounds
} // namespace

void MultiPlayerPosControl::Fields(engine::FieldVisitor& f) {
    f("viewID", viewID);
    f("isOnlineCar", isOnlineCar);
    f("KeepKinimatic", KeepKinimatic);
}

void MultiPlayerPosControl::SendValueStr(MessageCode code, const std::string& b, const std::string& name) {
    if (V::isMainMenu) return;
    // Tow codes leave before the view id checks below, because attach and detach name both cars by
    // id and may concern neither this one; ReceiveTow compares ids for the codes that need it.
    if (code == MessageCode::TowRequest || code == MessageCode::TowAttach || code == MessageCode::TowDetach ||
        code == MessageCode::TowSpacer) {
        ReceiveTow(code, b, name);
        return;
    }
    if (code == MessageCode::CarDamaged) {
        // Another player's car damaged ("1") or repaired: its copy here shows the same.
        if (b != std::to_string(viewID)) return;
        if (auto* datas = GetComponent<CarDatas>()) datas->DamageCar(name == "1");
        return;
    }
    if (code != MessageCode::CarLights) return;
    // `b` holds the target's view id in decimal, so a call for another car changes nothing here.
    if (b != std::to_string(viewID)) return;
    const auto state = CarLightsPayload::Decode(name);
    if (!state) {
        engine::Log::Info("MultiPlayerPosControl: lamp state \"", name, "\" is not two digits; the lamps stay as they are");
        return;
    }
    SetHeadAndIndicator(state->indicators, state->headlights, false);
}

bool MultiPlayerPosControl::HornReceived() const {
    const auto* lights = GetComponent<LightController>();
    return lights && lights->HState == kHeadlightsWithHorn;
}

void MultiPlayerPosControl::SetHeadAndIndicator(int iState, int HState, bool forceSet) {
    auto* lights = GetComponent<LightController>();
    if (!lights) return;
    // Indicators and headlights are compared separately, so a change in one does not switch the
    // other again. With a left indicator on and headlights off, "11" only turns on the near
    // lights.
    if (iState != lights->iState || forceSet) {
        switch (iState) {
        case 0: lights->TurnOffAllIndicators(); break;
        case 1: lights->TurnOnLeftIndicators(); break;
        case 2: lights->TurnOnRightIndicators(); break;
        case 3: lights->EmergencyLightsOn(); break;
        default: break;
        }
        lights->iState = iState;
    }
    if (HState != lights->HState || forceSet) {
        switch (HState) {
        case 0: lights->turnOffHeadLights(); break;
        case 1: lights->turnOnNearLights(); break;
        case 2:
        // States 2 and 3 light the same lamps; the horn is told apart only by the HState stored
        // below.
        case 3: lights->turnOnFarLights(); break;
        case 4:
        case 5:
            // The light bar on (4) or off (5), for a car that has one.
            if (auto* datas = GetComponent<CarDatas>(); datas && datas->policeLights)
                datas->policeLights->TurnOnOffLights(HState == 4);
            break;
        default: break;
        }
        // Light bar codes replace the stored headlight state too, so a 1 arriving after 4 counts
        // as a change and turns the near lights on again.
        lights->HState = HState;
    }
}
