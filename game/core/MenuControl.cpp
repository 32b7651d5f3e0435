/*
 * Registers the menu component with its quality buttons and reacts to scene loads while the menu
 * is enabled. Start looks up the sibling components, and OnEnable subscribes one handler that
 * passes finished loads to OnLevelFinishedLoading. There the build index of an additive scene
 * decides which garage part is taken in, and the level in V::quality is applied again after it.
 * The quality buttons work through V::mainController and do nothing while it is unset.
 */
#include "game/core/MenuControl.h"

#include "engine/core/ComponentRegistry.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/SceneObject.h"
#include "engine/scene/FieldVisitor.h"
#include "engine/ui/EventDelegate.h"
#include "engine/scene/Scene.h"
#include "engine/scene/Scenes.h"
#include "game/cars/SetCar.h"
#include "game/core/MainController.h"
#include "game/core/V.h"
#include "game/tuning/setText.h"

ENGINE_REGISTER_COMPONENT(MenuControl);
UI_REGISTER_METHOD(MenuControl, SetQualityLow);
UI_REGISTER_METHOD(MenuControl, SetQualityNormal);
UI_REGISTER_METHOD(MenuControl, SetQualityHigh);

void MenuControl::Fields(engine::FieldVisitor& f) {
    f("menuItems", menuItems);
    f("standardMainScreen", standardMainScreen);
    f("prevMenuIndex", prevMenuIndex);
    f("moneyLabel", moneyLabel);
    f("mainController", mainController);
    ScreenFields(f);
    TuningFields(f);
    PersonFields(f);
}

// The sibling found here replaces whatever Fields put into mainController, even if the lookup
// finds none.
void MenuControl::Start() {
    sT = GetComponent<setText>();
    mainController = GetComponent<MainController>();
    if (personTopIndicator) personTopIndicator->SetActive(false);
}

void MenuControl::OnEnable() {
    // One handler for the component's life (dropped with it); it acts only while enabled.
    if (sceneLoadedHandler_) return;
    sceneLoadedHandler_ = engine::Engine::Current().scenes().AddSceneLoaded(
        [this](engine::Scene& scene, engine::LoadSceneMode mode) {
            if (isActiveAndEnabled()) OnLevelFinishedLoading(scene, mode);
        },
        handle());
}

void MenuControl::OnLevelFinishedLoading(engine::Scene& scene, engine::LoadSceneMode mode) {
    // The garage's paint-box part: the exterior screen opens once it is there.
    if (mode == engine::LoadSceneMode::Additive && scene.buildIndex() == 27) {
        auto roots = scene.GetRootGameObjects();
        // Only the first root object is kept. A part without roots leaves paintBoxLoaded as it
        // was, and the exterior screen opens all the same.
        if (!roots.empty()) paintBoxLoaded = roots.front();
        ShowExteriorMenu2();
    }
    if (mode == engine::LoadSceneMode::Additive && scene.buildIndex() == kGarageScene) OnGarageLoaded(scene);
    // Passes false where the buttons pass true: the level already chosen is applied again, with no
    // new choice made.
    if (V::mainController) V::mainController->ApplyQuality(V::quality, false);
}

void MenuControl::SetQualityLow() {
    if (V::mainController) V::mainController->SetQualityLow(true);
}
void MenuControl::SetQualityNormal() {
    if (V::mainController) V::mainController->SetQualityNormal(true);
}
void MenuControl::SetQualityHigh() {
    if (V::mainController) V::mainController->SetQualityHigh(true);
}
