#include "game/tuning/TuningColors.h"

#include "engine/core/SceneObject.h"
#include "engine/ui/Button.h"
#include "engine/ui/Sprite.h"

void TuningColors::TintItem(engine::SceneObject& item, const engine::Color& c) {
    auto* sprite = item.GetComponent<ui::Sprite>();
    if (!sprite) return;
    sprite->SetEnabled(true);
    sprite->color = c;
    // The button's own press tint returns to this colour, not to the one it first saw.
    if (auto* button = item.GetComponent<ui::Button>()) button->SetDefaultColor(c);
}
