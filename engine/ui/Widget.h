#pragma once
// The base of everything the UI draws: a rectangle on a scene object under a UI
// root, with a size and pivot in UI units, a depth (higher is drawn on top and
// takes touches first), a colour with alpha, and anchors that tie its edges to
// another widget or to the screen.
//
// UI space is the local space of the UI root (Root.h): the origin at the centre
// of the screen, y up, one unit = Root::pixelScale() pixels. A widget's place is
// its object's transform, so tweens of position, rotation and scale move it.
#include <array>

#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/math/Vec.h"
#include "engine/scene/FieldVisitor.h"

namespace ui {

class Root;

struct Rect {
    float xMin = 0, yMin = 0, xMax = 0, yMax = 0;
    float width() const { return xMax - xMin; }
    float height() const { return yMax - yMin; }
    engine::Vec2 center() const { return {(xMin + xMax) * 0.5f, (yMin + yMax) * 0.5f}; }
    bool Contains(engine::Vec2 p) const { return p.x >= xMin && p.x <= xMax && p.y >= yMin && p.y <= yMax; }
};

// One edge's anchor: the edge sits at `relative` across the target (0 its left or
// bottom edge, 1 its right or top edge) plus `absolute` UI units. The target is a
// widget's object, or the UI root's object for the screen's edges.
struct AnchorPoint {
    engine::Ref<engine::SceneObject> target;
    float relative = 0;
    float absolute = 0;
    void Fields(engine::FieldVisitor& f) {
        f("target", target);
        f("relative", relative);
        f("absolute", absolute);
    }
};

class Widget : public engine::Behaviour {
public:
    float width = 100;
    float height = 100;
    engine::Vec2 pivot{0.5f, 0.5f};  // 0..1 across the rectangle; its transform sits here
    int depth = 0;
    engine::Color color{1, 1, 1, 1};
    // An edge is anchored while its target is set; a horizontal or vertical pair
    // with one target set uses it for both edges.
    AnchorPoint leftAnchor, rightAnchor, bottomAnchor, topAnchor;
    // Takes touches without acting on them (a window's background that keeps
    // touches from what lies behind it).
    bool blocksTouches = false;

    void Fields(engine::FieldVisitor& f) override;

    float alpha() const { return color.a; }
    // Clamped to 0..1 (a log line when outside).
    void SetAlpha(float a);
    // Own alpha times the alpha of every panel and widget above it.
    float finalAlpha() const;
    // Active, enabled and not fully transparent.
    bool isVisible() const;

    // The rectangle in the object's own transform space.
    Rect localRect() const;
    // Corners in world space (bottom-left, top-left, top-right, bottom-right).
    std::array<engine::Vec3, 4> worldCorners() const;
    // The UI root above this widget (null when there is none).
    Root* root() const;
    bool ContainsScreenPoint(engine::Vec2 screen) const;
    // The centre of the widget on the screen, in pixels (bottom-left origin).
    engine::Vec2 screenCenter() const;

    bool isAnchored() const;
    // Places and sizes the widget from its anchors now (the UI does this every frame).
    void UpdateAnchors();
    // Sizes outside 0..100000 are clamped with a log line.
    void SetDimensions(float w, float h);

private:
    bool warnedAlpha_ = false;
    bool warnedSize_ = false;
};

// The world-space rectangle of a target object: its widget, the screen for a UI
// root, or a point at its position for anything else. Corners as above.
std::array<engine::Vec3, 4> TargetCorners(const engine::SceneObject& target);

// The product of the alphas of the panels and widgets on `obj` and above it (1 when none).
float TreeAlpha(const engine::SceneObject& obj);

} // namespace ui
