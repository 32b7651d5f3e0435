#pragma once
// A widget that shows a texture (a picture, or a render texture a camera draws
// into), optionally a part of it (`uvRect`: x, y, width, height in 0..1).
#include "engine/ui/BasicSprite.h"
#include "engine/ui/TextureRef.h"

namespace ui {

class Texture : public BasicSprite {
public:
    TextureRef mainTexture;
    engine::Vec4 uvRect{0, 0, 1, 1};

    void Fields(engine::FieldVisitor& f) override;
};

} // namespace ui
