#pragma once
// This frame's input: touches, tilt, keys, the mouse, typed text and named axes.
// Events come from a test (the inject calls below), from a script file
// (InputScript) or later from a window; they are queued and take effect at the
// start of the next frame, the way a device delivers them. A finger or key gets
// at most one event per frame: a begin and an end queued together give a touch
// that begins in one frame and ends in the next (a tap), a key down and up give
// a key that is down in one frame and up in the next.
#include <array>
#include <deque>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "engine/core/Engine.h"
#include "engine/input/KeyCode.h"
#include "engine/input/Touch.h"
#include "engine/math/Vec.h"

namespace engine {

class InputSystem;

// Something that feeds input each frame just before the queued events are applied
// (a script player, a window).
class InputFeeder {
public:
    virtual ~InputFeeder() = default;
    virtual void Feed(InputSystem& input) = 0;
};

// A named axis. Key axes move towards -1, 0 or +1 by `sensitivity` per second while
// their keys are held and back to 0 by `gravity` per second; with `snap` a press
// of the opposite direction starts from 0. Mouse axes read the mouse movement of
// the frame (pixels times `scale`) or the wheel.
struct AxisSpec {
    enum class Source { Keys, MouseX, MouseY, MouseWheel };
    Source source = Source::Keys;
    std::vector<KeyCode> negative;
    std::vector<KeyCode> positive;
    float gravity = 3.f;
    float sensitivity = 3.f;
    bool snap = true;
    float scale = 0.1f;
};

class InputSystem : public EngineSystem {
public:
    InputSystem();
    // The current engine's input.
    static InputSystem& Get();

    // Applies the events queued for this frame (once per frame; later calls in the
    // same frame do nothing). Runs at the start of the frame.
    void BeginFrame() override;

    // ---- Injection: events for the next frame. ----
    void TouchBegin(int fingerId, Vec2 position);
    void TouchMove(int fingerId, Vec2 position);
    void TouchEnd(int fingerId);
    void TouchCancel(int fingerId);
    // A touch that begins at `position` in the next frame and ends in the one after.
    void Tap(Vec2 position, int fingerId = 0);
    void KeyDown(KeyCode key);
    void KeyUp(KeyCode key);
    // Down in the next frame, up in the one after.
    void KeyPress(KeyCode key);
    // Device acceleration in g (x to the right of the screen, y up it, z out of it).
    void SetAcceleration(Vec3 acceleration);
    // Text typed on the keyboard; "\b" deletes, "\n" submits.
    void TypeText(const std::string& text);
    void MouseMove(Vec2 position);
    void MouseButton(int button, bool down);
    void MouseScroll(float delta);

    void AddFeeder(std::shared_ptr<InputFeeder> feeder);
    void RemoveFeeder(const InputFeeder* feeder);

    // ---- This frame's state. ----
    const std::vector<Touch>& touches() const { return touches_; }
    int touchCount() const { return int(touches_.size()); }
    // Out-of-range indices give a default touch (finger -1, phase Canceled) and a log line.
    Touch GetTouch(int index) const;
    const Vec3& acceleration() const { return acceleration_; }
    bool GetKey(KeyCode key) const;
    bool GetKeyDown(KeyCode key) const;
    bool GetKeyUp(KeyCode key) const;
    bool anyKey() const;
    bool anyKeyDown() const;
    const std::string& inputString() const { return inputString_; }
    const Vec2& mousePosition() const { return mousePosition_; }
    bool GetMouseButton(int button) const;
    bool GetMouseButtonDown(int button) const;
    bool GetMouseButtonUp(int button) const;

    // Named axes and buttons. Defaults: "Horizontal" (left/right arrows, A/D),
    // "Vertical" (down/up arrows, S/W), "Mouse X", "Mouse Y", "Mouse ScrollWheel";
    // buttons "Submit" (Return), "Cancel" (Escape). Unknown names give 0 / false
    // and one log line per name.
    void DefineAxis(const std::string& name, AxisSpec def);
    void DefineButton(const std::string& name, std::vector<KeyCode> keys);
    bool HasAxis(const std::string& name) const;
    float GetAxis(const std::string& name) const;
    float GetAxisRaw(const std::string& name) const;
    // A button, or a key axis with any of its keys: held / pressed this frame / released this frame.
    bool GetButton(const std::string& name) const;
    bool GetButtonDown(const std::string& name) const;
    bool GetButtonUp(const std::string& name) const;

    // Forgets every touch, key and queued event (used when the application pauses).
    void ResetState();
    long frame() const { return frame_; }

private:
    struct Event {
        enum class Kind { TouchBegin, TouchMove, TouchEnd, TouchCancel, KeyDown, KeyUp, Accel, Text,
                          MouseMove, MouseButton, MouseScroll };
        Kind kind;
        int id = 0;          // finger, key or mouse button
        Vec3 value{0, 0, 0};
        std::string text;
        bool down = false;
    };
    struct Axis {
        AxisSpec def;
        float value = 0;
        float raw = 0;
    };
    void Queue(Event e) { queue_.push_back(std::move(e)); }
    void Apply(const Event& e);
    void UpdateAxes(float dt);
    float RawKeyAxis(const AxisSpec& def) const;
    const Axis* FindAxis(const std::string& name) const;
    void WarnUnknown(const std::string& what, const std::string& name) const;
    template <class F> bool ButtonCheck(const std::string& name, F&& pred) const;

    long frame_ = -1;
    double lastFrameTime_ = 0;
    std::deque<Event> queue_;
    std::vector<std::shared_ptr<InputFeeder>> feeders_;

    std::vector<Touch> touches_;
    std::map<int, double> touchChanged_;  // finger -> time of its last change
    Vec3 acceleration_{0, 0, 0};
    std::array<bool, size_t(KeyCode::Count)> held_{};
    std::array<bool, size_t(KeyCode::Count)> down_{};
    std::array<bool, size_t(KeyCode::Count)> up_{};
    std::string inputString_;
    Vec2 mousePosition_{0, 0};
    Vec2 mouseDelta_{0, 0};
    float scroll_ = 0;
    std::array<bool, 3> mouseHeld_{};
    std::array<bool, 3> mouseDown_{};
    std::array<bool, 3> mouseUp_{};

    std::map<std::string, Axis> axes_;
    std::map<std::string, std::vector<KeyCode>> buttons_;
    mutable std::set<std::string> warned_;
};

} // namespace engine
