/*
 * Turns queued input events into a per-frame snapshot of touches, keys, mouse, text and axes. The
 * injection calls only append to a queue. Once per frame, BeginFrame ages the old state, lets the
 * feeders add events, applies what the one-event rule allows and then recomputes the axes. The
 * getters read the result and leave input state alone, so answers stay the same until the next
 * BeginFrame, a ResetState or a redefinition. Events held back stay queued in order for the
 * following frame.
 */
#include "engine/input/InputSystem.h"

#include <algorithm>
#include <cmath>
#include <set>
#include <utility>

#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/math/Mathf.h"

namespace engine {

const char* TouchPhaseName(TouchPhase phase) {
    switch (phase) {
    case TouchPhase::Began: return "Began";
    case TouchPhase::Moved: return "Moved";
    case TouchPhase::Stationary: return "Stationary";
    case TouchPhase::Ended: return "Ended";
    case TouchPhase::Canceled: return "Canceled";
    }
    // Reached only for a value outside the enumerators, such as a cast integer.
    return "?";
}

// Installs the default axes and buttons. Defining one of these names again replaces the whole
// entry, so a game can rebind them afterwards.
InputSystem::InputSystem() {
    AxisSpec horizontal;
    horizontal.negative = {KeyCode::LeftArrow, KeyCode::A};
    horizontal.positive = {KeyCode::RightArrow, KeyCode::D};
    DefineAxis("Horizontal", horizontal);
    AxisSpec vertical;
    vertical.negative = {KeyCode::DownArrow, KeyCode::S};
    vertical.positive = {KeyCode::UpArrow, KeyCode::W};
    DefineAxis("Vertical", vertical);
    AxisSpec mouseX;
    mouseX.source = AxisSpec::Source::MouseX;
    DefineAxis("Mouse X", mouseX);
    AxisSpec mouseY;
    mouseY.source = AxisSpec::Source::MouseY;
    DefineAxis("Mouse Y", mouseY);
    AxisSpec wheel;
    wheel.source = AxisSpec::Source::MouseWheel;
    DefineAxis("Mouse ScrollWheel", wheel);
    DefineButton("Submit", {KeyCode::Return});
    DefineButton("Cancel", {KeyCode::Escape});
}

InputSystem& InputSystem::Get() { return Engine::Current().system<InputSystem>(); }

// ---- Injection ----

void InputSystem::TouchBegin(int fingerId, Vec2 position) {
    Queue({Event::Kind::TouchBegin, fingerId, Vec3(position, 0)});
}
void InputSystem::TouchMove(int fingerId, Vec2 position) {
    Queue({Event::Kind::TouchMove, fingerId, Vec3(position, 0)});
}
void InputSystem::TouchEnd(int fingerId) { Queue({Event::Kind::TouchEnd, fingerId}); }
void InputSystem::TouchCancel(int fingerId) { Queue({Event::Kind::TouchCancel, fingerId}); }
// Both events enter the queue together; BeginFrame applies the begin and holds the end back one
// frame because they share a finger id.
void InputSystem::Tap(Vec2 position, int fingerId) {
    TouchBegin(fingerId, position);
    TouchEnd(fingerId);
}
void InputSystem::KeyDown(KeyCode key) { Queue({Event::Kind::KeyDown, int(key)}); }
void InputSystem::KeyUp(KeyCode key) { Queue({Event::Kind::KeyUp, int(key)}); }
void InputSystem::KeyPress(KeyCode key) {
    KeyDown(key);
    KeyUp(key);
}
// Unlike touches and keys, several of these in one frame are all applied, so the last finite value
// wins.
void InputSystem::SetAcceleration(Vec3 a) { Queue({Event::Kind::Accel, 0, a}); }
void InputSystem::TypeText(const std::string& text) {
    Event e{Event::Kind::Text};
    e.text = text;
    Queue(std::move(e));
}
void InputSystem::MouseMove(Vec2 position) { Queue({Event::Kind::MouseMove, 0, Vec3(position, 0)}); }
void InputSystem::MouseButton(int button, bool down) {
    Event e{Event::Kind::MouseButton, button};
    e.down = down;
    Queue(std::move(e));
}
// The wheel amount travels in the x component of the event's value, where Apply reads it back.
void InputSystem::MouseScroll(float delta) { Queue({Event::Kind::MouseScroll, 0, Vec3(delta, 0, 0)}); }

// Null is dropped here because BeginFrame calls through each stored pointer without checking it.
void InputSystem::AddFeeder(std::shared_ptr<InputFeeder> feeder) {
    if (feeder) feeders_.push_back(std::move(feeder));
}
// Matches by address, so a feeder that was added twice loses both entries. A removal made during a
// Feed call takes effect from the next frame, since BeginFrame walks a copy of the list.
void InputSystem::RemoveFeeder(const InputFeeder* feeder) {
    std::erase_if(feeders_, [feeder](const auto& f) { return f.get() == feeder; });
}

// ---- Frame ----

void InputSystem::BeginFrame() {
    const long frame = Time::frameCount();
    if (frame == frame_) return;
    // Recorded before the feeders run, so a BeginFrame call made from inside Feed returns at once
    // instead of recursing.
    frame_ = frame;

    // Touches that ended last frame are gone; the others stand still unless moved.
    std::erase_if(touches_, [this](const Touch& t) {
        const bool gone = t.phase == TouchPhase::Ended || t.phase == TouchPhase::Canceled;
        // The time entry goes together with the touch, so touchChanged_ holds exactly the fingers
        // in touches_. Removing ended touches before events are applied also lets the same finger
        // begin again in the very next frame.
        if (gone) touchChanged_.erase(t.fingerId);
        return gone;
    });
    for (auto& t : touches_) {
        t.phase = TouchPhase::Stationary;
        t.deltaPosition = {0, 0};
    }
    // The pressed and released flags last one frame, while held_ and mouseHeld_ carry over until
    // an opposite event arrives.
    down_.fill(false);
    up_.fill(false);
    mouseDown_.fill(false);
    mouseUp_.fill(false);
    inputString_.clear();
    mouseDelta_ = {0, 0};
    scroll_ = 0;

    // Iterates over a copy because a feeder may add or remove feeders while it runs; the copied
    // shared pointers also keep each one alive through its call. What they queue lands behind
    // events left from the last frame and is processed below in this same frame.
    auto feeders = feeders_;
    for (auto& f : feeders) f->Feed(*this);

    // At most one event per finger, key and mouse button per frame; the rest wait.
    enum Group { kTouch, kKey, kMouse };
    // Pairs of group and id already served this frame. The group keeps finger 1, key code 1 and
    // mouse button 1 from blocking one another.
    std::set<std::pair<int, int>> busy;
    std::deque<Event> later;
    for (auto& e : queue_) {
        int group = -1;
        switch (e.kind) {
        case Event::Kind::TouchBegin:
        case Event::Kind::TouchMove:
        case Event::Kind::TouchEnd:
        case Event::Kind::TouchCancel: group = kTouch; break;
        case Event::Kind::KeyDown:
        case Event::Kind::KeyUp: group = kKey; break;
        case Event::Kind::MouseButton: group = kMouse; break;
        // Acceleration, text, mouse moves and scrolling keep group -1 and are never held back.
        default: break;
        }
        // A pair that is already present means this finger, key or button has had its event. Down,
        // up, down for one key therefore takes three frames: the first down applies, and the other
        // two are deferred in their original order.
        if (group >= 0 && !busy.insert({group, e.id}).second) {
            later.push_back(std::move(e));
            continue;
        }
        Apply(e);
    }
    queue_ = std::move(later);
    // Must follow the event loop, as the axes are computed from the held keys, mouse delta and
    // scroll that it has just updated.
    UpdateAxes(Time::unscaledDeltaTime());
}

// Changes the current state by one event. Events that do not fit that state, such as a move of a
// finger that is not down, are dropped and leave it untouched.
void InputSystem::Apply(const Event& e) {
    const double now = Time::realtimeSinceStartup();
    auto findTouch = [this](int id) -> Touch* {
        for (auto& t : touches_)
            if (t.fingerId == id) return &t;
        return nullptr;
    };
    // Maps None, Count and anything outside them to -1, so the result can index the key arrays
    // once it is known not to be negative.
    auto keyIndex = [](int id) -> int {
        return id > int(KeyCode::None) && id < int(KeyCode::Count) ? id : -1;
    };
    switch (e.kind) {
    case Event::Kind::TouchBegin: {
        // The touch already in progress keeps its position, phase and time.
        if (findTouch(e.id)) {
            Log::Warning("Input: finger ", e.id, " began again while it is down; ignored");
            return;
        }
        Touch t;
        t.fingerId = e.id;
        t.position = Vec2(e.value);
        t.phase = TouchPhase::Began;
        touches_.push_back(t);
        touchChanged_[e.id] = now;
        return;
    }
    case Event::Kind::TouchMove:
    case Event::Kind::TouchEnd:
    case Event::Kind::TouchCancel: {
        Touch* t = findTouch(e.id);
        if (!t) {
            Log::Warning("Input: finger ", e.id, " is not down; its ",
                         e.kind == Event::Kind::TouchMove ? "move" : "end", " is ignored");
            return;
        }
        // Subtracts in double before narrowing, since a float clock loses precision as running
        // time grows. A finger that began at 10.00 s and moves at 10.25 s gets 0.25.
        t->deltaTime = float(now - touchChanged_[e.id]);
        touchChanged_[e.id] = now;
        if (e.kind == Event::Kind::TouchMove) {
            const Vec2 p(e.value);
            t->deltaPosition = p - t->position;
            t->position = p;
            // A touch that began this frame keeps its Began phase.
            if (t->phase != TouchPhase::Began) t->phase = TouchPhase::Moved;
        } else {
            // An end carries no position: the touch stays where it last was, with the zero delta
            // set at the start of the frame.
            t->phase = e.kind == Event::Kind::TouchEnd ? TouchPhase::Ended : TouchPhase::Canceled;
        }
        return;
    }
    case Event::Kind::KeyDown:
    case Event::Kind::KeyUp: {
        const int k = keyIndex(e.id);
        if (k < 0) {
            Log::Warning("Input: key code ", e.id, " is not a key; ignored");
            return;
        }
        const bool down = e.kind == Event::Kind::KeyDown;
        if (held_[k] == down) return;  // no repeats, no release of a key that is up
        held_[k] = down;
        (down ? down_ : up_)[k] = true;
        return;
    }
    case Event::Kind::Accel: {
        const Vec3 a = e.value;
        // Keeps the last good reading, so a NaN or infinity cannot reach game code through
        // acceleration().
        if (!std::isfinite(a.x) || !std::isfinite(a.y) || !std::isfinite(a.z)) {
            Log::Warning("Input: non-finite acceleration ignored");
            return;
        }
        acceleration_ = a;
        return;
    }
    case Event::Kind::Text: inputString_ += e.text; return;
    case Event::Kind::MouseMove: {
        const Vec2 p(e.value);
        // Accumulates because several moves may apply in one frame: from x = 10, moves to 14 and
        // 20 add 4 and 6, giving a delta of 10.
        mouseDelta_ += p - mousePosition_;
        mousePosition_ = p;
        return;
    }
    case Event::Kind::MouseButton: {
        if (e.id < 0 || e.id >= int(mouseHeld_.size())) {
            Log::Warning("Input: mouse button ", e.id, " does not exist; ignored");
            return;
        }
        // A repeated state sets no edge flag, so holding a button reports a single press.
        if (mouseHeld_[e.id] == e.down) return;
        mouseHeld_[e.id] = e.down;
        (e.down ? mouseDown_ : mouseUp_)[e.id] = true;
        return;
    }
    case Event::Kind::MouseScroll: scroll_ += e.value.x; return;
    }
}

// Held keys are cleared without setting their released flags, so GetKeyUp does not report them,
// and a release arriving later is ignored because the key already counts as up. Acceleration,
// mouse position, feeders and definitions are kept.
void InputSystem::ResetState() {
    queue_.clear();
    touches_.clear();
    touchChanged_.clear();
    held_.fill(false);
    down_.fill(false);
    up_.fill(false);
    mouseHeld_.fill(false);
    mouseDown_.fill(false);
    mouseUp_.fill(false);
    inputString_.clear();
    for (auto& [name, axis] : axes_) axis.value = axis.raw = 0;
}

// ---- State ----

Touch InputSystem::GetTouch(int index) const {
    if (index < 0 || index >= int(touches_.size())) {
        Log::Error("Input: touch index ", index, " out of range (", touches_.size(), " touches)");
        return Touch{};
    }
    return touches_[size_t(index)];
}

namespace {
bool KeyValid(KeyCode key) { return key > KeyCode::None && key < KeyCode::Count; }
}

bool InputSystem::GetKey(KeyCode key) const { return KeyValid(key) && held_[size_t(key)]; }
bool InputSystem::GetKeyDown(KeyCode key) const { return KeyValid(key) && down_[size_t(key)]; }
bool InputSystem::GetKeyUp(KeyCode key) const { return KeyValid(key) && up_[size_t(key)]; }
bool InputSystem::anyKey() const {
    // Any touch in the list counts as a key, including one in its final Ended or Canceled frame.
    return std::any_of(held_.begin(), held_.end(), [](bool b) { return b; }) || touchCount() > 0;
}
bool InputSystem::anyKeyDown() const { return std::any_of(down_.begin(), down_.end(), [](bool b) { return b; }); }
bool InputSystem::GetMouseButton(int b) const { return b >= 0 && b < 3 && mouseHeld_[size_t(b)]; }
bool InputSystem::GetMouseButtonDown(int b) const { return b >= 0 && b < 3 && mouseDown_[size_t(b)]; }
bool InputSystem::GetMouseButtonUp(int b) const { return b >= 0 && b < 3 && mouseUp_[size_t(b)]; }

// ---- Axes and buttons ----

void InputSystem::DefineAxis(const std::string& name, AxisSpec def) { axes_[name] = Axis{std::move(def)}; }
void InputSystem::DefineButton(const std::string& name, std::vector<KeyCode> keys) { buttons_[name] = std::move(keys); }
bool InputSystem::HasAxis(const std::string& name) const { return axes_.count(name) > 0; }

float InputSystem::RawKeyAxis(const AxisSpec& def) const {
    auto any = [this](const std::vector<KeyCode>& keys) {
        return std::any_of(keys.begin(), keys.end(), [this](KeyCode k) { return GetKey(k); });
    };
    // Holding both directions gives 1 - 1 = 0, which UpdateAxes treats like no key at all.
    return (any(def.positive) ? 1.f : 0.f) - (any(def.negative) ? 1.f : 0.f);
}

// Mouse axes are recomputed from this frame's movement alone: 50 pixels at scale 0.1 read as 5.
// Key axes keep their value between frames and approach the raw direction gradually.
void InputSystem::UpdateAxes(float dt) {
    for (auto& [name, axis] : axes_) {
        const auto& s = axis.def;
        switch (s.source) {
        case AxisSpec::Source::MouseX: axis.raw = axis.value = mouseDelta_.x * s.scale; break;
        case AxisSpec::Source::MouseY: axis.raw = axis.value = mouseDelta_.y * s.scale; break;
        case AxisSpec::Source::MouseWheel: axis.raw = axis.value = scroll_ * s.scale; break;
        case AxisSpec::Source::Keys: {
            axis.raw = RawKeyAxis(s);
            if (axis.raw != 0) {
                // A negative product means the value still points the opposite way. With snap,
                // sensitivity 3 and dt 0.1, a value of 0.6 with raw -1 drops to 0 and then moves
                // to -0.3; without snap it would only fall to 0.3.
                if (s.snap && axis.value * axis.raw < 0) axis.value = 0;
                axis.value = mathf::MoveTowards(axis.value, axis.raw, s.sensitivity * dt);
            } else {
                axis.value = mathf::MoveTowards(axis.value, 0, s.gravity * dt);
            }
            break;
        }
        }
    }
}

const InputSystem::Axis* InputSystem::FindAxis(const std::string& name) const {
    auto it = axes_.find(name);
    if (it == axes_.end()) {
        WarnUnknown("axis", name);
        return nullptr;
    }
    return &it->second;
}

void InputSystem::WarnUnknown(const std::string& what, const std::string& name) const {
    // The insert succeeds only the first time, which limits the log to one line per kind and name.
    // The set is mutable so the const getters can record this.
    if (warned_.insert(what + ":" + name).second)
        Log::Warning("Input: ", what, " \"", name, "\" is not set up; it reads as 0");
}

float InputSystem::GetAxis(const std::string& name) const {
    const Axis* a = FindAxis(name);
    return a ? a->value : 0.f;
}

float InputSystem::GetAxisRaw(const std::string& name) const {
    const Axis* a = FindAxis(name);
    return a ? a->raw : 0.f;
}

// Applies pred to the keys behind a name. A button hides an axis of the same name, and mouse axes
// do not count because they have no keys to test.
template <class F> bool InputSystem::ButtonCheck(const std::string& name, F&& pred) const {
    auto any = [&pred](const std::vector<KeyCode>& keys) { return std::any_of(keys.begin(), keys.end(), pred); };
    if (auto it = buttons_.find(name); it != buttons_.end()) return any(it->second);
    if (auto it = axes_.find(name); it != axes_.end() && it->second.def.source == AxisSpec::Source::Keys)
        return any(it->second.def.positive) || any(it->second.def.negative);
    WarnUnknown("button", name);
    return false;
}

bool InputSystem::GetButton(const std::string& name) const {
    return ButtonCheck(name, [this](KeyCode k) { return GetKey(k); });
}
bool InputSystem::GetButtonDown(const std::string& name) const {
    return ButtonCheck(name, [this](KeyCode k) { return GetKeyDown(k); });
}
bool InputSystem::GetButtonUp(const std::string& name) const {
    return ButtonCheck(name, [this](KeyCode k) { return GetKeyUp(k); });
}

} // namespace engine
