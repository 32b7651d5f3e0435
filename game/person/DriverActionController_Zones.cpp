// The trigger zones the player's person walks into: the same names the car's
// trigger handling knows, translated into the level's and the free-drive world's calls.
#include <string>

#include "engine/core/Engine.h"
#include "engine/physics/Collider.h"
#include "engine/scene/Scene.h"
#include "engine/scene/Scenes.h"
#include "game/core/CarCamerasController.h"
#include "game/core/MainController.h"
#include "game/core/PlayerDatas.h"
#include "game/core/V.h"
#include "game/levels/LevelScript.h"
#include "game/person/DriverActionController.h"
#include "game/world/FreeDriveControl.h"
#include "game/world/LevelSceneControl.h"
#include "game/world/ProfitControl.h"
#include "game/world/SceneControl.h"
#include "game/world/TallPerson.h"

namespace {

// Asks which scene is loaded, not which mode is on; EnterZone uses this for the world's edge but
// routes zone names by V::isFreeDriveMode.
bool InFreeDriveScene() { return engine::Engine::Current().scenes().activeScene().buildIndex() == V::FreeDriveIndex; }

// Building and lights are guarded separately, so a level script without a building still gets its
// parking lights switched.
void ShowParkingBuilding(bool show) {
    if (V::levelScript && V::levelScript->ParkingBuilding) V::levelScript->ParkingBuilding->SetActive(show);
    if (V::levelSceneControl) V::levelSceneControl->SetLightsParking(show);
}

} // namespace

void DriverActionController::OnTriggerEnter(engine::Collider& other) {
    if (!V::OutOfCar) return;
    if (V::CurrentLevel && V::CurrentLevel->id == V::NotParkingSceneID) return;
    V::isShowNewMessage = true;
    // Every person carries this behaviour, so without the identity test another person's contact
    // would start the player's loads, messages and buttons.
    if (V::driverPerson.get() != &gameObject()) return;
    EnterZone(other.gameObject());
}

void DriverActionController::EnterZone(engine::SceneObject& zone) {
    // The edge is recognised by tag and does not end the method: the same zone's name is still
    // matched below.
    if (zone.tag() == "restrict") {
        if (InFreeDriveScene()) {
            if (V::freeDriveControl) V::freeDriveControl->ToRoad();
            if (V::mainController) V::mainController->SetMessage("This World ends here...", 5);
        } else {
            // Raised before the restart so that the flag is already set while StartLevel runs.
            V::isRestriced = true;
            if (V::levelScript) V::levelScript->StartLevel();
        }
    }
    if (!V::isFreeDriveMode) {
        EnterLevelZone(zone);
        return;
    }
    EnterFreeDriveZone(zone);
    // Reached for free-drive zones of any name, after the zone's own action, even when no branch
    // matched.
    PlayerDatas::TriggerCheckName(zone.name());
}

// Entering shows the parking building at any time, but "outside parking" hides it only once the
// level has started.
void DriverActionController::EnterLevelZone(engine::SceneObject& zone) {
    const std::string& name = zone.name();
    if (name == "inside parking") ShowParkingBuilding(true);
    else if (name == "outside parking" && V::LevelStarted) ShowParkingBuilding(false);
    else if (name == "show other" || name == "hide other")
        if (V::levelScript && V::levelScript->OtherSceneBuildings)
            V::levelScript->OtherSceneBuildings->SetActive(name == "show other");
}

// The first match wins. The SceneSettings tag is tested after the Load names and before the rest,
// so a tagged zone can bear any other name, which is handed on as the setting.
void DriverActionController::EnterFreeDriveZone(engine::SceneObject& zone) {
    const std::string& name = zone.name();
    SceneControl* sc = V::sceneControl.get();
    FreeDriveControl* fdc = V::freeDriveControl.get();
    if (name == "LoadDesert") {
        if (sc) sc->LoadDesert(false);
    } else if (name == "LoadMainCity") {
        if (sc) sc->LoadMainCity(false);
    } else if (name == "LoadMountain") {
        if (sc) sc->LoadMountain(false);
    } else if (name == "race track") {
        if (sc) sc->LoadRaceTrack(false);
    } else if (name == "LoadIsland") {
        if (sc) sc->LoadIsland(false);
    } else if (name == "LoadRoad2") {
        if (sc) sc->LoadRoad2(false);
    } else if (zone.tag() == "SceneSettings") {
        if (sc) sc->onSceneSettingEnter(name);
    } else if (name == "BuyHome") {
        if (fdc) fdc->ShowActionButton(FreeDriveControl::kBuyHome, "Buy Home!\n$" + std::to_string(V::homePrice));
    } else if (name.size() == 20 && name.compare(0, 19, "BuyFastFoodBuilding") == 0) {
        // The name is 19 fixed characters and one last digit: "BuyFastFoodBuilding3" asks for the
        // code of business 3. A negative code shows no button.
        const int code = FreeDriveControl::BusinessCode(name.back() - '0');
        if (fdc && code >= 0)
            fdc->ShowActionButton(code, "Buy&Get Profit!\n$" + std::to_string(int(V::FastFoodBuildingPrice)));
    } else if (name == "ColProfit") {
        if (ProfitControl* business = ProfitControl::Of(zone)) business->OnMoneyCollect();
    } else if (name == "inTunnel") {
        if (fdc) fdc->inTunnel();
    } else if (name == "outTunnel") {
        if (fdc) fdc->outTunnel();
    } else if (name == "TollP") {
        EnterTollBooth(zone);
    } else if (name == "onParking") {
        if (sc) sc->ShowHideCityParts(false);
    }
}

// The booth and V::tallPerson are set as a pair, and ExitZone clears both. Message and camera
// change come only when no booth was held before.
void DriverActionController::EnterTollBooth(engine::SceneObject& zone) {
    auto* booth = zone.GetComponent<TallPerson>();
    if (!booth) return;
    booth->person = &gameObject();
    if (!V::tallPerson) {
        if (V::mainController) V::mainController->SetMessage("You are working", 2);
        // Camera index 1 is left as it is; any other index is set to 0 and the camera switched to
        // this person.
        if (V::personCamIndex != 1) {
            V::personCamIndex = 0;
            if (V::mainController)
                if (auto* cams = V::mainController->GetComponent<CarCamerasController>())
                    cams->SetCamera(0, &transform(), true);
        }
    }
    V::tallPerson = booth;
}

// Unlike entering, leaving does not ask for V::OutOfCar, so a button, booth or hidden city part is
// still undone after that flag has dropped.
void DriverActionController::OnTriggerExit(engine::Collider& other) {
    if (V::driverPerson.get() != &gameObject()) return;
    ExitZone(other.gameObject());
}

void DriverActionController::ExitZone(engine::SceneObject& zone) {
    const std::string& name = zone.name();
    if (!InFreeDriveScene()) return;
    if (name == "BuyHome") {
        if (V::freeDriveControl) V::freeDriveControl->HideActionButton();
    } else if (name == "TollP") {
        auto* booth = zone.GetComponent<TallPerson>();
        // Only the person the booth has recorded may release it; anyone else's exit leaves the
        // booth and V::tallPerson alone.
        if (booth && booth->person.get() == &gameObject()) {
            booth->person = nullptr;
            V::tallPerson = nullptr;
        }
    } else if (name == "onParking") {
        if (V::sceneControl) V::sceneControl->ShowHideCityParts(true);
    }
}
