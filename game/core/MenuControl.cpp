#include "game/core/MenuControl.h"

#include "engine/core/ComponentRegistry.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/SceneObject.h"
#include "engine/scene/FieldVisitor.h"
#include "engine/scene/Scene.h"
#include "engine/scene/Scenes.h"
#include "game/cars/SetCar.h"
#include "game/core/MainController.h"
#include "game/core/V.h"

ENGINE_REGISTER_COMPONENT(MenuControl);

void MenuControl::Fields(engine::FieldVisitor& f) {
    f("menuItems", menuItems);
    f("prevMenuIndex", prevMenuIndex);
    f("moneyLabel", moneyLabel);
    f("mainController", mainController);
    TuningFields(f);
}

void MenuControl::Start() { mainController = GetComponent<MainController>(); }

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
    if (V::mainController) V::mainController->ApplyQuality(V::quality, false);
    // The garage's paint-box part: the exterior screen opens once it is there.
    if (mode == engine::LoadSceneMode::Additive && scene.buildIndex() == 27) {
        auto roots = scene.GetRootGameObjects();
        if (!roots.empty()) paintBoxLoaded = roots.front();
        ShowExteriorMenu2();
    }
}

void MenuControl::OpenMenu(int i) {
    prevMenuIndex = V::MenuIndex;
    V::MenuIndex = i;
    engine::Log::Debug("main menu: screen ", i, " opens");
    SetActiveFalseEachMenu(i);
    ParticularCases(i);
}

void MenuControl::SetActiveFalseEachMenu(int i) {
    const engine::SceneObject* shown = i >= 0 && size_t(i) < menuItems.size() ? menuItems[size_t(i)].get() : nullptr;
    for (auto& item : menuItems)
        if (item) item->SetActive(shown && item.get() == shown);
}

void MenuControl::ParticularCases(int i) {
    SetCar* presenter = GetComponent<SetCar>();
    if (i == 5) updateAlliTemes();
    if (i == 7 || i == 8) updateReference();
    if (i == 9 && presenter) presenter->setCogIcon();
    if (i == 10 && presenter) presenter->OnExteriorMenuOpen();
    if (i == 0 || i == 2 || i == 4 || i == 5 || i == 19) {
        CancelInvoke("AfterSetCarChar");
        Invoke("AfterSetCarChar", 0.1f, [this] { AfterSetCarChar(); });
    } else if (CarChar) {
        CarChar->SetActive(false);
    }
}

void MenuControl::UseStandardMainScreen() {}

void MenuControl::SetQualityLow() {
    if (V::mainController) V::mainController->SetQualityLow(true);
}
void MenuControl::SetQualityNormal() {
    if (V::mainController) V::mainController->SetQualityNormal(true);
}
void MenuControl::SetQualityHigh() {
    if (V::mainController) V::mainController->SetQualityHigh(true);
}
