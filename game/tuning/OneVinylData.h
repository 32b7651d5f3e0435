#pragma once
// One entry of the sticker catalogue: its picture, tint, number and base price.
// The entry at index 1 is the text entry.
#include <memory>

#include "engine/math/Vec.h"

namespace engine {
class Texture;
class FieldVisitor;
} // namespace engine

struct OneVinylData {
    static constexpr int kTextIndex = 1;

    std::shared_ptr<engine::Texture> sprite;
    engine::Color color{1, 1, 1, 1};
    int index = 0;
    int price = 1000;
    bool isText = false;
};
