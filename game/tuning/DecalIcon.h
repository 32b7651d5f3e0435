#pragma once
// Fades an icon of the sticker editor in or out by its material's alpha, in steps
// of 0.08 every 0.02 s between `minAlpha` and `maxAlpha`. Starting a fade stops the
// running one. The fade ends at its last step inside the limits.
#include "engine/core/Component.h"
#include "engine/core/Ref.h"

namespace engine {
class Renderer;
}

class DecalIcon : public engine::Behaviour {
public:
    engine::Ref<engine::Renderer> renderer;
    float maxAlpha = 1, minAlpha = 0;

    void Fields(engine::FieldVisitor& f) override;
    void Start() override;
    void Show();
    void Hide();

private:
    engine::Routine Fade(float step);
    engine::RoutineHandle fade_;
};
