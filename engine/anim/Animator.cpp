/*
 * Keeps an animator's parameters, the current state of each layer and the handlers of named
 * events. Reset builds the run-time tables from the serialized setup, either in Awake or on the
 * first parameter write, Play or CrossFade, whichever comes first. Parameters are keyed by the id
 * of their name; typed setters go through Writable, which warns about misuse, and typed getters
 * through Readable, which stays silent. Play and CrossFade replace a layer's state at once, a
 * cross-fade also recording its duration and starting frame.
 */
#include "engine/anim/Animator.h"

#include <algorithm>
#include <cmath>

#include "engine/core/ComponentRegistry.h"
#include "engine/core/Log.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Time.h"
#include "engine/render/Shader.h"

namespace engine {

ENGINE_REGISTER_COMPONENT(Animator);

namespace {
// Used for the warning text only. The switch has no default, so compilers can point out a newly
// added type; the question mark covers a value outside the enum.
const char* TypeName(AnimatorParameterType t) {
    switch (t) {
        case AnimatorParameterType::Float: return "float";
        case AnimatorParameterType::Int: return "int";
        case AnimatorParameterType::Bool: return "bool";
        case AnimatorParameterType::Trigger: return "trigger";
    }
    return "?";
}
// Returned by reference for a layer that does not exist, so it has to outlive every caller.
const AnimatorLayerState kNoLayer;
} // namespace

// The same id the string overloads compute, so callers can keep it and use the int overloads.
int Animator::StringToHash(std::string_view name) { return NameToId(name); }

// Drops all current values, including parameters created on the fly, and puts every layer back to
// its start; event handlers stay. If two parameters share a name, the later one wins.
void Animator::Reset() {
    ready_ = true;
    values_.clear();
    for (auto& p : parameters_) {
        Value v{p.name, p.type};
        v.f = p.defaultFloat;
        v.i = p.defaultInt;
        v.b = p.defaultBool;
        values_[NameToId(p.name)] = v;
    }
    // There is at least one layer and the base layer has full weight: no weights become {1}, and
    // {0.3, 0.5} becomes {1, 0.5}. The layers are sized from the weights so that both accept the
    // same indexes.
    if (layerWeights_.empty()) layerWeights_.push_back(1.f);
    layerWeights_[0] = 1.f;
    layers_.assign(layerWeights_.size(), {});
    layers_[0].state = defaultState_;
}

void Animator::Awake() { Reset(); }

// Returns the value to write, or null when the write must be dropped. With declared parameters an
// unknown id is refused; with none declared, the first write creates the parameter and fixes its
// type, so SetBool followed by SetFloat on the same name is refused.
Animator::Value* Animator::Writable(int id, std::string_view name, AnimatorParameterType type) {
    if (!ready_) Reset();
    auto it = values_.find(id);
    if (it == values_.end()) {
        if (!parameters_.empty()) {
            Log::Warning("animator on \"", gameObject().name(), "\": no parameter \"", name, "\" (", id, ")");
            return nullptr;
        }
        it = values_.emplace(id, Value{std::string(name), type}).first;
    }
    Value& v = it->second;
    if (v.type != type) {
        Log::Warning("animator on \"", gameObject().name(), "\": parameter \"", v.name.empty() ? name : v.name,
                     "\" has type ", TypeName(v.type), ", not ", TypeName(type));
        return nullptr;
    }
    // An entry first written by id has no name; the first later write by name supplies it for the
    // warnings.
    if (v.name.empty()) v.name = std::string(name);
    return &v;
}

// A missing parameter and one of another type both give null, which the getters turn into false or
// 0. Being const, it cannot run Reset, so reads before the first Reset find nothing.
const Animator::Value* Animator::Readable(int id, AnimatorParameterType type) const {
    auto it = values_.find(id);
    if (it == values_.end() || it->second.type != type) return nullptr;
    return &it->second;
}

void Animator::SetBool(std::string_view name, bool v) {
    if (auto* p = Writable(NameToId(name), name, AnimatorParameterType::Bool)) p->b = v;
}
void Animator::SetBool(int id, bool v) {
    if (auto* p = Writable(id, "", AnimatorParameterType::Bool)) p->b = v;
}
bool Animator::GetBool(std::string_view name) const { return GetBool(NameToId(name)); }
bool Animator::GetBool(int id) const {
    auto* p = Readable(id, AnimatorParameterType::Bool);
    return p && p->b;
}

void Animator::SetFloat(std::string_view name, float v) {
    if (auto* p = Writable(NameToId(name), name, AnimatorParameterType::Float)) p->f = v;
}
void Animator::SetFloat(int id, float v) {
    if (auto* p = Writable(id, "", AnimatorParameterType::Float)) p->f = v;
}
float Animator::GetFloat(std::string_view name) const { return GetFloat(NameToId(name)); }
float Animator::GetFloat(int id) const {
    auto* p = Readable(id, AnimatorParameterType::Float);
    return p ? p->f : 0.f;
}

void Animator::SetInteger(std::string_view name, int v) {
    if (auto* p = Writable(NameToId(name), name, AnimatorParameterType::Int)) p->i = v;
}
void Animator::SetInteger(int id, int v) {
    if (auto* p = Writable(id, "", AnimatorParameterType::Int)) p->i = v;
}
int Animator::GetInteger(std::string_view name) const { return GetInteger(NameToId(name)); }
int Animator::GetInteger(int id) const {
    auto* p = Readable(id, AnimatorParameterType::Int);
    return p ? p->i : 0;
}

// The flag stays up until ResetTrigger, while the count grows with every call, even if the flag is
// already up. Two calls and one ResetTrigger leave IsTriggerSet false and TriggerCount 2.
void Animator::SetTrigger(std::string_view name) {
    if (auto* p = Writable(NameToId(name), name, AnimatorParameterType::Trigger)) {
        p->b = true;
        ++p->fired;
    }
}
void Animator::SetTrigger(int id) {
    if (auto* p = Writable(id, "", AnimatorParameterType::Trigger)) {
        p->b = true;
        ++p->fired;
    }
}
void Animator::ResetTrigger(std::string_view name) { ResetTrigger(NameToId(name)); }
// Looks the value up directly instead of through Writable, so an unknown id is neither created nor
// warned about. The type check protects bool parameters, which use the same field.
void Animator::ResetTrigger(int id) {
    auto it = values_.find(id);
    if (it != values_.end() && it->second.type == AnimatorParameterType::Trigger) it->second.b = false;
}
bool Animator::IsTriggerSet(std::string_view name) const {
    auto* p = Readable(NameToId(name), AnimatorParameterType::Trigger);
    return p && p->b;
}
int Animator::TriggerCount(std::string_view name) const {
    auto* p = Readable(NameToId(name), AnimatorParameterType::Trigger);
    return p ? p->fired : 0;
}
// Ignores the type and also finds parameters created by a write.
bool Animator::HasParameter(std::string_view name) const { return values_.count(NameToId(name)) > 0; }

// The layer is passed by reference because -1 stands for the base layer and is rewritten to 0
// before the caller indexes with it. Callers run Reset first, as layers_ is empty until then.
bool Animator::LayerOk(int& layer, const char* what) const {
    if (layer == -1) layer = 0;
    if (layer >= 0 && layer < int(layers_.size())) return true;
    Log::Warning("animator on \"", gameObject().name(), "\": ", what, " on layer ", layer, " of ", layers_.size());
    return false;
}

// An empty state list means that none were declared, and then any name is accepted.
bool Animator::StateOk(const std::string& state, const char* what) const {
    if (states_.empty() || std::find(states_.begin(), states_.end(), state) != states_.end()) return true;
    Log::Warning("animator on \"", gameObject().name(), "\": ", what, " to unknown state \"", state, "\"");
    return false;
}

void Animator::Play(const std::string& state, int layer, float normalizedTime) {
    if (!ready_) Reset();
    if (!LayerOk(layer, "Play") || !StateOk(state, "Play")) return;
    auto& l = layers_[size_t(layer)];
    l.state = state;
    // Infinity and NaN become 0; other times are kept unclamped, so 1.5 stays 1.5.
    l.normalizedTime = std::isfinite(normalizedTime) ? normalizedTime : 0.f;
    // Clears the duration left by an earlier CrossFade.
    l.transitionDuration = 0;
}

void Animator::CrossFade(const std::string& state, float normalizedTransitionDuration, int layer,
                         float normalizedTimeOffset) {
    if (!ready_) Reset();
    if (!LayerOk(layer, "CrossFade") || !StateOk(state, "CrossFade")) return;
    auto& l = layers_[size_t(layer)];
    // The target becomes the current state immediately, not when the fade ends.
    l.state = state;
    l.normalizedTime = std::isfinite(normalizedTimeOffset) ? normalizedTimeOffset : 0.f;
    // A negative duration becomes 0, and so does NaN, because std::max keeps its first argument
    // when the comparison fails.
    l.transitionDuration = std::max(0.f, normalizedTransitionDuration);
    l.transitionFrame = Time::frameCount();
}

const std::string& Animator::currentState(int layer) const { return layerState(layer).state; }

// Here -1 is not the base layer but an invalid index. The reference points into layers_, so do not
// hold it across a Reset.
const AnimatorLayerState& Animator::layerState(int layer) const {
    if (layer < 0 || layer >= int(layers_.size())) return kNoLayer;
    return layers_[size_t(layer)];
}

float Animator::GetLayerWeight(int layer) const {
    if (layer < 0 || layer >= int(layerWeights_.size())) return 0.f;
    return layerWeights_[size_t(layer)];
}

void Animator::SetLayerWeight(int layer, float weight) {
    if (layer < 0 || layer >= int(layerWeights_.size())) {
        Log::Warning("animator on \"", gameObject().name(), "\": layer ", layer, " of ", layerWeights_.size(),
                     " has no weight");
        return;
    }
    // The base layer keeps its full weight; the request is ignored without a warning.
    if (layer == 0) return;
    // std::clamp would pass NaN through, hence the finite check: 1.7 becomes 1, NaN becomes 0.
    layerWeights_[size_t(layer)] = std::isfinite(weight) ? std::clamp(weight, 0.f, 1.f) : 0.f;
}

// Handlers add up and run in the order they were added; adding the same one twice runs it twice.
void Animator::AddEventHandler(const std::string& event, std::function<void()> handler) {
    handlers_[event].push_back(std::move(handler));
}

void Animator::FireEvent(const std::string& event) {
    auto it = handlers_.find(event);
    if (it == handlers_.end()) {
        Log::Debug("animator on \"", gameObject().name(), "\": event \"", event, "\" has no handler");
        return;
    }
    // Adding to the list while looping over it could move its elements, so a copy is run, and a
    // handler added meanwhile first runs at the next firing.
    auto handlers = it->second;  // a handler may add others
    for (auto& h : handlers) h();
}

// Only the setup is visited; current values, layer states and handlers are not.
void Animator::Fields(FieldVisitor& f) {
    f("parameters", parameters_);
    f("states", states_);
    f("defaultState", defaultState_);
    f("speed", speed);
    f("layerWeights", layerWeights_);
    f("applyRootMotion", applyRootMotion);
}

} // namespace engine
