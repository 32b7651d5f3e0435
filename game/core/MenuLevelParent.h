#pragma once
// The root component of the user interface of every scene. It registers in V when
// created, before the scene controller sets the scene up, and holds the widgets
// other code switches and writes. (The driving HUD it also runs comes with its own
// subsystem; here are the widgets the scene start and the quality levels use.)
#include "engine/core/Component.h"
#include "engine/core/Ref.h"

namespace ui {
class Toggle;
class Sprite;
}

class MenuLevelParent : public engine::Behaviour {
public:
    // Steering-mode toggles' objects.
    engine::Ref<engine::SceneObject> SetWheelButton, SetTiltButton, SetAnalogButton, SetArowButton;
    // Quality buttons.
    engine::Ref<ui::Toggle> LQ_button, NQ_button, HQ_button;
    // Post-processing and battery toggles.
    engine::Ref<ui::Toggle> AntiAliasingToggle, MotionEffectToggle, AmbientOcclusionTogggle, filterEffectTogle,
        SaveBatteryModeToggle;
    // Objects of the environment choice in the main menu.
    engine::Ref<engine::SceneObject> city, Mountain;
    // Car buttons of the driving HUD: the police siren, and the tow truck's spacer
    // (its parent object is shown only for the tow truck).
    engine::Ref<ui::Sprite> sirenButton, spacerButton;

    void Fields(engine::FieldVisitor& f) override;
    void Awake() override;

    // Keeps a post-processing component on the scene controller's object only
    // while the profile has an effect switched on.
    void CheckForDisablePostProcessing();
};
