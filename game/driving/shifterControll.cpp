/*
 * Publishes the panel in V::shifterControl and starts it hidden, after which callers switch the
 * throttle slider's object on and off.
 */
#include "game/driving/shifterControll.h"

#include "engine/core/ComponentRegistry.h"
#include "engine/core/SceneObject.h"
#include "engine/scene/FieldVisitor.h"
#include "engine/ui/Slider.h"
#include "game/core/V.h"

ENGINE_REGISTER_COMPONENT(shifterControll);

void shifterControll::Fields(engine::FieldVisitor& f) {
    f("ThrottleSlide", ThrottleSlide);
    f("gearTrace", gearTrace);
    f("slider", slider);
}

void shifterControll::Awake() {
    V::shifterControl = this;
    HideObjects();
}

void shifterControll::ShowObjects() {
    if (ThrottleSlide) ThrottleSlide->SetActive(true);
}

void shifterControll::HideObjects() {
    if (gearTrace) gearTrace->SetActive(false);
    if (slider) slider->gameObject().SetActive(false);
    // Switches off the panel's own object too; ShowObjects turns only ThrottleSlide back on, so
    // the rest stays hidden.
    gameObject().SetActive(false);
    if (ThrottleSlide) ThrottleSlide->SetActive(false);
}
