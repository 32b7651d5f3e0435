/*
 * Binds a body-kit list entry to its scene data and passes a tap on to the exterior screen, which
 * does the loading.
 */
#include "game/tuning/bodyItem.h"

#include "engine/core/ComponentRegistry.h"
#include "engine/scene/FieldVisitor.h"
#include "engine/ui/Label.h"
#include "engine/ui/Texture.h"
#include "engine/ui/EventDelegate.h"
#include "game/core/V.h"
#include "game/tuning/ExteriorTuning.h"

ENGINE_REGISTER_COMPONENT(bodyItem);
UI_REGISTER_METHOD(bodyItem, Select);

void bodyItem::Fields(engine::FieldVisitor& f) {
    f("BodyType", BodyType);
    f("indexInType", indexInType);
    f("price", price);
    f("background", background);
    f("priceLabel", priceLabel);
    f("doneMark", doneMark);
    f("count", count);
    f("texture", texture);
}

// Registered by name for the interface's events; without an exterior screen the tap does nothing.
void bodyItem::Select() {
    if (ExteriorTuning* screen = V::exteriorTuning.get()) screen->LoadBody(BodyType, indexInType, this);
}
