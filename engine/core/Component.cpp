/*
 * Carries out the parts of a component that need the engine: switching it on and off, timed calls
 * and routines. Timed calls and routine states are shared with the engine through shared pointers,
 * so cancelling or stopping sets a flag that both sides can see. timedCalls_ is the component's
 * own list, used to cancel calls and to answer IsInvoking.
 */
#include "engine/core/Component.h"

#include <algorithm>

#include "engine/core/ComponentRegistry.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/SceneObject.h"
#include "engine/core/TimedCall.h"

namespace engine {

Component::Component() = default;
Component::~Component() {
    // The engine was handed the same entries, so dropping this list alone would not cancel them.
    for (auto& t : timedCalls_) t->cancelled = true;
}

const std::string& Component::tag() const { return object_->tag(); }

const std::string& Component::typeName() const {
    static const std::string none;
    // typeid on *this gives the derived type, so one base method serves all components.
    auto* t = ComponentRegistry::Instance().Find(std::type_index(typeid(*this)));
    return t ? t->name : none;
}

void Component::SetEnabled(bool on) {
    // Setting the same value again does nothing, so the engine is told of real changes only.
    if (enabled_ == on) return;
    enabled_ = on;
    HookStateChanged();
    if (object_ && Engine::HasCurrent()) Engine::Current().OnComponentEnabledChanged(*this);
}

bool Component::isActiveAndEnabled() const { return isActiveAndEnabledInline(); }

void Component::Invoke(const std::string& name, float delay, std::function<void()> fn) {
    // Rate 0 marks a call that does not repeat.
    InvokeRepeating(name, delay, 0.f, std::move(fn));
}

void Component::InvokeRepeating(const std::string& name, float delay, float rate, std::function<void()> fn) {
    if (!fn) return;
    if (!std::isfinite(delay) || !std::isfinite(rate) || rate < 0) {
        Log::Error("timed call \"", name, "\" refused: bad delay or rate");
        return;
    }
    auto& engine = Engine::Current();
    auto call = std::make_shared<TimedCall>();
    call->name = name;
    // A negative delay counts as 0: at time 10, a delay of 2 is due at 12 and one of -1 at 10. A
    // negative rate was refused above.
    call->due = engine.time().time + std::max(0.f, delay);
    call->rate = rate;
    call->fn = std::move(fn);
    call->createdFrame = engine.time().frameCount;
    call->owner = this;
    call->ownerHandle = handle();
    // Drop finished entries so the per-component list stays short.
    std::erase_if(timedCalls_, [](auto& t) { return t->cancelled; });
    timedCalls_.push_back(call);
    engine.AddTimedCall(*this, call);
}

void Component::CancelInvoke(const std::string& name) {
    for (auto& t : timedCalls_)
        if (t->name == name) t->cancelled = true;
    std::erase_if(timedCalls_, [](auto& t) { return t->cancelled; });
}

void Component::CancelInvoke() {
    for (auto& t : timedCalls_) t->cancelled = true;
    timedCalls_.clear();
}

bool Component::IsInvoking(const std::string& name) const {
    return std::any_of(timedCalls_.begin(), timedCalls_.end(),
                       [&](auto& t) { return !t->cancelled && t->name == name; });
}

bool Component::IsInvoking() const {
    return std::any_of(timedCalls_.begin(), timedCalls_.end(), [](auto& t) { return !t->cancelled; });
}

RoutineHandle Component::StartRoutine(Routine routine) {
    auto state = std::make_shared<RoutineState>();
    state->routine = std::move(routine);
    if (!object_ || !object_->activeInHierarchy()) {
        Log::Warning("routine not started: object \"", object_ ? object_->name() : "?", "\" is inactive");
        state->stopped = true;
        return state;
    }
    // A routine runs at once up to its first wait. That stretch may destroy this component
    // or deactivate its object: then the routine ends there.
    const auto owner = handle();
    // A true result means the routine has already run to its end, so the engine need not keep it.
    if (state->routine.Step()) return state;
    // The handle is asked first because Step may have destroyed this component; object_ may be
    // read only once the handle shows it still exists. Swapping the two tests would read freed
    // memory.
    if (!owner->object || !object_->activeInHierarchy()) {
        state->stopped = true;
        return state;
    }
    return Engine::Current().AddRoutine(*this, state);
}

void Component::StopRoutine(const RoutineHandle& h) {
    if (h) h->stopped = true;
}

void Component::StopAllRoutines() { Engine::Current().StopRoutinesOf(*this); }

} // namespace engine
