/*
 * Works out where a widget lies, how opaque it is and whether a screen point hits it. Geometry
 * starts from localRect, which the transform carries to world space for corners and screen
 * positions; hit tests go the other way and bring the point into local space. UpdateAnchors reads
 * the targets' corners in the parent's space and writes width, height and local position, so a
 * target has to be in place before the widgets tied to it.
 */
#include "engine/ui/Widget.h"

#include <algorithm>
#include <cmath>

#include "engine/core/ComponentRegistry.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Transform.h"
#include "engine/math/Mathf.h"
#include "engine/ui/Panel.h"
#include "engine/ui/RangeCheck.h"
#include "engine/ui/Root.h"

namespace ui {

void Widget::Fields(engine::FieldVisitor& f) {
    f("width", width);
    f("height", height);
    f("pivot", pivot);
    f("depth", depth);
    f("color", color);
    f("leftAnchor", leftAnchor);
    f("rightAnchor", rightAnchor);
    f("bottomAnchor", bottomAnchor);
    f("topAnchor", topAnchor);
    f("blocksTouches", blocksTouches);
}

void Widget::SetAlpha(float a) { color.a = CheckedRange(a, 0.f, 1.f, color.a, "alpha", *this, warnedAlpha_); }

float TreeAlpha(const engine::SceneObject& obj) {
    // Factors multiply: a widget at 0.8 under a widget at 0.5 and a panel at 0.5 ends at 0.2, and
    // a single 0 hides the whole branch.
    float a = 1.f;
    for (const engine::Transform* t = &obj.transform(); t; t = t->parent()) {
        const auto& o = t->gameObject();
        if (auto* p = o.GetComponent<Panel>()) a *= p->alpha();
        if (auto* w = o.GetComponent<Widget>()) a *= w->alpha();
    }
    return a;
}

float Widget::finalAlpha() const { return TreeAlpha(gameObject()); }

// A product of 0.001 or less counts as transparent, so Topmost skips such a widget as well.
bool Widget::isVisible() const { return isActiveAndEnabled() && finalAlpha() > 0.001f; }

Rect Widget::localRect() const {
    // The pivot is the local origin: width 100 with pivot.x 0.25 spans -25 to 75.
    const float x0 = -pivot.x * width;
    const float y0 = -pivot.y * height;
    return {x0, y0, x0 + width, y0 + height};
}

std::array<engine::Vec3, 4> Widget::worldCorners() const {
    const Rect r = localRect();
    const auto& t = transform();
    return {t.TransformPoint({r.xMin, r.yMin, 0}), t.TransformPoint({r.xMin, r.yMax, 0}),
            t.TransformPoint({r.xMax, r.yMax, 0}), t.TransformPoint({r.xMax, r.yMin, 0})};
}

Root* Widget::root() const { return Root::Of(gameObject()); }

bool Widget::ContainsScreenPoint(engine::Vec2 screen) const {
    Root* r = root();
    if (!r) return false;
    // Moving the point into local space handles rotation and scale, so a plain rectangle test is
    // enough; z is ignored.
    const engine::Vec3 local = transform().InverseTransformPoint(r->ScreenToWorld(screen));
    // A collapsed scale may give non-finite coordinates, which count as a miss.
    if (!std::isfinite(local.x) || !std::isfinite(local.y)) return false;
    return localRect().Contains({local.x, local.y});
}

engine::Vec2 Widget::screenCenter() const {
    Root* r = root();
    const Rect rect = localRect();
    const engine::Vec3 world = transform().TransformPoint({rect.center().x, rect.center().y, 0});
    // Without a root, the world x and y are returned unconverted.
    return r ? r->WorldToScreen(world) : engine::Vec2(world);
}

bool Widget::isAnchored() const {
    return leftAnchor.target || rightAnchor.target || bottomAnchor.target || topAnchor.target;
}

std::array<engine::Vec3, 4> TargetCorners(const engine::SceneObject& target) {
    if (auto* w = target.GetComponent<Widget>()) return w->worldCorners();
    if (auto* r = target.GetComponent<Root>()) {
        const Rect s = r->rect();
        const auto& t = target.transform();
        return {t.TransformPoint({s.xMin, s.yMin, 0}), t.TransformPoint({s.xMin, s.yMax, 0}),
                t.TransformPoint({s.xMax, s.yMax, 0}), t.TransformPoint({s.xMax, s.yMin, 0})};
    }
    // Four equal corners make a rectangle of no size, so the relative part has no effect and only
    // the absolute part moves the edge.
    const engine::Vec3 p = target.transform().position();
    return {p, p, p, p};
}

namespace {

// The target's rectangle in the space of `parent` (world space without one).
Rect RectIn(const engine::SceneObject& target, const engine::Transform* parent) {
    // Starts inside out so that the first corner sets all four bounds; a rotated target gives its
    // enclosing box.
    Rect r{INFINITY, INFINITY, -INFINITY, -INFINITY};
    for (const auto& c : TargetCorners(target)) {
        const engine::Vec3 p = parent ? parent->InverseTransformPoint(c) : c;
        r.xMin = std::min(r.xMin, p.x);
        r.yMin = std::min(r.yMin, p.y);
        r.xMax = std::max(r.xMax, p.x);
        r.yMax = std::max(r.yMax, p.y);
    }
    return r;
}

// One axis: the two edges from their anchors; false when neither is anchored.
bool AnchoredEdges(const AnchorPoint& lo, const AnchorPoint& hi, const engine::Transform* parent, bool horizontal,
                   float& from, float& to) {
    // An edge that borrows the other's target keeps its own offsets: with a target from -400 to
    // 400, left 0 plus 10 and right 1 minus 10 give -390 and 390.
    const engine::SceneObject* loTarget = lo.target ? lo.target.get() : hi.target.get();
    const engine::SceneObject* hiTarget = hi.target ? hi.target.get() : lo.target.get();
    if (!loTarget || !hiTarget) return false;
    const Rect a = RectIn(*loTarget, parent);
    const Rect b = RectIn(*hiTarget, parent);
    if (horizontal) {
        from = engine::mathf::LerpUnclamped(a.xMin, a.xMax, lo.relative) + lo.absolute;
        to = engine::mathf::LerpUnclamped(b.xMin, b.xMax, hi.relative) + hi.absolute;
    } else {
        from = engine::mathf::LerpUnclamped(a.yMin, a.yMax, lo.relative) + lo.absolute;
        to = engine::mathf::LerpUnclamped(b.yMin, b.yMax, hi.relative) + hi.absolute;
    }
    // A non-finite edge leaves the widget's axis as it was.
    return std::isfinite(from) && std::isfinite(to);
}

} // namespace

void Widget::UpdateAnchors() {
    if (!isAnchored()) return;
    auto& t = transform();
    const engine::Transform* parent = t.parent();
    engine::Vec3 pos = t.localPosition();
    float w = width, h = height;
    float from = 0, to = 0;
    if (AnchoredEdges(leftAnchor, rightAnchor, parent, true, from, to)) {
        // Crossed edges give size 0 at the lower edge's place. For -390 to 390 with pivot 0.5, the
        // width is 780 and pos.x is 0.
        w = std::max(0.f, to - from);
        pos.x = from + pivot.x * w;
    }
    if (AnchoredEdges(bottomAnchor, topAnchor, parent, false, from, to)) {
        h = std::max(0.f, to - from);
        pos.y = from + pivot.y * h;
    }
    width = w;
    height = h;
    if (pos != t.localPosition()) t.SetLocalPosition(pos);
}

void Widget::SetDimensions(float w, float h) {
    // On an anchored axis, the next UpdateAnchors overwrites this size.
    width = CheckedRange(w, 0.f, 100000.f, width, "width", *this, warnedSize_);
    height = CheckedRange(h, 0.f, 100000.f, height, "height", *this, warnedSize_);
}

} // namespace ui

ENGINE_REGISTER_COMPONENT(ui::Widget);
