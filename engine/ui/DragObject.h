#pragma once
// Moves a target object (its own object unless set) with the finger that drags
// its widget; `scale` weighs the movement per axis (0 keeps an axis still).
#include "engine/core/Ref.h"
#include "engine/ui/Interactive.h"

namespace ui {

class DragObject : public Interactive {
public:
    engine::Ref<engine::SceneObject> target;
    engine::Vec3 scale{1, 1, 0};

    void Fields(engine::FieldVisitor& f) override;
    void OnDrag(const PointerEvent& e) override;
};

} // namespace ui
