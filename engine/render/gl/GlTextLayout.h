#pragma once
// Lays out a TextMesh's glyphs as world-space quads for the scene drawer, in the
// mesh vertex layout (position, normal, texture coordinate, colour), with the glyph
// atlas's coordinates. The rules are those TextMesh.h states.
#include <vector>

#include "engine/math/Vec.h"

namespace engine {
class TextMesh;
}

namespace engine::gl {

class GlyphAtlas;

struct GlTextVertex {
    float x, y, z, nx, ny, nz, u, v, r, g, b, a;
};

struct GlTextLayout {
    // The text's box in world space, as a sphere.
    struct Box {
        Vec3 centre{0, 0, 0};
        float radius = 0;
    };
    // Appends six vertices per drawn glyph of `text`, placed by `model` (the object's
    // local-to-world matrix, already turned when it is seen from behind), with glyphs
    // rasterised at `pixelSize` pixels to the em. False, with nothing appended, when
    // no glyph draws.
    static bool Append(const TextMesh& text, const Mat4& model, int pixelSize, GlyphAtlas& atlas,
                       std::vector<GlTextVertex>& out, Box& box);
};

} // namespace engine::gl
