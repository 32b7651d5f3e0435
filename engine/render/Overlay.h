#pragma once
// What the UI puts on top of the screen in one frame, in drawing order (first is
// lowest): quads with a colour, an optional texture and its part, and lines of
// text in runs of one colour. Positions are screen pixels, bottom-left origin.
#include <array>
#include <memory>
#include <string>
#include <vector>

#include "engine/math/Vec.h"

namespace engine {

class Texture;

struct OverlayQuad {
    std::array<Vec2, 4> corners{Vec2(0), Vec2(0), Vec2(0), Vec2(0)};  // bottom-left, top-left, top-right, bottom-right
    Color color{1, 1, 1, 1};
    std::shared_ptr<Texture> texture;  // null: a plain colour
    Vec4 uv{0, 0, 1, 1};               // x, y, width, height of the texture's part
};

struct OverlayTextRun {
    std::string text;  // UTF-8, no colour codes
    Color color{1, 1, 1, 1};
    bool underline = false;
};

struct OverlayText {
    std::vector<OverlayTextRun> runs;  // may hold line breaks
    Vec2 center{0, 0};                 // the text block is centred here
    float pixelSize = 20;              // height of a line's em square, in pixels
    bool bold = false;
    Vec2 boxSize{0, 0};                // the widget's size in pixels (lines wider than it are not wrapped)
    bool topLeft = false;              // lines start at the box's left edge, the first one at its top
};

struct OverlayItem {
    enum class Kind { Quad, Text } kind = Kind::Quad;
    OverlayQuad quad;
    OverlayText text;
};

struct Overlay {
    std::vector<OverlayItem> items;
    void Clear() { items.clear(); }
};

} // namespace engine
