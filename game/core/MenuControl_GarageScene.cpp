// The garage of the main menu, loaded additively on first use and afterwards only
// shown, and the police window of the free-drive screen.
#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/SceneObject.h"
#include "engine/physics/Rigidbody.h"
#include "engine/prefs/Prefs.h"
#include "engine/render/RenderSettings.h"
#include "engine/scene/Scene.h"
#include "engine/scene/Scenes.h"
#include "game/cars/CarDatas.h"
#include "game/cars/SetCar.h"
#include "game/core/CarCameras.h"
#include "game/core/MainController.h"
#include "game/core/MenuControl.h"
#include "game/core/MenuLevelParent.h"
#include "game/core/V.h"
#include "game/world/TrafficCarControl.h"

// While the garage is not showing there are three cases: a garage already loaded is set up at
// once, a load under way is left alone, and otherwise an additive load starts, whose end reaches
// setGarageAfterLoad through OnGarageLoaded. On first use the garage is therefore not ready when
// this returns.
void MenuControl::ShowOnlyGarage() {
    MainController* mc = V::mainController.get();
    const bool shown = mc && mc->GarageScene && mc->GarageScene->activeSelf();
    if (!shown) {
        if (garage) {
            setGarageAfterLoad();
        } else if (garageLoading) {
            // The part is on its way; its arrival sets the garage up once.
            engine::Log::Info("MenuControl: the garage part is still loading; a second load is refused");
        } else {
            auto& scenes = engine::Engine::Current().scenes();
            if (!scenes.FindBuildEntry(kGarageScene)) {
                engine::Log::Error("MenuControl: there is no garage part (build index ", kGarageScene, ")");
            } else {
                if (loadingOnMainMenu) loadingOnMainMenu->SetActive(true);
                // Set before the load is requested, so that another call before the part arrives
                // takes the branch above instead of loading a second copy.
                garageLoading = true;
                scenes.LoadSceneAsync(kGarageScene, engine::LoadSceneMode::Additive);
            }
        }
    }
    if (garage) garage->SetActive(true);
    if (paintBoxLoaded) paintBoxLoaded->SetActive(false);
}

void MenuControl::OnGarageLoaded(engine::Scene& scene) {
    // Cleared ahead of the duplicate check, so that no path out of here leaves later loads
    // blocked.
    garageLoading = false;
    if (garage) {
        engine::Log::Error("MenuControl: the garage part loaded a second time; the first one is kept");
        return;
    }
    auto roots = scene.GetRootGameObjects();
    if (!roots.empty()) garage = roots.front();
    setGarageAfterLoad();
}

// Runs after the first load and again whenever a hidden garage comes back, so each step here has
// to bear being repeated.
void MenuControl::setGarageAfterLoad() {
    if (loadingOnMainMenu) loadingOnMainMenu->SetActive(false);
    MainController* mc = V::mainController.get();
    if (mc) mc->onCarStack();
    if (mc) {
        if (mc->mainMenuDesertScene) mc->mainMenuDesertScene->SetActive(false);
        if (mc->GarageScene) mc->GarageScene->SetActive(true);
        if (mc->SellCarsLight) mc->SellCarsLight->SetActive(false);
    }
    if (auto* traffic = GetComponent<TrafficCarControl>()) traffic->DestroyAllTrafficCar();
    if (V::car) {
        auto& t = V::car->transform();
        t.SetLocalEulerAngles({0, -83, 0});
        // Placing the transform does not stop the body. Both velocities are zeroed so that the car
        // does not roll or spin on in its new place.
        if (auto* body = V::car->GetComponent<engine::Rigidbody>()) {
            body->SetVelocity({0, 0, 0});
            body->SetAngularVelocity({0, 0, 0});
        }
        if (carPosInGarage) t.SetPosition(carPosInGarage->transform().position());
    }
    V::camFollowCar = true;
    if (mc) {
        mc->setTargetAfrter();
        if (mc->carCameras) mc->carCameras->xAngle = 63;
        if (V::car && mc->GarageCarLight) {
            // Read only after the car has moved to carPosInGarage; read earlier, the light would
            // hang over the old place. Its height stays 5.4 whatever the car's y is.
            const engine::Vec3 p = V::car->transform().position();
            mc->GarageCarLight->transform().SetPosition({p.x, 5.4f, p.z});
        }
        if (mc->MainCarSpotLight) mc->MainCarSpotLight->SetActive(false);
        if (mc->directionalLight) mc->directionalLight->SetActive(false);
    }
    engine::RenderSettings::SetFog(true);
    // The cast gives null for components that are not behaviours, and those are skipped.
    for (const auto& shadow : V::CarBottomShadows)
        if (shadow)
            for (const auto& c : shadow->components())
                if (auto* b = dynamic_cast<engine::Behaviour*>(c.get())) b->SetEnabled(true);
    engine::RenderSettings::SetAmbientLight(ambientColor);
}

void MenuControl::ShowMakePoliceWindow() {
    if (makePoliceWindow) makePoliceWindow->SetActive(true);
    if (FreeDriveMainParts) FreeDriveMainParts->SetActive(false);
}

// ParticularCases calls this too when the free-drive screen opens, so it also refreshes what
// depends on the purchase. The purchase is kept per car: with V::carId 5 the key is
// CarPoliceBought5, and a missing key counts as not bought.
void MenuControl::HideMakePoliceWindow() {
    if (makePoliceWindow) makePoliceWindow->SetActive(false);
    if (FreeDriveMainParts) FreeDriveMainParts->SetActive(true);
    MenuLevelParent* hud = V::menuLelveParent.get();
    const bool bought = engine::Prefs::GetInt("CarPoliceBought" + std::to_string(V::carId), 0) == 1;
    if (hud && hud->enableDisablePoliceCar) hud->enableDisablePoliceCar->SetActive(bought);
    if (!V::car) return;
    auto* datas = V::car->GetComponent<CarDatas>();
    auto* presenter = GetComponent<SetCar>();
    if (datas && presenter) presenter->EnableDisablePoliceCar(datas->PoliceCar);
}
