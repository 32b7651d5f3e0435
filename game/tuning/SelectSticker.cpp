/*
 * Turns interface taps into two calls on the garage: a sticker entry goes to ExteriorTuning and a
 * rim entry to the SetCar on the same object. Both calls do nothing while no exterior screen is
 * registered.
 */
#include "game/tuning/SelectSticker.h"

#include "engine/core/ComponentRegistry.h"
#include "engine/ui/EventDelegate.h"
#include "game/cars/SetCar.h"
#include "game/core/V.h"
#include "game/tuning/ExteriorTuning.h"

ENGINE_REGISTER_COMPONENT(SelectSticker);
UI_REGISTER_METHOD_FN(SelectSticker, "Select", [](SelectSticker& s, const ui::EventDelegate& d) {
    // Without an object argument the entry is the object this component sits on.
    s.Select(d.objectArg ? d.objectArg.get() : &s.gameObject());
});
UI_REGISTER_METHOD_FN(SelectSticker, "SelectWheel", [](SelectSticker& s, const ui::EventDelegate& d) {
    s.SelectWheel(d.objectArg ? d.objectArg.get() : &s.gameObject());
});

void SelectSticker::Select(engine::SceneObject* entry) {
    if (ExteriorTuning* screen = V::exteriorTuning.get()) screen->ChangeVinyl(entry);
}

void SelectSticker::SelectWheel(engine::SceneObject* entry) {
    ExteriorTuning* screen = V::exteriorTuning.get();
    if (SetCar* presenter = screen ? screen->GetComponent<SetCar>() : nullptr) presenter->SetIndexOfWheel(entry);
}
