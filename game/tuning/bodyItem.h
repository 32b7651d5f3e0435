#pragma once
// One entry of the exterior screen's body-kit list: the slot and variant it shows,
// its price, frame, price label, owned mark, number label and picture. A tap on
// the entry previews the variant on the car.
#include "engine/core/Component.h"
#include "engine/core/Ref.h"

namespace ui {
class Label;
class Texture;
class Widget;
} // namespace ui

class bodyItem : public engine::Behaviour {
public:
    int BodyType = 0;     // BodyKitSlot
    int indexInType = 0;  // variant id
    int price = 5000;
    engine::Ref<ui::Widget> background;
    engine::Ref<ui::Label> priceLabel;
    engine::Ref<engine::SceneObject> doneMark;
    engine::Ref<ui::Label> count;
    engine::Ref<ui::Texture> texture;

    void Fields(engine::FieldVisitor& f) override;
    void Select();
};
