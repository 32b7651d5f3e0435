/*
 * Collects the whole overlay as triangles in one vertex list, batch_, with a list of runs saying
 * which stretch of it uses which mode and texture. Draw walks the items in order: Mode closes the
 * open run when the state changes, and Quad appends the corners. Text uses both for its glyphs and
 * underlines. Only when the last item is in does Draw upload the list and issue one draw call per
 * run, in the same order, so later items cover earlier ones. Init must have succeeded first.
 */
#include "engine/render/gl/GlOverlayDrawer.h"

#include <cmath>
#include <memory>
#include <string>

#include "engine/render/Overlay.h"
#include "engine/render/QualitySettings.h"

namespace engine::gl {

namespace {

// Positions arrive in pixels from the bottom-left corner and leave as clip coordinates from -1 to
// 1: on a screen 800 wide, x = 200 gives 200 / 800 * 2 - 1 = -0.5.
const char* kVertex = R"(
layout(location = 0) in vec2 aPos;
layout(location = 1) in vec2 aUv;
layout(location = 2) in vec4 aColor;
uniform vec2 uScreen;
out vec2 vUv;
out vec4 vColor;
void main() {
    vUv = aUv;
    vColor = aColor;
    gl_Position = vec4(aPos / uScreen * 2.0 - 1.0, 0.0, 1.0);
}
)";

// In glyph mode the texture's red channel scales only the alpha, so a half-covered edge pixel
// keeps the text's colour and blends at half strength.
const char* kFragment = R"(
in vec2 vUv;
in vec4 vColor;
out vec4 fragColor;
uniform sampler2D uTex;
uniform int uMode;  // 0 colour, 1 texture, 2 glyph coverage
void main() {
    if (uMode == 0) fragColor = vColor;
    else if (uMode == 1) fragColor = vColor * texture(uTex, vUv);
    else fragColor = vec4(vColor.rgb, vColor.a * texture(uTex, vUv).r);
}
)";

} // namespace

bool GlOverlayDrawer::Init(bool gles) {
    if (!program_.Build("UI", kVertex, kFragment, gles)) return false;
    glGenVertexArrays(1, &vao_);
    glGenBuffers(1, &vbo_);
    glBindVertexArray(vao_);
    glBindBuffer(GL_ARRAY_BUFFER, vbo_);
    glEnableVertexAttribArray(0);
    // The offsets follow the order of Vertex: two floats of position, two of uv, four of colour. A
    // change to that struct must be made here and in the shader's locations too.
    glVertexAttribPointer(0, 2, GL_FLOAT, GL_FALSE, sizeof(Vertex), reinterpret_cast<void*>(0));
    glEnableVertexAttribArray(1);
    glVertexAttribPointer(1, 2, GL_FLOAT, GL_FALSE, sizeof(Vertex), reinterpret_cast<void*>(2 * sizeof(float)));
    glEnableVertexAttribArray(2);
    glVertexAttribPointer(2, 4, GL_FLOAT, GL_FALSE, sizeof(Vertex), reinterpret_cast<void*>(4 * sizeof(float)));
    glBindVertexArray(0);
    return true;
}

GlOverlayDrawer::~GlOverlayDrawer() {
    if (vbo_) glDeleteBuffers(1, &vbo_);
    if (vao_) glDeleteVertexArrays(1, &vao_);
}

// Closes the run of quads drawn the same way.
void GlOverlayDrawer::Flush() {
    const GLsizei end = GLsizei(batch_.size());
    // Two mode changes with no quad between them leave nothing to close, and no empty run is
    // recorded.
    if (end > runStart_) runs_.push_back({mode_, texture_, runStart_, end - runStart_});
    runStart_ = end;
}

