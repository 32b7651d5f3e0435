/*
 * Republishes touches on its widget as event lists, storing the pressed state and the last drag
 * before firing so that handlers can read them.
 */
#include "engine/ui/EventTrigger.h"

#include "engine/core/ComponentRegistry.h"
#include "engine/core/SceneObject.h"
#include "engine/ui/Root.h"

namespace ui {

void EventTrigger::Fields(engine::FieldVisitor& f) {
    f("onPress", onPress.delegates);
    f("onRelease", onRelease.delegates);
    f("onClick", onClick.delegates);
    f("onDrag", onDrag.delegates);
}

void EventTrigger::OnPress(bool down, const PointerEvent&) {
    pressed_ = down;
    (down ? onPress : onRelease).Fire();
}

void EventTrigger::OnDrag(const PointerEvent& e) {
    Root* root = Root::Of(gameObject());
    // Without a root to convert by, the movement stays in screen pixels.
    lastDrag_ = root ? root->ScreenDeltaToLocal(e.delta) : e.delta;
    onDrag.Fire();
}

} // namespace ui

ENGINE_REGISTER_COMPONENT(ui::EventTrigger);
