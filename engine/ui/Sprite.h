#pragma once
// A picture widget: a named sprite of an atlas, or a picture of its own (`image`,
// which wins when set).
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
};

} // namespace ui
