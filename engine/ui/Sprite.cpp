/*
 * Exposes the sprite's fields and picks the picture it shows.
 */
#include "engine/ui/Sprite.h"

#include "engine/core/ComponentRegistry.h"
#include "engine/render/Texture.h"

namespace ui {

void Sprite::Fields(engine::FieldVisitor& f) {
    BasicSprite::Fields(f);
    f("atlas", atlas);
    f("spriteName", spriteName);
    f("image", image.nameField());
}

std::shared_ptr<engine::Texture> Sprite::picture() const {
    if (!image.empty()) return image.get();
    // Passed on at each call to catch changes to spriteName; an unchanged name keeps the cached
    // lookup.
    named_.SetName(spriteName);
    return named_.get();
}

} // namespace ui

ENGINE_REGISTER_COMPONENT(ui::Sprite);
