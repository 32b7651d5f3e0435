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
#include "game/core/PlayerDatas.h"
#include "game/core/V.h"
#include "game/tuning/DynamicCanvas.h"
#include "game/tuning/ExteriorTuning.h"
#include "game/tuning/TexturePainter.h"
#include "engine/render/Camera.h"

namespace {
// Build number of the scene that holds the paint-box part. ShowExteriorMenu uses it twice, to
// check that the build has such a scene and to load it, so both steps have to mean the same
// number.
constexpr int kPaintBoxScene = 27;
constexpr int kExteriorScreen = 10;
const engine::Vec3 kColorPickerHome{-96, 123, 0};
} // namespace

// Does nothing without a car. When the paint-box part still has to load, this call only starts the
// load and returns with the loading sign showing; the screen itself is opened by
// ShowExteriorMenu2.
void MenuControl::ShowExteriorMenu() {
    if (!V::car) return;
    auto& scenes = engine::Engine::Current().scenes();
    // A build without the paint-box scene also takes this branch: there is nothing to wait for, so
    // the screen opens without that part.
    if (paintBoxLoaded || !scenes.FindBuildEntry(kPaintBoxScene)) {
        if (paintBoxLoaded) paintBoxLoaded->SetActive(true);
        ShowExteriorMenu2();
        return;
    }
    if (loadingSign) loadingSign->SetActive(true);
    // Additive loading keeps the garage scene in place, so the car in it survives while the new
    // part arrives.
    scenes.LoadSceneAsync(kPaintBoxScene, engine::LoadSceneMode::Additive);
}

void MenuControl::ShowExteriorMenu2() {
    if (loadingSign) loadingSign->SetActive(false);
    if (garage) garage->SetActive(false);
    if (V::mainController && V::mainController->GarageScene) V::mainController->GarageScene->SetActive(false);
    V::OnExteriorMenu = true;
    // The body becomes paintable a moment later, once the paint-box part stands.
    CarDatas* car = V::car ? V::car->GetComponent<CarDatas>() : nullptr;
    // A body without a parent has already been detached and counts as prepared, so reopening the
    // screen does not prepare it again. A missing car or body counts as not prepared.
    const bool bodyPrepared = car && car->body && !car->body->transform().parent();
    if (V::texturePainter && !bodyPrepared) V::texturePainter->PrepareBodyAfter(1);
    if (V::dynamicCanvas && V::dynamicCanvas->canvasCamera) V::dynamicCanvas->canvasCamera->SetEnabled(true);
    if (ExteriorTuning* screen = V::exteriorTuning.get()) {
        screen->UpdateItems();
        screen->SetEnabled(true);
        screen->RememberFittedRim();
        screen->UpdateRow();
        screen->CreateBodyParts();
        screen->ChangeRow(int(ExteriorRow::Vinyls));
    }
    OpenMenu(kExteriorScreen);
    engine::RenderSettings::SetAmbientLight(ambientColor);
    if (V::car) PlayerDatas::CreateSkid(*V::car);
}

// A truck does not get the wheels row switched on; a car without CarDatas is treated as an
// ordinary car.
void MenuControl::ShowWillRow() {
    if (StickersRow) StickersRow->SetActive(false);
    auto* car = V::car ? V::car->GetComponent<CarDatas>() : nullptr;
    if (WheelsRow && !(car && car->isTruck)) WheelsRow->SetActive(true);
}

void MenuControl::ResetColorPicker() {
    if (colorPicker) colorPicker->transform().SetLocalPosition(kColorPickerHome);
}
