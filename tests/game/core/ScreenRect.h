#pragma once
// The box a HUD widget covers on the screen, in pixels, for checks that the driving
// HUDs' touch controls stand clear of each other and of the car; and a finger that
// takes a widget and drags it, as a player does.
#include <algorithm>

#include <gtest/gtest.h>
#include <string>

#include "engine/core/Engine.h"
#include "engine/input/InputSystem.h"
#include "engine/ui/Root.h"
#include "engine/ui/UISystem.h"
#include "engine/ui/Widget.h"

namespace testgame {

struct ScreenRect {
    std::string name;
    float x0, y0, x1, y1;
    bool Overlaps(const ScreenRect& o) const { return x0 < o.x1 && o.x0 < x1 && y0 < o.y1 && o.y0 < y1; }
};

inline ScreenRect RectOf(const ui::Widget& w, const std::string& name) {
    const auto corners = w.worldCorners();
    ScreenRect r{name, 1e9f, 1e9f, -1e9f, -1e9f};
    for (const auto& c : corners) {
        const engine::Vec2 p = w.root()->WorldToScreen(c);
        r.x0 = std::min(r.x0, p.x), r.y0 = std::min(r.y0, p.y);
        r.x1 = std::max(r.x1, p.x), r.y1 = std::max(r.y1, p.y);
    }
    return r;
}

// Touches `w` with finger `finger`, moves the finger by `step` pixels four times, a
// frame apart, and lifts it; false (with a failure) when the touch misses `w`.
inline bool DragWidget(engine::Engine& eng, ui::Widget& w, int finger, engine::Vec2 step) {
    auto& ui = ui::UISystem::Get();
    const engine::Vec2 start = ui.ScreenPoint(w);
    EXPECT_EQ(ui.HitTest(start), &w) << "a touch on " << w.gameObject().name() << " lands on it";
    if (ui.HitTest(start) != &w) return false;
    auto& input = engine::InputSystem::Get();
    input.TouchBegin(finger, start);
    eng.Step(1);
    for (int i = 1; i <= 4; ++i) {
        input.TouchMove(finger, start + step * float(i));
        eng.Step(1);
    }
    input.TouchEnd(finger);
    eng.Step(2);
    return true;
}

} // namespace testgame
