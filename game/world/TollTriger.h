#pragma once
// A toll gate's trigger ("Tall"). Every car reaching it in free drive opens the
// gate for 5 s (a car arriving while it is open changes nothing); when the player
// works in a toll booth near the passing car, the booth pays him for it. The
// booth slot ("TollP", with its `TallPerson`) is made next to the trigger.
#include <string>

#include "engine/core/Component.h"
#include "engine/core/Ref.h"

namespace engine {
class Animator;
class Transform;
} // namespace engine
class TallPerson;

class TollTriger : public engine::Behaviour {
public:
    static constexpr float kOpenFor = 5.f;        // s
    static constexpr float kWorkerReach = 50.f;   // m from the player's person

    engine::Ref<engine::Animator> GateAnimation;
    std::string OpenClip = "Open", closeClip = "Close";
    engine::Ref<engine::Transform> RedLight, GreenLight;
    bool OpenNow = false;
    engine::Ref<TallPerson> tallPerson;

    void Fields(engine::FieldVisitor& f) override;
    void Start() override;

    void Open(engine::SceneObject& car);
    void Close();

private:
    void Lamps(bool open);
};
