#pragma once
// A plain record of one placed sticker, with the values of its stored slot.
#include <string>

#include "engine/math/Vec.h"

struct OneVinyl {
    engine::Vec3 pos{0, 0, 0};
    engine::Vec3 Euler{0, 0, 0};
    engine::Vec3 scale{0, 0, 0};
    engine::Color color{1, 1, 1, 1};
    std::string text;
    int fontIndex = 0;
    bool italic = false;
    bool bold = false;
    bool flipX = false;
    int stickerIndex = 0;
};
