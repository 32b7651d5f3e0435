// Opening the exterior screen from the garage (the paint-box scene part loads
// first when it is not there yet) and its row buttons.
#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/SceneObject.h"
#include "engine/render/RenderSettings.h"
#include "engine/scene/Scenes.h"
#include "game/cars/CarDatas.h"
#include "game/core/MainController.h"
#include "game/core/MainController.h"
#include "game/core/MenuControl.h"
#include "game/core/V.h"
#include "game/tuning/ExteriorTuning.h"

namespace {
constexpr int kPaintBoxScene = 27;
constexpr int kExteriorScreen = 10;
const engine::Vec3 kColorPickerHome{-96, 123, 0};
} // namespace

void MenuControl::ShowExteriorMenu() {
    if (!V::car) return;
    auto& scenes = engine::Engine::Current().scenes();
    if (paintBoxLoaded || !scenes.FindBuildEntry(kPaintBoxScene)) {
        if (paintBoxLoaded) paintBoxLoaded->SetActive(true);
        ShowExteriorMenu2();
        return;
    }
    if (loadingSign) loadingSign->SetActive(true);
    scenes.LoadSceneAsync(kPaintBoxScene, engine::LoadSceneMode::Additive);
}

void MenuControl::ShowExteriorMenu2() {
    if (loadingSign) loadingSign->SetActive(false);
    if (garage) garage->SetActive(false);
    if (V::mainController && V::mainController->GarageScene) V::mainController->GarageScene->SetActive(false);
    if (ExteriorTuning* screen = V::exteriorTuning.get()) {
        screen->SetEnabled(true);
        screen->RememberFittedRim();
    }
    V::OnExteriorMenu = true;
    OpenMenu(kExteriorScreen);
    engine::RenderSettings::SetAmbientLight(ambientColor);
}

void MenuControl::ShowWillRow() {
    if (StickersRow) StickersRow->SetActive(false);
    auto* car = V::car ? V::car->GetComponent<CarDatas>() : nullptr;
    if (WheelsRow && !(car && car->isTruck)) WheelsRow->SetActive(true);
}

void MenuControl::ResetColorPicker() {
    if (colorPicker) colorPicker->transform().SetLocalPosition(kColorPickerHome);
}
