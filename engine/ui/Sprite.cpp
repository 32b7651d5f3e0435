#include "engine/ui/Sprite.h"

#include "engine/core/ComponentRegistry.h"

namespace ui {

void Sprite::Fields(engine::FieldVisitor& f) {
    BasicSprite::Fields(f);
    f("atlas", atlas);
    f("spriteName", spriteName);
    f("image", image.nameField());
}

} // namespace ui

ENGINE_REGISTER_COMPONENT(ui::Sprite);
