#pragma once
// One entry of the exterior screen's list of placed stickers: the slot it shows,
// the slot's stored values, the sticker object on the canvas, its picture and its
// frame. A tap on the entry edits the sticker.
#include <memory>
#include <string>

#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/math/Vec.h"

namespace ui {
class Texture;
class Widget;
} // namespace ui

class StickerItem : public engine::Behaviour {
public:
    int Order = 0;        // the slot
    int stckerIndex = 0;  // catalogue entry
    engine::Vec3 position{0, 0, 0}, positionIcon{0, 0, 0}, euler{0, 0, 0}, scale{0, 0, 0}, scaleQuadEuler{0, 0, 0};
    engine::Color color{1, 1, 1, 1};
    float yAngle = 0, xAngle = 0;
    int flipX = 0;
    bool isText = false;
    std::string text;
    int fontIndex = 0;
    bool italic = false, bold = false;
    engine::Ref<engine::SceneObject> ThisVinyl;
    engine::Ref<ui::Texture> sprite;
    engine::Ref<ui::Widget> backround;
    engine::Color InitialColorBackround{1, 1, 1, 1};

    void Fields(engine::FieldVisitor& f) override;
    void Start() override;
    void Select();
};
