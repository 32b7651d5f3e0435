#pragma once
// A picture widget: a named sprite of an atlas, or a picture of its own (`image`,
// which wins when set). The sprites of an atlas are stored as pictures of their
// own, so a sprite name is the name of a texture of the render assets; `atlas`
// only groups them. A picture with a nine-slice border (Texture::spriteBorder)
// keeps its edges unstretched at any widget size.
#include <memory>
#include <string>

#include "engine/ui/BasicSprite.h"
#include "engine/ui/TextureRef.h"

namespace ui {

class Sprite : public BasicSprite {
public:
    std::string atlas;
    std::string spriteName;
    TextureRef image;

    void Fields(engine::FieldVisitor& f) override;

    // What the sprite shows: `image` when it names one, else the texture named
    // `spriteName`; null when it names none or the assets do not have it.
    std::shared_ptr<engine::Texture> picture() const;
    bool namesPicture() const { return !image.empty() || !spriteName.empty(); }

private:
    mutable TextureRef named_;  // `spriteName`, looked up on use (game code changes it)
};

} // namespace ui
