#pragma once
// The shifter panel of the driving HUD: it shows and hides the throttle slider's
// object for the other parts of the game (menus, walking, the passenger seat).
// Its H-pattern knob, gear trace and clutch slider are hidden from its creation
// on, with the panel itself; the gear is chosen with the gear selector.
#include "engine/core/Component.h"
#include "engine/core/Ref.h"

namespace ui {
class Slider;
}

class shifterControll : public engine::Behaviour {
public:
    engine::Ref<engine::SceneObject> ThrottleSlide, gearTrace;
    engine::Ref<ui::Slider> slider;  // the clutch slider

    void Fields(engine::FieldVisitor& f) override;
    void Awake() override;

    void ShowObjects();
    void HideObjects();
    // The automatic/manual switch of the quick-settings panel: nothing to change here.
    void SetManual() {}
    void SetAutoMatic() {}
};
