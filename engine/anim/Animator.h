#pragma once
// An animator as the game drives it: named bool, float, int and trigger parameters,
// the current state of each layer, a playback speed, layer weights and the root
// motion of the frame. A drawing back end plays the states; the model holds what
// the game set so that it and the tests can read it back.
//   Parameters declared in "parameters" fix their type and start value; with none
//   declared, a parameter is made by its first Set. Setting an undeclared parameter
//   (when some are declared) or one of another type is refused with a log line;
//   reading an unknown one gives 0 / false.
//   With "states" declared, Play / CrossFade to another name is refused with a log line.
//   A trigger stays set until ResetTrigger (or a back end consumes it).
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/math/Vec.h"
#include "engine/scene/FieldVisitor.h"

namespace engine {

// In scene files: 0 float, 1 int, 2 bool, 3 trigger.
enum class AnimatorParameterType { Float = 0, Int = 1, Bool = 2, Trigger = 3 };

struct AnimatorParameter {
    std::string name;
    AnimatorParameterType type = AnimatorParameterType::Float;
    float defaultFloat = 0;
    int defaultInt = 0;
    bool defaultBool = false;
    void Fields(FieldVisitor& f) {
        f("name", name);
        f("type", type);
        f("defaultFloat", defaultFloat);
        f("defaultInt", defaultInt);
        f("defaultBool", defaultBool);
    }
};

struct AnimatorLayerState {
    std::string state;
    float normalizedTime = 0;
    // The last cross-fade: its length (normalised), and the frame it was asked in (-1 none).
    float transitionDuration = 0;
    long transitionFrame = -1;
};

class Animator : public Component {
public:
    // The id of a parameter or state name (the same in every run).
    static int StringToHash(std::string_view name);

    void SetBool(std::string_view name, bool v);
    void SetBool(int id, bool v);
    bool GetBool(std::string_view name) const;
    bool GetBool(int id) const;
    void SetFloat(std::string_view name, float v);
    void SetFloat(int id, float v);
    float GetFloat(std::string_view name) const;
    float GetFloat(int id) const;
    void SetInteger(std::string_view name, int v);
    void SetInteger(int id, int v);
    int GetInteger(std::string_view name) const;
    int GetInteger(int id) const;
    void SetTrigger(std::string_view name);
    void SetTrigger(int id);
    void ResetTrigger(std::string_view name);
    void ResetTrigger(int id);
    // Whether the trigger is set now, and how many times it was set so far.
    bool IsTriggerSet(std::string_view name) const;
    int TriggerCount(std::string_view name) const;
    bool HasParameter(std::string_view name) const;

    // States. Layer -1 means layer 0; a layer beyond layerCount() is refused with a log line.
    void Play(const std::string& state, int layer = -1, float normalizedTime = 0);
    void CrossFade(const std::string& state, float normalizedTransitionDuration, int layer = -1,
                   float normalizedTimeOffset = 0);
    const std::string& currentState(int layer = 0) const;
    const AnimatorLayerState& layerState(int layer = 0) const;

    float speed = 1.f;
    int layerCount() const { return int(layerWeights_.size()); }
    float GetLayerWeight(int layer) const;
    // Layer 0 always weighs 1; other layers take 0..1. Out-of-range layers are logged.
    void SetLayerWeight(int layer, float weight);

    // Root motion of the last frame, set by a back end (or a test).
    bool applyRootMotion = false;
    Vec3 deltaPosition{0, 0, 0};
    Quat deltaRotation{1, 0, 0, 0};

    // Animation events by name: a back end (or a test) fires them, game code handles them.
    void AddEventHandler(const std::string& event, std::function<void()> handler);
    void FireEvent(const std::string& event);

    void Fields(FieldVisitor& f) override;
    void Awake() override;

private:
    struct Value {
        std::string name;
        AnimatorParameterType type;
        float f = 0;
        int i = 0;
        bool b = false;
        int fired = 0;
    };
    Value* Writable(int id, std::string_view name, AnimatorParameterType type);
    const Value* Readable(int id, AnimatorParameterType type) const;
    bool LayerOk(int& layer, const char* what) const;
    bool StateOk(const std::string& state, const char* what) const;
    void Reset();

    std::vector<AnimatorParameter> parameters_;
    std::vector<std::string> states_;
    std::string defaultState_;
    std::vector<float> layerWeights_{1.f};
    std::map<int, Value> values_;
    std::vector<AnimatorLayerState> layers_{1};
    std::map<std::string, std::vector<std::function<void()>>> handlers_;
    bool ready_ = false;
};

} // namespace engine
