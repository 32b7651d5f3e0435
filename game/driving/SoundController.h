#pragma once
// The sound of every drivable car except traffic cars.
#include "engine/core/Component.h"
#include "engine/core/Ref.h"

namespace engine {
class AudioSource;
}
class ExhaustSystem;

class SoundController : public engine::Behaviour {
public:
    // The car's animated exhaust part, set by the part itself when it starts.
    engine::Ref<ExhaustSystem> exhaustSystem;
    // The indicator tick, played by the car's lights.
    engine::Ref<engine::AudioSource> TurnIndicatorSource;

    void Fields(engine::FieldVisitor& f) override;
};
