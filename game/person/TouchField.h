#pragma once
// The drag field of the on-foot HUD: a screen area whose finger or mouse drag
// turns the person camera. It reports the drag since its last measurement, once a
// frame or, for the walker, once a physics step. Registered as V.touchField.
#include "engine/math/Vec.h"
#include "engine/ui/Interactive.h"

class TouchField : public ui::Interactive {
public:
    engine::Vec2 TouchDist{0, 0};
    engine::Vec2 PointerOld{0, 0};
    int PointerId = -1;
    bool Pressed = false;
    bool UseFixedUpdate = false;

    void Awake() override;
    void Start() override;
    void Update() override;
    void FixedUpdate() override;
    // Pointer events of the field's screen area (the widget on its object).
    void OnPress(bool pressed, const ui::PointerEvent& e) override;
    void OnPointerDown(int pointerId, const engine::Vec2& screenPosition);
    void OnPointerUp();
    void DoUpdate();
};
