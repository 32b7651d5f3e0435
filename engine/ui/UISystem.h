#pragma once
// The UI's part of the frame: right after the input it lays out anchored widgets
// and turns this frame's touches into presses, drags, releases and clicks of
// widgets, and typed text into the selected text input. It also answers which
// object a finger pressed: a widget's object, or the UI root's own object for a
// touch on the background.
#include <vector>

#include "engine/core/Engine.h"
#include "engine/core/Ref.h"
#include "engine/math/Vec.h"

namespace engine {
class SceneObject;
}

namespace ui {

class Root;
class Widget;
class Toggle;
class Input;

class UISystem : public engine::EngineSystem {
public:
    UISystem();
    // The current engine's UI (created on first use).
    static UISystem& Get();
    // The current engine's UI when it exists.
    static UISystem* Find();

    void BeginFrame() override;
    // Lays out, and puts the UI on top of the screen when something draws it.
    void RenderCameras() override;

    // Places anchored widgets.
    void Layout();

    // The topmost touch target at a screen point (null on the background).
    Widget* HitTest(engine::Vec2 screen) const;
    // The topmost visible widget at a screen point, touch target or not.
    Widget* WidgetAt(engine::Vec2 screen) const;
    // The object a finger pressed when its touch began: a widget's object, the
    // root's object for the background, null when the finger is not down or no UI
    // root exists. A finger stays reported through the frame in which it lifts.
    engine::SceneObject* pressedObject(int fingerId) const;
    // Whether any finger pressed this object.
    bool IsPressed(const engine::SceneObject& obj) const;
    // Where a player would touch a widget: its centre in screen pixels.
    engine::Vec2 ScreenPoint(const Widget& widget);

    // Keyboard focus (the text input that receives typed text).
    Input* selectedInput() const;
    void Select(Input* input);

    // Registration (by the components themselves).
    void AddRoot(Root* root);
    void RemoveRoot(Root* root);
    const std::vector<engine::Ref<Root>>& roots() const { return roots_; }
    void AddToggle(Toggle* toggle);
    void RemoveToggle(Toggle* toggle);
    std::vector<Toggle*> TogglesInGroup(int group) const;

private:
    struct Press {
        int fingerId;
        engine::Ref<engine::SceneObject> object;  // what the touch began on
        bool onWidget;
    };
    Widget* Topmost(engine::Vec2 screen, bool targetsOnly) const;
    void ProcessTouches();
    void ProcessText();
    Press* FindPress(int fingerId);

    std::vector<engine::Ref<Root>> roots_;
    std::vector<engine::Ref<Toggle>> toggles_;
    std::vector<Press> presses_;
    engine::Ref<Input> selected_;
    long frame_ = -1;
};

// Whether a widget's object takes touches now (an accepting interactive component, or blocksTouches).
bool IsTouchTarget(const Widget& w);

} // namespace ui
