#pragma once
// A fresh engine with one UI root on a 1920 x 1080 screen (720 UI units high,
// so 1.5 pixels per unit, the origin at pixel (960, 540)), and helpers to build
// widgets and touch them as a player would.
#include <string>

#include "engine/core/Engine.h"
#include "engine/core/DeviceProfile.h"
#include "engine/core/SceneObject.h"
#include "engine/input/InputSystem.h"
#include "engine/ui/Root.h"
#include "engine/ui/UISystem.h"
#include "engine/ui/Widget.h"
#include "support/TestEngine.h"

namespace uitest {

struct UiFixture {
    testsupport::TestEngine eng;
    engine::SceneObject* rootObject = nullptr;
    ui::Root* root = nullptr;

    UiFixture() {
        eng->device().screenWidth = 1920;
        eng->device().screenHeight = 1080;
        rootObject = engine::CreateObject("UI Root");
        root = rootObject->AddComponent<ui::Root>();
    }

    engine::InputSystem& input() { return engine::InputSystem::Get(); }
    ui::UISystem& ui() { return ui::UISystem::Get(); }

    // An object under `parent` (the root by default) at a UI position, with a T
    // sized w x h (T a widget) or with a plain widget and a T (T another component).
    template <class T>
    T* Make(const std::string& name, engine::Vec2 pos, engine::Vec2 size = {100, 100},
            engine::SceneObject* parent = nullptr, int depth = 0) {
        auto* obj = engine::CreateObject(name);
        obj->transform().SetParent(&(parent ? parent : rootObject)->transform(), false);
        obj->transform().SetLocalPosition({pos.x, pos.y, 0});
        ui::Widget* w = nullptr;
        T* t = nullptr;
        if constexpr (std::is_base_of_v<ui::Widget, T>) {
            t = obj->AddComponent<T>();
            w = t;
        } else {
            w = obj->AddComponent<ui::Widget>();
            t = obj->AddComponent<T>();
        }
        w->width = size.x;
        w->height = size.y;
        w->depth = depth;
        return t;
    }

    // The screen pixel of a UI point.
    engine::Vec2 Screen(engine::Vec2 uiPoint) const { return uiPoint * 1.5f + engine::Vec2(960, 540); }

    // A finger goes down at a screen point and lifts in the next frame.
    void Tap(engine::Vec2 screen, int finger = 0) {
        input().Tap(screen, finger);
        eng->Step(2);
    }
    void TapWidget(const ui::Widget& w) { Tap(ui().ScreenPoint(w)); }
    // Taps the widget on a component's object.
    void TapWidget(const engine::Component& c) { TapWidget(*c.gameObject().GetComponent<ui::Widget>()); }
};

} // namespace uitest