void GlOverlayDrawer::Mode(int mode, GLuint texture) {
    // Mode 0 samples no texture, so a different one is no reason to split the run. Neighbours with
    // the same state share one draw call.
    if (mode == mode_ && (mode == 0 || texture == texture_)) return;
    // Must come before the assignments, because Flush files the finished run under the old mode
    // and texture.
    Flush();
    mode_ = mode;
    texture_ = texture;
}

void GlOverlayDrawer::Quad(const float (&xy)[4][2], const float (&uv)[4][2], const float (&rgba)[4]) {
    auto v = [&](int i) { return Vertex{xy[i][0], xy[i][1], uv[i][0], uv[i][1], rgba[0], rgba[1], rgba[2], rgba[3]}; };
    // The corners go round the quad, so triangles 0-1-2 and 0-2-3 share the diagonal from 0 to 2.
    for (int i : {0, 1, 2, 0, 2, 3}) batch_.push_back(v(i));
}

void GlOverlayDrawer::Text(const OverlayText& text) {
    if (!atlas_ || !atlas_->ok()) return;
    const int size = std::max(1, int(std::lround(text.pixelSize)));
    // Split the runs into lines of (run, piece) and measure them.
    struct Piece {
        const OverlayTextRun* run;
        std::string text;
    };
    std::vector<std::vector<Piece>> lines(1);
    for (const auto& run : text.runs) {
        size_t start = 0;
        for (;;) {
            const size_t nl = run.text.find('\n', start);
            // A run without a newline adds to the current line, so one line can hold pieces of
            // several runs. "ab\ncd" puts "ab" on the current line and "cd" on a new one.
            lines.back().push_back({&run, run.text.substr(start, nl == std::string::npos ? std::string::npos : nl - start)});
            if (nl == std::string::npos) break;
            lines.emplace_back();
            start = nl + 1;
        }
    }
    const float lineHeight = atlas_->LineHeight(size, text.bold);
    const float ascender = atlas_->Ascender(size, text.bold);
    const float descender = lineHeight - ascender;
    const float blockHeight = lineHeight * float(lines.size());
    // The block is centred on the widget: its first baseline sits an ascender below the top.
    const float top = text.topLeft ? text.boxSize.y * 0.5f : blockHeight * 0.5f - descender * 0.15f;
    // Whole pixels keep the glyph pictures sharp. With y growing upwards, a centre of 100, a line
    // height of 20 and an ascender of 16, top is 10 - 4 * 0.15 = 9.4 and the baseline 93.4,
    // rounded to 93.
    float baseline = std::round(text.center.y + top - ascender);
    Mode(2, atlas_->texture());
    for (const auto& line : lines) {
        // The width must be known before the first glyph of a centred line can be placed.
        // NextCodepoint moves i forward itself, which is why these loops have no step.
        float width = 0;
        for (const auto& p : line)
            for (size_t i = 0; i < p.text.size();)
                if (const Glyph* g = atlas_->Get(GlyphAtlas::NextCodepoint(p.text, i), size, text.bold)) width += g->advance;
        float pen = std::round(text.center.x - (text.topLeft ? text.boxSize.x : width) * 0.5f);
        for (const auto& p : line) {
            const float rgba[4] = {p.run->color.r, p.run->color.g, p.run->color.b, p.run->color.a};
            const float startPen = pen;
            for (size_t i = 0; i < p.text.size();) {
                const Glyph* g = atlas_->Get(GlyphAtlas::NextCodepoint(p.text, i), size, text.bold);
                if (!g) continue;
                // A glyph without a picture, such as a space, draws nothing but still moves the
                // pen.
                if (g->width > 0 && g->height > 0) {
                    const float x0 = pen + float(g->left), y1 = baseline + float(g->top);
                    const float x1 = x0 + float(g->width), y0 = y1 - float(g->height);
                    const float xy[4][2] = {{x0, y0}, {x0, y1}, {x1, y1}, {x1, y0}};
                    // v0 belongs to the glyph's upper edge, so it is paired with y1.
                    const float uv[4][2] = {{g->u0, g->v1}, {g->u0, g->v0}, {g->u1, g->v0}, {g->u1, g->v1}};
                    Quad(xy, uv, rgba);
                }
                pen += g->advance;
            }
            // The line is a plain quad, so the mode changes and then returns to the atlas for the
            // next piece. At size 28 it is 2 pixels thick and spans 6 to 4 pixels below the
            // baseline.
            if (p.run->underline && pen > startPen) {
                Mode(0, 0);
                const float thick = std::max(1.f, float(size) / 14.f);
                const float y = baseline - thick * 2;
                const float xy[4][2] = {{startPen, y - thick}, {startPen, y}, {pen, y}, {pen, y - thick}};
                const float uv[4][2] = {};
                Quad(xy, uv, rgba);
                Mode(2, atlas_->texture());
            }
        }
        baseline -= lineHeight;
    }
}

