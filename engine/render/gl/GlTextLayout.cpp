/*
 * Turns a text block into coloured triangles. It splits the text into lines, measures every line
 * with the atlas, then walks the lines again and emits one quad per visible glyph. Positions are
 * worked out in ems, y up, with the anchor at the origin; the em size and the model matrix are
 * applied last, as each vertex is written. Both passes use the same pixel size and weight, so the
 * measured widths match the pen steps.
 */
#include "engine/render/gl/GlTextLayout.h"

#include <algorithm>
#include <string>

#include "engine/render/TextMesh.h"
#include "engine/render/gl/GlyphAtlas.h"

namespace engine::gl {

namespace {
constexpr float kItalicSlant = 0.2f;  // x moved per unit of height above the baseline

// Returns at least one line, even for empty text. Carriage returns are dropped, so "a\r\nb" gives
// "a" and "b"; a trailing newline adds an empty line that still counts in the block's height.
std::vector<std::string> Lines(const std::string& text) {
    std::vector<std::string> lines(1);
    for (char c : text) {
        if (c == '\n') lines.emplace_back();
        else if (c != '\r') lines.back() += c;
    }
    return lines;
}
} // namespace

bool GlTextLayout::Append(const TextMesh& text, const Mat4& model, int pixelSize, GlyphAtlas& atlas,
                          std::vector<GlTextVertex>& out, Box& box) {
    if (text.text.empty() || !atlas.ok() || pixelSize <= 0) return false;
    const bool bold = text.bold();
    const float px = 1.f / float(pixelSize);  // pixels to ems
    const float lineHeight = atlas.LineHeight(pixelSize, bold) * px;
    const float ascender = atlas.Ascender(pixelSize, bold) * px;
    const std::vector<std::string> lines = Lines(text.text);

    std::vector<float> widths;
    float blockWidth = 0;
    for (const auto& line : lines) {
        float w = 0;
        for (size_t i = 0; i < line.size();)
            if (const Glyph* g = atlas.Get(GlyphAtlas::NextCodepoint(line, i), pixelSize, bold)) w += g->advance * px;
        widths.push_back(w);
        blockWidth = std::max(blockWidth, w);
    }
    const float blockHeight = lineHeight * float(lines.size());
    // Anchor value 5 gives column 5 % 3 = 2 and row 5 / 3 = 1: lines end at x = 0 and the block is
    // centred on y = 0.
    const int column = int(text.anchor) % 3;  // left, centre, right
    const int row = int(text.anchor) / 3;     // upper, middle, lower
    const float top = row == 0 ? 0.f : row == 1 ? blockHeight * 0.5f : blockHeight;
    const float side = float(column) * 0.5f;  // share of a width that lies left of the origin

    const float em = text.emSize();
    // With w = 0 the translation stays out of the direction. A matrix that flattens z gives a zero
    // vector, which cannot be normalised, hence the fallback.
    Vec3 normal = Vec3(model * Vec4(0, 0, -1, 0));
    normal = glm::length(normal) > 1e-12f ? glm::normalize(normal) : Vec3(0, 0, -1);
    const Color c = text.color;
    const size_t first = out.size();
    auto vertex = [&](float x, float y, float u, float v) {
        const Vec3 p = Vec3(model * Vec4(x * em, y * em, 0, 1));
        out.push_back({p.x, p.y, p.z, normal.x, normal.y, normal.z, u, v, c.r, c.g, c.b, c.a});
    };
    const float slant = text.italic() ? kItalicSlant : 0.f;
    float baseline = top - ascender;
    for (size_t l = 0; l < lines.size(); ++l) {
        const std::string& line = lines[l];
        float pen = -widths[l] * side;
        for (size_t i = 0; i < line.size();) {
            const Glyph* g = atlas.Get(GlyphAtlas::NextCodepoint(line, i), pixelSize, bold);
            if (!g) continue;
            if (g->width > 0 && g->height > 0) {
                const float x0 = pen + float(g->left) * px, x1 = x0 + float(g->width) * px;
                const float y1 = baseline + float(g->top) * px, y0 = y1 - float(g->height) * px;
                // The shear pivots on the baseline: with slant 0.2 a corner 0.5 em above it moves
                // 0.1 em right, and one 0.1 em below it moves 0.02 em left.
                const float s0 = (y0 - baseline) * slant, s1 = (y1 - baseline) * slant;
                // Two triangles; the atlas holds bitmaps top row first.
                vertex(x0 + s0, y0, g->u0, g->v1);
                vertex(x0 + s1, y1, g->u0, g->v0);
                vertex(x1 + s1, y1, g->u1, g->v0);
                vertex(x0 + s0, y0, g->u0, g->v1);
                vertex(x1 + s1, y1, g->u1, g->v0);
                vertex(x1 + s0, y0, g->u1, g->v1);
            }
            pen += g->advance * px;
        }
        baseline -= lineHeight;
    }
    // Text made only of blanks ends here, with `box` untouched.
    if (out.size() == first) return false;

    // The widest line sets the width, and italic text gets extra room on the right for its leaning
    // tops.
    const float left = -blockWidth * side, right = left + blockWidth + slant * ascender;
    const Vec3 corners[4] = {Vec3(model * Vec4(left * em, top * em, 0, 1)),
                             Vec3(model * Vec4(right * em, top * em, 0, 1)),
                             Vec3(model * Vec4(left * em, (top - blockHeight) * em, 0, 1)),
                             Vec3(model * Vec4(right * em, (top - blockHeight) * em, 0, 1))};
    box.centre = (corners[0] + corners[1] + corners[2] + corners[3]) * 0.25f;
    box.radius = 0;
    for (const Vec3& k : corners) box.radius = std::max(box.radius, glm::length(k - box.centre));
    return true;
}

} // namespace engine::gl
