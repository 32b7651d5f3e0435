/*
 * Connects a list entry to the exterior screen: a tap hands the entry itself to focusOnDecal, and
 * does nothing without a screen.
 */
#include "game/tuning/StickerItem.h"

#include "engine/core/ComponentRegistry.h"
#include "engine/scene/FieldVisitor.h"
#include "engine/ui/Texture.h"
#include "engine/ui/EventDelegate.h"
#include "engine/ui/Widget.h"
#include "game/core/V.h"
#include "game/tuning/ExteriorTuning.h"

ENGINE_REGISTER_COMPONENT(StickerItem);
UI_REGISTER_METHOD(StickerItem, Select);

void StickerItem::Fields(engine::FieldVisitor& f) {
    f("sprite", sprite);
    f("backround", backround);
}

void StickerItem::Start() {
    // Remembers the frame's own colour before it is changed; without a frame it stays white.
    if (backround) InitialColorBackround = backround->color;
}

void StickerItem::Select() {
    if (ExteriorTuning* screen = V::exteriorTuning.get()) screen->focusOnDecal(*this);
}
