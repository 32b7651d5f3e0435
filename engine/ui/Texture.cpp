/*
 * Adds the texture, exposed by name, and its UV rectangle to the basic sprite's fields.
 */
#include "engine/ui/Texture.h"

#include "engine/core/ComponentRegistry.h"

namespace ui {

void Texture::Fields(engine::FieldVisitor& f) {
    BasicSprite::Fields(f);
    f("mainTexture", mainTexture.nameField());
    f("uvRect", uvRect);
}

} // namespace ui

ENGINE_REGISTER_COMPONENT(ui::Texture);
