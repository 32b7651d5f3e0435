/*
 * Plays a JSON list of input steps into the input system. The From functions narrow down to
 * FromJson(), which has ParseStep() check every step before a script exists, so format errors show
 * at load time and not halfway through a run. Play() registers the script as a feeder; each Feed()
 * then runs steps through Run() until one has to wait or fails. The position in the list, the
 * waiting flag and the deadline are kept between calls, so a waiting step is simply run again on
 * the next one.
 */
#include "engine/input/InputScript.h"

#include <cmath>
#include <fstream>
#include <map>
#include <set>
#include <sstream>

#include <nlohmann/json.hpp>

#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Time.h"
#include "engine/scene/Scene.h"
#include "engine/scene/Scenes.h"
#include "engine/ui/Root.h"
#include "engine/ui/UISystem.h"
#include "engine/ui/Widget.h"

namespace engine {
namespace {

using json = nlohmann::json;

// Differs from the default finger 0 of the touch steps, so a click can be made while a touchBegin
// without a "finger" is still held.
constexpr int kClickFinger = 10;
constexpr float kWaitForTimeout = 10.f;

// Ties a step's name to its kind and to the fields it may have. ParseStep() refuses other fields,
// so a misspelled optional one such as "timeout" is reported instead of quietly leaving the
// default in force.
struct KindInfo {
    InputScript::Kind kind;
    std::set<std::string> fields;  // besides "do" and "comment"
};

// Built once, on the first call. A new kind of step needs an entry here, a case in ParseStep() to
// read its fields and a case in Run() to carry it out.
const std::map<std::string, KindInfo>& Kinds() {
    using K = InputScript::Kind;
    static const std::map<std::string, KindInfo> kinds = {
        {"wait", {K::Wait, {"seconds"}}},
        {"waitFrames", {K::WaitFrames, {"frames"}}},
        {"waitFor", {K::WaitFor, {"path", "timeout"}}},
        {"keyDown", {K::KeyDown, {"key"}}},
        {"keyUp", {K::KeyUp, {"key"}}},
        {"keyPress", {K::KeyPress, {"key"}}},
        {"touchBegin", {K::TouchBegin, {"x", "y", "finger"}}},
        {"touchMove", {K::TouchMove, {"x", "y", "finger"}}},
        {"touchEnd", {K::TouchEnd, {"x", "y", "finger"}}},
        {"tap", {K::Tap, {"x", "y", "finger"}}},
        {"tilt", {K::Tilt, {"x", "y", "z"}}},
        {"click", {K::Click, {"path", "finger"}}},
        {"type", {K::Type, {"text"}}},
        {"quit", {K::Quit, {}}},
    };
    return kinds;
}

// Reads one step; an empty result means success.
std::string ParseStep(const json& node, InputScript::Step& step) {
    if (!node.is_object()) return "a step must be an object";
    auto doIt = node.find("do");
    if (doIt == node.end() || !doIt->is_string()) return "a step needs \"do\" with the step's name";
    const std::string name = doIt->get<std::string>();
    auto kindIt = Kinds().find(name);
    if (kindIt == Kinds().end()) return "unknown step \"" + name + "\"";
    const KindInfo& info = kindIt->second;
    for (auto it = node.begin(); it != node.end(); ++it)
        if (it.key() != "do" && it.key() != "comment" && !info.fields.count(it.key()))
            return "\"" + name + "\" has no field \"" + it.key() + "\"";
    step.kind = info.kind;

    // These helpers return an error text, empty on success. A missing optional number leaves out
    // untouched, so the caller has to set the default before calling.
    auto number = [&node](const char* key, bool required, float& out) -> std::string {
        auto it = node.find(key);
        if (it == node.end()) return required ? std::string("needs \"") + key + "\"" : std::string();
        if (!it->is_number() || !std::isfinite(it->get<double>())) return std::string("\"") + key + "\" must be a number";
        out = it->get<float>();
        return {};
    };
    auto string = [&node](const char* key, std::string& out) -> std::string {
        auto it = node.find(key);
        if (it == node.end() || !it->is_string()) return std::string("needs \"") + key + "\" as a string";
        out = it->get<std::string>();
        return {};
    };
    auto finger = [&node](int fallback, int& out) -> std::string {
        out = fallback;
        auto it = node.find("finger");
        if (it == node.end()) return {};
        // Only JSON integers pass: 2 is accepted, 2.0 is not.
        if (!it->is_number_integer() || it->get<int>() < 0) return "\"finger\" must be a whole number from 0";
        out = it->get<int>();
        return {};
    };
    std::string err;
    // Puts the step's name before an error. A wait without its field gives "wait" needs "seconds",
    // and FromJson() adds the source and step number in front.
    auto prefix = [&name](const std::string& e) { return e.empty() ? e : "\"" + name + "\" " + e; };

    using K = InputScript::Kind;
    switch (step.kind) {
    case K::Wait:
        if (!(err = number("seconds", true, step.seconds)).empty()) return prefix(err);
        if (step.seconds < 0) return prefix("needs \"seconds\" of 0 or more");
        return {};
    case K::WaitFrames: {
        auto it = node.find("frames");
        if (it == node.end() || !it->is_number_integer() || it->get<int>() < 0)
            return prefix("needs \"frames\" as a whole number from 0");
        step.frames = it->get<int>();
        return {};
    }
    case K::WaitFor:
        if (!(err = string("path", step.path)).empty()) return prefix(err);
        // The default goes in first, as number() overwrites it only when "timeout" is present. For
        // this kind, seconds holds the timeout.
        step.seconds = kWaitForTimeout;
        if (!(err = number("timeout", false, step.seconds)).empty()) return prefix(err);
        if (step.seconds < 0) return prefix("needs \"timeout\" of 0 or more");
        return {};
    case K::KeyDown:
    case K::KeyUp:
    case K::KeyPress: {
        std::string key;
        if (!(err = string("key", key)).empty()) return prefix(err);
        // Names are resolved at load time, so Run() needs no lookup. A name that maps to
        // KeyCode::None is refused as well, as it would press nothing.
        auto k = KeyFromName(key);
        if (!k || *k == KeyCode::None) return prefix("names no key: \"" + key + "\"");
        step.key = *k;
        return {};
    }
    case K::TouchBegin:
    case K::TouchMove:
    case K::TouchEnd:
    case K::Tap: {
        // Only touchEnd may leave out the point; the finger is then lifted without a move first.
        // One coordinate alone is refused, because the other would silently keep its default.
        const bool required = step.kind != K::TouchEnd;
        const bool hasX = node.contains("x"), hasY = node.contains("y");
        if (!required && hasX != hasY) return prefix("needs both \"x\" and \"y\" or neither");
        if (!(err = number("x", required, step.point.x)).empty()) return prefix(err);
        if (!(err = number("y", required, step.point.y)).empty()) return prefix(err);
        step.hasPoint = required || hasX;
        if (!(err = finger(0, step.finger)).empty()) return prefix(err);
        return {};
    }
    case K::Tilt:
        if (!(err = number("x", true, step.tilt.x)).empty()) return prefix(err);
        if (!(err = number("y", true, step.tilt.y)).empty()) return prefix(err);
        if (!(err = number("z", true, step.tilt.z)).empty()) return prefix(err);
        return {};
    case K::Click:
        if (!(err = string("path", step.path)).empty()) return prefix(err);
        if (!(err = finger(kClickFinger, step.finger)).empty()) return prefix(err);
        return {};
    case K::Type:
        if (!(err = string("text", step.text)).empty()) return prefix(err);
        return {};
    case K::Quit: return {};
    }
    return {};
}

// An object by path in the loaded scenes, then in the scenes of the UI roots
// (objects kept across scene loads).
SceneObject* FindObject(const std::string& path) {
    // The first match is returned whether or not it is active; callers test activeInHierarchy()
    // themselves. There may be no UI system, and a root may be null or its object outside any
    // scene, so each is checked before use.
    auto& engine = Engine::Current();
    for (Scene* s : engine.scenes().loadedScenes())
        if (auto* o = s->Find(path)) return o;
    if (auto* ui = ::ui::UISystem::Find())
        for (auto& r : ui->roots())
            if (r && r->gameObject().scene())
                if (auto* o = r->gameObject().scene()->Find(path)) return o;
    return nullptr;
}

} // namespace

// Accepts a bare array or an object holding one under "steps". The first bad step rejects the
// whole script: the result is null and error names the step, counted from 1. An empty array gives
// a valid script that does nothing.
std::shared_ptr<InputScript> InputScript::FromJson(const json& doc, std::string& error, const std::string& where) {
    const json* list = &doc;
    if (doc.is_object()) {
        auto it = doc.find("steps");
        if (it == doc.end()) {
            error = where + ": a script is an array of steps or an object with \"steps\"";
            return nullptr;
        }
        list = &*it;
    }
    if (!list->is_array()) {
        error = where + ": the steps must be an array";
        return nullptr;
    }
    // Play() calls shared_from_this(), which requires the script to be owned by a shared_ptr.
    auto script = std::make_shared<InputScript>();
    // Kept so that errors during play can name the source as load errors do.
    script->where_ = where;
    for (size_t i = 0; i < list->size(); ++i) {
        Step step;
        std::string e = ParseStep((*list)[i], step);
        if (!e.empty()) {
            error = where + ": step " + std::to_string(i + 1) + ": " + e;
            return nullptr;
        }
        script->steps_.push_back(std::move(step));
    }
    return script;
}

std::shared_ptr<InputScript> InputScript::FromText(std::string_view text, std::string& error,
                                                   const std::string& where) {
    json doc = json::parse(text, nullptr, false);
    if (doc.is_discarded()) {
        error = where + ": not valid JSON";
        return nullptr;
    }
    return FromJson(doc, error, where);
}

std::shared_ptr<InputScript> InputScript::FromFile(const std::filesystem::path& file, std::string& error) {
    std::ifstream in(file, std::ios::binary);
    if (!in) {
        error = file.string() + ": cannot be read";
        return nullptr;
    }
    std::ostringstream text;
    text << in.rdbuf();
    return FromText(text.str(), error, file.string());
}

// Starts from the first step, also when the script has played before or failed. The deadlines need
// no reset, since a wait sets its own while waiting_ is false.
void InputScript::Play() {
    index_ = 0;
    waiting_ = false;
    failed_ = false;
    error_.clear();
    auto& input = InputSystem::Get();
    // Removing first keeps a script that is already playing from being registered twice, which
    // would feed it twice.
    input.RemoveFeeder(this);
    input.AddFeeder(shared_from_this());
}

// Does nothing when no engine is running or it has no input system, so it can be called during
// shutdown. The position is kept, but Play() starts over anyway.
void InputScript::Stop() {
    if (Engine::HasCurrent())
        if (auto* input = Engine::Current().findSystem<InputSystem>()) input->RemoveFeeder(this);
}

// Must be called while index_ still points at the failing step, as the message takes its number
// from there. Setting failed_ keeps Feed() from running further steps until Play() clears it.
void InputScript::Fail(std::string message) {
    failed_ = true;
    error_ = where_ + ": step " + std::to_string(index_ + 1) + ": " + message;
    Log::Error("Input script ", error_);
}

// Steps that do not wait run in the same call: keyDown, wait 0, keyUp all happen in one Feed().
// Clearing waiting_ after each finished step makes the next wait set its own deadline, so two
// waits of 1 second in a row do not share one.
void InputScript::Feed(InputSystem& input) {
    while (!failed_ && index_ < steps_.size()) {
        if (!Run(input, steps_[index_])) return;
        ++index_;
        waiting_ = false;
    }
}

// Does a step; false while it waits (or when it failed).
bool InputScript::Run(InputSystem& input, const Step& s) {
    // Waits in seconds use real time, not the scaled game clock, so slowing or pausing the game
    // does not stretch them.
    const double now = Time::realtimeSinceStartup();
    switch (s.kind) {
    case Kind::Wait:
        // Only the first run sets the deadline; later runs compare against it. A wait of 0.5 begun
        // at 2.0 ends on the first run at 2.5 or later, with a tiny tolerance for rounding.
        if (!waiting_) {
            waiting_ = true;
            until_ = now + s.seconds;
        }
        return now >= until_ - 1e-9;
    case Kind::WaitFrames:
        if (!waiting_) {
            waiting_ = true;
            // With 3 frames begun in frame 100, the step finishes in frame 103; 0 frames finishes
            // at once.
            untilFrame_ = Time::frameCount() + s.frames;
        }
        return Time::frameCount() >= untilFrame_;
    case Kind::WaitFor: {
        if (!waiting_) {
            waiting_ = true;
            until_ = now + s.seconds;
        }
        // Looks before testing the deadline, so an object that appears just in time still counts
        // and a timeout of 0 gets one look.
        if (auto* obj = FindObject(s.path); obj && obj->activeInHierarchy()) return true;
        if (now >= until_ - 1e-9) Fail("\"" + s.path + "\" did not appear within " + std::to_string(s.seconds) + " s");
        return false;
    }
    case Kind::KeyDown: input.KeyDown(s.key); return true;
    case Kind::KeyUp: input.KeyUp(s.key); return true;
    case Kind::KeyPress: input.KeyPress(s.key); return true;
    case Kind::TouchBegin: input.TouchBegin(s.finger, s.point); return true;
    case Kind::TouchMove: input.TouchMove(s.finger, s.point); return true;
    case Kind::TouchEnd:
        // Moves the finger to the given point first, so that the touch ends there.
        if (s.hasPoint) input.TouchMove(s.finger, s.point);
        input.TouchEnd(s.finger);
        return true;
    case Kind::Tap: input.Tap(s.point, s.finger); return true;
    case Kind::Tilt: input.SetAcceleration(s.tilt); return true;
    case Kind::Type: input.TypeText(s.text); return true;
    case Kind::Quit: Engine::Current().RequestQuit(); return true;
    case Kind::Click: {
        SceneObject* obj = FindObject(s.path);
        // Does not wait for the object: a click on something that appears later needs a waitFor
        // step before it.
        if (!obj || !obj->activeInHierarchy()) {
            Fail("click: no active object \"" + s.path + "\"");
            return false;
        }
        auto* w = obj->GetComponent<::ui::Widget>();
        if (!w || !w->root()) {
            Fail("click: \"" + s.path + "\" is not a widget under a UI root");
            return false;
        }
        auto& ui = ::ui::UISystem::Get();
        const Vec2 p = ui.ScreenPoint(*w);
        auto* hit = ui.HitTest(p);
        // The tap goes to the screen point even when another widget covers the target, as a real
        // finger would. This is only a warning, and the covering widget receives the tap.
        if (hit != w)
            Log::Warning("Input script: the click on \"", s.path, "\" at (", p.x, ", ", p.y, ") lands on ",
                         hit ? "\"" + hit->gameObject().Path() + "\"" : std::string("the background"));
        input.Tap(p, s.finger);
        return true;
    }
    }
    return true;
}

} // namespace engine
