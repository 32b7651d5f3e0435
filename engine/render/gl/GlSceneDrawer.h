#pragma once
// Draws what one camera sees into a framebuffer: its clear (sky, colour, depth or
// nothing), then the meshes of the enabled renderers on the layers of its culling
// mask, within its far clip, per-layer cull distances and LOD levels, lit by the sun
// and the nearest point and spot lights (as many as the quality's pixel lights), with
// the scene's ambient light and fog. Opaque materials first, then transparent ones and
// 3D text (TextMesh, glyphs from the shared atlas) from far to near.
#include <epoxy/gl.h>

#include <map>
#include <memory>
#include <vector>

#include "engine/math/Vec.h"
#include "engine/render/gl/GlProgram.h"
#include "engine/render/gl/GlResources.h"
#include "engine/render/gl/GlTextLayout.h"

namespace engine {
class Camera;
}

namespace engine::gl {

class GlSceneDrawer {
public:
    bool Init(bool gles);
    ~GlSceneDrawer();
    void Draw(Camera& camera, GLuint fbo, int width, int height, GlResources& resources);

private:
    void DrawSky(const Mat4& inverseViewProj, const Color& top, const Color& bottom);
    // The mesh program for one set of choices (made on first use; null when it does not build).
    GlProgram* Variant(int lighting, int lights, bool texture, int fog, bool reflect, bool glyph);
    bool gles_ = false;
    std::map<uint32_t, std::unique_ptr<GlProgram>> variants_;
    GlProgram sky_;
    GLuint skyVao_ = 0;
    GLuint textVao_ = 0, textVbo_ = 0;
    std::vector<GlTextVertex> textVertices_;  // this camera's 3D text
};

} // namespace engine::gl
