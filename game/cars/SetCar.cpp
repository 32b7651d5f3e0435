/*
 * Connects the menu car component to its surroundings: it registers the UI-callable methods by
 * name, exposes the fields and links the shared objects. Awake publishes the picker and the
 * shininess bar through V and hands this component to the MainController on the same object; Start
 * takes the reference the other way.
 */
#include "game/cars/SetCar.h"

#include "engine/core/ComponentRegistry.h"
#include "engine/core/Log.h"
#include "engine/core/SceneObject.h"
#include "engine/physics/Rigidbody.h"
#include "engine/scene/FieldVisitor.h"
#include "engine/ui/ColorPicker.h"
#include "engine/ui/EventDelegate.h"
#include "engine/ui/ScrollBar.h"
#include "game/core/MainController.h"
#include "game/core/PlayerDatas.h"
#include "game/core/V.h"

ENGINE_REGISTER_COMPONENT(SetCar);

UI_REGISTER_METHOD(SetCar, SaveCarValues);
UI_REGISTER_METHOD(SetCar, COGChanged);
UI_REGISTER_METHOD(SetCar, ResetCog);
UI_REGISTER_METHOD(SetCar, ResetToStock);
UI_REGISTER_METHOD(SetCar, OnColorChangedStarted);
UI_REGISTER_METHOD(SetCar, OnColorChangedStartedW);
UI_REGISTER_METHOD(SetCar, OnColorChangedEnd);
UI_REGISTER_METHOD(SetCar, OnColorChangedEndW);
UI_REGISTER_METHOD(SetCar, OnColorChanged);
UI_REGISTER_METHOD(SetCar, OnShininessChangedCar);
// Registered through a lambda because the method needs the delegate's object argument, the tapped
// entry.
UI_REGISTER_METHOD_FN(SetCar, "SetIndexOfWheel",
                      [](SetCar& s, const ui::EventDelegate& d) { s.SetIndexOfWheel(d.objectArg.get()); });

void SetCar::Fields(engine::FieldVisitor& f) {
    f("Objects", Objects);
    f("carIdtoLoad", carIdtoLoad);
    f("CollorPicker", CollorPicker);
    f("shininessCar", shininessCar);
    f("warningToReset", warningToReset);
    f("mainController", mainController);
    f("ColorChangeIndex", ColorChangeIndex);
    f("ColorStartChanging", ColorStartChanging);
    f("COGIcon", COGIcon);
    f("resetNow", resetNow);
}

void SetCar::Awake() {
    V::mainColorPicker = CollorPicker;
    V::mainScrollBarColor = shininessCar;
    if (warningToReset) warningToReset->SetActive(false);
    if (auto* controller = GetComponent<MainController>()) controller->setCar = this;
}

// Replaces whatever the field held with the controller on this object, or null when it has none.
void SetCar::Start() { mainController = GetComponent<MainController>(); }

void SetCar::Update() {
    // The handle is refreshed every frame, but only while menu 9 is open.
    if (V::MenuIndex == 9) onCogIconChanged();
}