void GlOverlayDrawer::Draw(const Overlay& overlay, GLuint fbo, int width, int height, GlResources& resources) {
    if (overlay.items.empty()) return;
    glBindFramebuffer(GL_FRAMEBUFFER, fbo);
    glViewport(0, 0, width, height);
    glDisable(GL_DEPTH_TEST);
    glDisable(GL_CULL_FACE);
    glEnable(GL_BLEND);
    // Alpha has its own factors so that an opaque target stays opaque: half-transparent paint
    // gives 0.5 + 1 * 0.5 = 1, where the colour factors would give 0.75.
    glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
    program_.Use();
    glUniform2f(program_.Uniform("uScreen"), float(width), float(height));
    glUniform1i(program_.Uniform("uTex"), 0);
    glActiveTexture(GL_TEXTURE0);
    // No item uses mode -1, so the first one always sets its state afresh.
    mode_ = -1;
    batch_.clear();
    runs_.clear();
    runStart_ = 0;
    atlas_ = &resources.Glyphs();
    const int limit = QualitySettings::masterTextureLimit();
    for (const auto& item : overlay.items) {
        if (item.kind == OverlayItem::Kind::Text) {
            Text(item.text);
            continue;
        }
        const auto& q = item.quad;
        const GLuint tex = resources.TextureFor(q.texture, limit);
        // A quad whose texture has no GL picture is painted in its plain colour.
        Mode(tex ? 1 : 0, tex);
        const float xy[4][2] = {{q.corners[0].x, q.corners[0].y}, {q.corners[1].x, q.corners[1].y},
                                {q.corners[2].x, q.corners[2].y}, {q.corners[3].x, q.corners[3].y}};
        // The uv rectangle is an origin and a size: (0.5, 0, 0.5, 1) covers the right half of the
        // picture.
        const float u0 = q.uv.x, v0 = q.uv.y, u1 = q.uv.x + q.uv.z, v1 = q.uv.y + q.uv.w;
        const float uv[4][2] = {{u0, v0}, {u0, v1}, {u1, v1}, {u1, v0}};
        const float rgba[4] = {q.color.r, q.color.g, q.color.b, q.color.a};
        Quad(xy, uv, rgba);
    }
    Flush();
    // One upload for the whole overlay: a buffer rewritten between draws would make the
    // driver wait for the scene's drawing each time.
    glBindVertexArray(vao_);
    glBindBuffer(GL_ARRAY_BUFFER, vbo_);
    glBufferData(GL_ARRAY_BUFFER, GLsizeiptr(batch_.size() * sizeof(Vertex)), batch_.data(), GL_STREAM_DRAW);
    for (const Run& r : runs_) {
        glUniform1i(program_.Uniform("uMode"), r.mode);
        if (r.mode != 0) glBindTexture(GL_TEXTURE_2D, r.texture);
        glDrawArrays(GL_TRIANGLES, r.first, r.count);
    }
    glDisable(GL_BLEND);
    glBindVertexArray(0);
}

} // namespace engine::gl
