/*
 * Runs the UI once per frame: BeginFrame drops empty references, places anchored widgets, then
 * turns touches and typed text into calls on components. A touch that begins is hit-tested through
 * Topmost and stored in presses_; later phases of that finger go to the stored object, wherever
 * the finger is by then. Roots, toggles and the selected input are held as Refs and tested before
 * use, since their objects can go away. RenderCameras lays out again before it builds the overlay.
 */
#include "engine/ui/UISystem.h"

#include <algorithm>
#include <tuple>

#include "engine/core/SceneObject.h"
#include "engine/core/Time.h"
#include "engine/input/InputSystem.h"
#include "engine/render/Display.h"
#include "engine/ui/Input.h"
#include "engine/ui/OverlayBuilder.h"
#include "engine/ui/Interactive.h"
#include "engine/ui/Panel.h"
#include "engine/ui/Root.h"
#include "engine/ui/Toggle.h"
#include "engine/ui/Widget.h"

namespace ui {
namespace {

// The enabled state is read just before each call, so a handler that disables a later component
// keeps the event from it.
template <class F> void Dispatch(engine::SceneObject& obj, F&& f) {
    for (auto* i : obj.GetComponents<Interactive>())
        if (i->isActiveAndEnabled()) f(*i);
}

} // namespace

bool IsTouchTarget(const Widget& w) {
    if (w.blocksTouches) return true;
    for (auto* i : w.gameObject().GetComponents<Interactive>())
        if (i->isActiveAndEnabled() && i->acceptsTouches()) return true;
    return false;
}

// The input system comes first so that its frame start runs before this one's.
UISystem::UISystem() { engine::Engine::Current().system<engine::InputSystem>(); }

void UISystem::RenderCameras() {
    // Anchors are applied again, so the overlay shows what moved since BeginFrame.
    Layout();
    if (auto* display = engine::Display::Find(); display && display->isOpen())
        OverlayBuilder::Build(roots_, display->overlay());
}

UISystem& UISystem::Get() { return engine::Engine::Current().system<UISystem>(); }

UISystem* UISystem::Find() {
    if (!engine::Engine::HasCurrent()) return nullptr;
    return engine::Engine::Current().findSystem<UISystem>();
}

void UISystem::BeginFrame() {
    const long frame = engine::Time::frameCount();
    // A second call in the same frame does nothing, so no press or text is delivered twice.
    if (frame == frame_) return;
    frame_ = frame;
    engine::InputSystem::Get().BeginFrame();
    std::erase_if(roots_, [](const engine::Ref<Root>& r) { return !r; });
    std::erase_if(toggles_, [](const engine::Ref<Toggle>& t) { return !t; });
    // Order matters: hit tests need this frame's layout, and touches can change the selection that
    // ProcessText then reads.
    Layout();
    ProcessTouches();
    ProcessText();
}

void UISystem::Layout() {
    for (auto& ref : roots_) {
        Root* r = ref.get();
        if (!r || !r->isActiveAndEnabled()) continue;
        for (auto* w : r->gameObject().GetComponentsInChildren<Widget>())
            if (w->isActiveAndEnabled() && w->isAnchored()) w->UpdateAnchors();
    }
}

// Keys compare left to right: panel depth 1 with widget depth 0 beats panel depth 0 with widget
// depth 50. The index counts skipped widgets too, so it stays the place in the tree.
Widget* UISystem::Topmost(engine::Vec2 screen, bool targetsOnly) const {
    Widget* best = nullptr;
    std::tuple<int, int, int, int> bestKey;
    int rootIndex = 0;
    for (auto& ref : roots_) {
        Root* r = ref.get();
        if (!r || !r->isActiveAndEnabled()) continue;
        int index = 0;
        for (auto* w : r->gameObject().GetComponentsInChildren<Widget>()) {
            ++index;
            if (!w->isActiveAndEnabled() || (targetsOnly && !IsTouchTarget(*w))) continue;
            if (!w->isVisible() || !w->ContainsScreenPoint(screen)) continue;
            // Panel depth first, then widget depth; on a tie what comes later in
            // the tree (drawn later) is on top.
            const auto key = std::make_tuple(Panel::DepthOf(w->gameObject()), w->depth, rootIndex, index);
            if (!best || key > bestKey) {
                best = w;
                bestKey = key;
            }
        }
        ++rootIndex;
    }
    return best;
}

Widget* UISystem::HitTest(engine::Vec2 screen) const { return Topmost(screen, true); }
Widget* UISystem::WidgetAt(engine::Vec2 screen) const { return Topmost(screen, false); }

UISystem::Press* UISystem::FindPress(int fingerId) {
    for (auto& p : presses_)
        if (p.fingerId == fingerId) return &p;
    return nullptr;
}

engine::SceneObject* UISystem::pressedObject(int fingerId) const {
    for (auto& p : presses_)
        if (p.fingerId == fingerId) return p.object.get();
    return nullptr;
}

bool UISystem::IsPressed(const engine::SceneObject& obj) const {
    return std::any_of(presses_.begin(), presses_.end(), [&obj](const Press& p) { return p.object.get() == &obj; });
}

engine::Vec2 UISystem::ScreenPoint(const Widget& widget) {
    // Picks up anchor changes made since the frame's own layout.
    Layout();
    return widget.screenCenter();
}

void UISystem::ProcessTouches() {
    const auto& touches = engine::InputSystem::Get().touches();
    // Fingers that lifted last frame are forgotten (a finger that is down again is a new touch).
    std::erase_if(presses_, [&touches](const Press& p) {
        return std::none_of(touches.begin(), touches.end(), [&p](const engine::Touch& t) {
            return t.fingerId == p.fingerId && t.phase != engine::TouchPhase::Began;
        });
    });
    for (const auto& t : touches) {
        const PointerEvent e{t.fingerId, t.position, t.deltaPosition};
        switch (t.phase) {
        case engine::TouchPhase::Began: {
            if (FindPress(t.fingerId)) break;
            Widget* w = HitTest(t.position);
            // onWidget is false for a background press: its object is the first active root, and
            // it gets no drag, release or click.
            Press press{t.fingerId, nullptr, w != nullptr};
            if (w) {
                press.object = &w->gameObject();
            } else {
                for (auto& r : roots_)
                    if (r && r->isActiveAndEnabled()) {
                        press.object = &r->gameObject();
                        break;
                    }
            }
            // Stored before OnPress, so handlers that ask for pressed objects already find it.
            presses_.push_back(press);
            // A press outside the selected input drops focus. This comes before OnPress, so an
            // input that selects itself there keeps it.
            if (Input* in = selected_.get(); in && (!w || &w->gameObject() != &in->gameObject())) Select(nullptr);
            if (w) Dispatch(w->gameObject(), [&e](Interactive& i) { i.OnPress(true, e); });
            break;
        }
        case engine::TouchPhase::Moved: {
            Press* p = FindPress(t.fingerId);
            if (p && p->onWidget)
                if (auto* obj = p->object.get()) Dispatch(*obj, [&e](Interactive& i) { i.OnDrag(e); });
            break;
        }
        case engine::TouchPhase::Stationary: break;
        case engine::TouchPhase::Ended:
        case engine::TouchPhase::Canceled: {
            Press* p = FindPress(t.fingerId);
            if (!p || !p->onWidget) break;
            engine::SceneObject* obj = p->object.get();
            if (!obj) break;
            // Canceled touches send the release too, but no click.
            Dispatch(*obj, [&e](Interactive& i) { i.OnPress(false, e); });
            if (t.phase == engine::TouchPhase::Ended) {
                // A click needs the finger to lift over the object it pressed. The test runs after
                // the release, so a handler that hides the widget prevents the click.
                Widget* w = HitTest(t.position);
                if (w && &w->gameObject() == obj) Dispatch(*obj, [&e](Interactive& i) { i.OnClick(e); });
            }
            break;
        }
        }
    }
}

void UISystem::ProcessText() {
    Input* in = selected_.get();
    if (!in) return;
    // An input that was disabled loses focus, and this frame's text is dropped.
    if (!in->isActiveAndEnabled()) {
        Select(nullptr);
        return;
    }
    const std::string& text = engine::InputSystem::Get().inputString();
    if (!text.empty()) in->OnText(text);
}

Input* UISystem::selectedInput() const { return selected_.get(); }

void UISystem::Select(Input* input) {
    selected_ = input;
}

void UISystem::AddRoot(Root* root) {
    for (auto& r : roots_)
        if (r.get() == root) return;
    // Order of adding is kept: a later root wins ties in Topmost, and the first active one takes
    // background presses.
    roots_.emplace_back(root);
}

void UISystem::RemoveRoot(Root* root) {
    std::erase_if(roots_, [root](const engine::Ref<Root>& r) { return !r || r.get() == root; });
}

void UISystem::AddToggle(Toggle* toggle) {
    for (auto& t : toggles_)
        if (t.get() == toggle) return;
    toggles_.emplace_back(toggle);
}

void UISystem::RemoveToggle(Toggle* toggle) {
    std::erase_if(toggles_, [toggle](const engine::Ref<Toggle>& t) { return !t || t.get() == toggle; });
}

std::vector<Toggle*> UISystem::TogglesInGroup(int group) const {
    // A separate list, so callers may add or remove toggles while walking it.
    std::vector<Toggle*> out;
    for (auto& t : toggles_)
        if (t && t->group == group) out.push_back(t.get());
    return out;
}

} // namespace ui
