#pragma once
// The main menu's screen switcher, on the main camera object beside the scene
// controller. Here: the screen change itself, the money labels and the quality
// buttons. (The screens' side effects, the back button, free-drive start and name
// entry come with the main-menu screens' own subsystem step.)
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Ref.h"

class MainController;
namespace engine {
class Scene;
enum class LoadSceneMode;
} // namespace engine

class MenuControl : public engine::Behaviour {
public:
    // The 25 screens by index; an object listed twice is shown under both indices.
    std::vector<engine::Ref<engine::SceneObject>> menuItems;
    int prevMenuIndex = 0;
    // Objects whose labels show the player's money.
    std::vector<engine::Ref<engine::SceneObject>> moneyLabel;
    engine::Ref<MainController> mainController;

    void Fields(engine::FieldVisitor& f) override;
    void Start() override;
    void OnEnable() override;

    // The only way to change screens.
    void OpenMenu(int i);
    // Shows screen i and hides every other one.
    void SetActiveFalseEachMenu(int i);
    // The side effects of opening screen i.
    void ParticularCases(int i);
    // Puts the standard main screen at index 0 (done at every main-menu start).
    void UseStandardMainScreen();

    // Every scene load while the menu runs (its own included) applies the quality level again.
    void OnLevelFinishedLoading(engine::Scene& scene, engine::LoadSceneMode mode);

    // Quality buttons of the settings screen: apply and store the choice.
    void SetQualityLow();
    void SetQualityNormal();
    void SetQualityHigh();

private:
    int sceneLoadedHandler_ = 0;
};
