#pragma once
// Draws the UI overlay on top of the screen: quads (plain, or with a texture's part)
// and text through the glyph atlas, alpha-blended, in the overlay's order.
#include <epoxy/gl.h>

#include <vector>

#include "engine/render/gl/GlProgram.h"
#include "engine/render/gl/GlResources.h"
#include "engine/render/gl/GlyphAtlas.h"

namespace engine {
struct Overlay;
struct OverlayText;
}

namespace engine::gl {

class GlOverlayDrawer {
public:
    bool Init(bool gles);
    ~GlOverlayDrawer();
    void Draw(const Overlay& overlay, GLuint fbo, int width, int height, GlResources& resources);

private:
    struct Vertex {
        float x, y, u, v, r, g, b, a;
    };
    void Quad(const float (&xy)[4][2], const float (&uv)[4][2], const float (&rgba)[4]);
    void Text(const OverlayText& text);
    void Flush();
    void Mode(int mode, GLuint texture);

    GlProgram program_;
    GLuint vao_ = 0, vbo_ = 0;
    std::vector<Vertex> batch_;  // the whole overlay's vertices, uploaded once a frame
    struct Run {
        int mode;
        GLuint texture;
        GLsizei first, count;
    };
    std::vector<Run> runs_;
    GLsizei runStart_ = 0;
    int mode_ = -1;
    GLuint texture_ = 0;
    GlyphAtlas* atlas_ = nullptr;  // the resources' atlas, which the scene's 3D text shares
};

} // namespace engine::gl
