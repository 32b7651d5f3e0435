/*
 * Draws the scene as one camera sees it into a given framebuffer. Init compiles a first shader
 * variant and makes the vertex arrays, and must succeed before Draw is used. Draw then works in a
 * fixed order: clear and sky, lights, culling, collecting items, text upload, drawing. Meshes and
 * 3D texts become draw items in an opaque or a blended list, and the blended one is sorted
 * farthest first. Each item's material name picks a shader family, which with lights, texture, fog
 * and reflection picks a variant compiled on first use. GL objects need a current context
 * throughout.
 */
#include "engine/render/gl/GlSceneDrawer.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <memory>
#include <string>
#include <unordered_set>
#include <vector>

#include <glm/gtc/matrix_access.hpp>
#include <glm/gtc/matrix_transform.hpp>
#include <glm/gtc/type_ptr.hpp>

#include "engine/core/SceneObject.h"
#include "engine/render/Camera.h"
#include "engine/render/LODGroup.h"
#include "engine/render/Light.h"
#include "engine/render/Material.h"
#include "engine/render/MeshFilter.h"
#include "engine/render/QualitySettings.h"
#include "engine/render/RenderRegistry.h"
#include "engine/render/RenderSettings.h"
#include "engine/render/Renderer.h"
#include "engine/render/Shader.h"
#include "engine/render/Skybox.h"
#include "engine/render/TextMesh.h"
#include "engine/render/gl/GlTextLayout.h"
#include "engine/render/gl/GlyphAtlas.h"

namespace engine::gl {

namespace {

// The upper bound on point and spot lights in one variant. The count takes four bits of the key in
// Variant, so a bound above 15 would run into the texture bit.
constexpr int kMaxLights = 8;

// The mesh shaders are compiled per variant (lighting, lights, texture, fog, reflection,
// glyphs) with the choices as #defines: a software rasteriser pays for every branch a
// shader has, taken or not. The glyph variant draws 3D text: its texture is the glyph
// atlas, whose one channel is the glyph's coverage and so its alpha.
const char* kMeshVertex = R"(
layout(location = 0) in vec3 aPos;
layout(location = 1) in vec3 aNormal;
layout(location = 2) in vec2 aUv;
layout(location = 3) in vec4 aColor;
uniform mat4 uModel;
uniform mat4 uViewProj;
uniform mat3 uNormalMat;
uniform vec4 uUvST;
uniform vec3 uAmbient;
uniform vec3 uSunDir;
uniform vec3 uSunColor;
out vec3 vWorld;
out vec3 vNormal;
out vec2 vUv;
out vec4 vColor;
out vec3 vLight;
void main() {
    vec4 w = uModel * vec4(aPos, 1.0);
    vWorld = w.xyz;
    vNormal = normalize(uNormalMat * aNormal);
    vUv = aUv * uUvST.xy + uUvST.zw;
    vColor = aColor;
#if LIGHTING == 3
    vLight = uAmbient + uSunColor * max(dot(vNormal, -uSunDir), 0.0);
#else
    vLight = vec3(0.0);
#endif
    gl_Position = uViewProj * w;
}
)";

// LIGHTING 0 is unlit, 1 is diffuse per pixel, 2 adds a highlight from the sun alone, and 3 takes
// the light worked out per vertex. A light's falloff is squared: at distance 5 with range 10 it is
// 0.5 * 0.5 = 0.25, and from the range outwards it is 0. Linear fog from 10 to 30 leaves half the
// lit colour at distance 20. Fog changes the colour but not the alpha. The light arrays exist only
// for LIGHTS above 0, as GLSL has no arrays of length zero.
const char* kMeshFragment = R"(
in vec3 vWorld;
in vec3 vNormal;
in vec2 vUv;
in vec4 vColor;
in vec3 vLight;
out vec4 fragColor;
uniform vec4 uColor;
uniform sampler2D uTex;
uniform vec3 uEmission;
uniform vec3 uReflect;
uniform vec3 uAmbient;
uniform vec3 uSunDir;
uniform vec3 uSunColor;
#if LIGHTS > 0
uniform vec4 uLightPos[LIGHTS];    // xyz position, w range
uniform vec4 uLightColor[LIGHTS];  // rgb colour times intensity, w 1 for a spot
uniform vec4 uLightSpot[LIGHTS];   // xyz direction, w cosine of half the angle
#endif
uniform vec3 uCamPos;
uniform vec3 uFogParams;  // density, start, end
uniform vec3 uFogColor;
uniform vec3 uSkyTop;
uniform vec3 uSkyBottom;
void main() {
    vec4 base = uColor * vColor;
#if GLYPH
    base.a *= texture(uTex, vUv).r;
#elif HAS_TEX
    base *= texture(uTex, vUv);
#endif
    vec3 n = normalize(vNormal);
    if (!gl_FrontFacing) n = -n;
    vec3 toEye = normalize(uCamPos - vWorld);
#if LIGHTING == 0
    vec3 lit = base.rgb;
#elif LIGHTING == 3
    vec3 lit = base.rgb * vLight;
#else
    vec3 diffuse = uAmbient + uSunColor * max(dot(n, -uSunDir), 0.0);
#if LIGHTS > 0
    for (int i = 0; i < LIGHTS; ++i) {
        vec3 toLight = uLightPos[i].xyz - vWorld;
        float dist = length(toLight);
        vec3 l = toLight / max(dist, 1e-4);
        float fall = clamp(1.0 - dist / max(uLightPos[i].w, 1e-4), 0.0, 1.0);
        fall *= fall;
        if (uLightColor[i].w > 0.5 && dot(-l, uLightSpot[i].xyz) < uLightSpot[i].w) fall = 0.0;
        diffuse += uLightColor[i].rgb * max(dot(n, l), 0.0) * fall;
    }
#endif
    vec3 lit = base.rgb * diffuse;
#if LIGHTING == 2
    lit += uSunColor * pow(max(dot(reflect(uSunDir, n), toEye), 0.0), 32.0) * 0.25;
#endif
#endif
    lit += uEmission;
#if REFLECT
    vec3 r = reflect(-toEye, n);
    lit += uReflect * mix(uSkyBottom, uSkyTop, smoothstep(-0.05, 0.35, r.y));
#endif
#if FOG != 0
    float d = length(uCamPos - vWorld);
#if FOG == 1
    float f = (uFogParams.z - d) / max(uFogParams.z - uFogParams.y, 1e-4);
#elif FOG == 2
    float f = exp(-uFogParams.x * d);
#else
    float f = exp(-(uFogParams.x * d) * (uFogParams.x * d));
#endif
    lit = mix(uFogColor, lit, clamp(f, 0.0, 1.0));
#endif
    fragColor = vec4(lit, base.a);
}
)";

// One triangle made from the vertex index alone, with corners (-1,-1), (3,-1) and (-1,3). It
// covers the whole screen, so no vertex buffer is needed.
const char* kSkyVertex = R"(
out vec2 vNdc;
void main() {
    vec2 p = vec2(gl_VertexID == 1 ? 3.0 : -1.0, gl_VertexID == 2 ? 3.0 : -1.0);
    vNdc = p;
    gl_Position = vec4(p, 1.0, 1.0);
}
)";

// Unprojects the pixel at the near and the far plane; the difference is the view direction, which
// works for perspective and orthographic cameras alike. The smoothstep bounds are the same as in
// the mesh shader's REFLECT part, so change both together or reflections will no longer match the
// sky.
const char* kSkyFragment = R"(
in vec2 vNdc;
out vec4 fragColor;
uniform mat4 uInvViewProj;
uniform vec3 uTop;
uniform vec3 uBottom;
void main() {
    vec4 a = uInvViewProj * vec4(vNdc, -1.0, 1.0);
    vec4 b = uInvViewProj * vec4(vNdc, 1.0, 1.0);
    vec3 d = normalize(b.xyz / b.w - a.xyz / a.w);
    fragColor = vec4(mix(uBottom, uTop, smoothstep(-0.05, 0.35, d.y)), 1.0);
}
)";

// How a shader family draws: its lighting, whether it blends and how.
struct Family {
    // The number is handed to the shader as LIGHTING. The defaults also serve items without a
    // material: diffuse, all lights, opaque.
    int lighting = 1;
    // When false, the item gets no point or spot lights, only the ambient light and the sun.
    bool allLights = true;
    enum class Blend { None, Alpha, Additive } blend = Blend::None;
};

// Matches parts of the shader's name, and the first branch that fits wins. "Mobile/VertexLit" is
// therefore vertex lit, while "Mobile/Specular" stops at the Mobile branch and gets no highlight.
// A name that fits no branch keeps the diffuse defaults.
Family FamilyOf(const Material& m) {
    const std::string name = m.shaderName();
    auto has = [&](const char* s) { return name.find(s) != std::string::npos; };
    Family f;
    if (has("Particles/Additive")) {
        f.lighting = 0;
        f.blend = Family::Blend::Additive;
    } else if (has("Emmissive") || has("Emissive") || has("Unlit")) {
        f.lighting = 0;
    } else if (has("VertexLit")) {
        f.lighting = 3;
    } else if (has("Mobile/")) {
        f.allLights = false;
    } else if (name.empty() || has("Standard") || has("Specular")) {
        // An empty shader name lands here too, so it is drawn like the standard shader.
        f.lighting = 2;
    }
    // Tested apart from the chain, so it combines with any lighting: "Unlit/Transparent" is unlit
    // and alpha blended. It also replaces a blend mode set above.
    if (has("Transparent")) f.blend = Family::Blend::Alpha;
    return f;
}

Vec3 Rgb(const Color& c) { return {c.r, c.g, c.b}; }

// The sky's top and horizon-below colours from a sky material's usual properties.
bool SkyColors(const Material* m, Color& top, Color& bottom) {
    // Without a material the colours are left as they were, and the caller has to supply its own.
    if (!m) return false;
    const char* topNames[] = {"_SkyTint", "_Tint", "_Color", "_TopColor"};
    bool found = false;
    // The order of the names is their priority: the first property the material has gives the top
    // colour.
    for (const char* n : topNames)
        if (m->HasProperty(n)) {
            top = m->GetColor(n);
            found = true;
            break;
        }
    if (!found) top = Color(0.5f, 0.7f, 0.95f, 1);
    // Without a ground colour the bottom is the top darkened to 55 percent, so a top red of 0.8
    // gives 0.44.
    if (m->HasProperty("_GroundColor")) bottom = m->GetColor("_GroundColor");
    else if (m->HasProperty("_BottomColor")) bottom = m->GetColor("_BottomColor");
    else bottom = Color(top.r * 0.55f, top.g * 0.55f, top.b * 0.55f, 1);
    return true;
}

// Points with dot(n, point) + d >= 0 are on the inner side.
struct Plane {
    Vec3 n;
    float d;
};

// Clip space keeps what satisfies -w <= x, y, z <= w. Each of these six conditions is the last row
// of the matrix plus or minus another row, which gives a plane in world space when m is the
// view-projection.
std::array<Plane, 6> FrustumPlanes(const Mat4& m) {
    std::array<Plane, 6> p;
    const glm::vec4 r0 = glm::row(m, 0), r1 = glm::row(m, 1), r2 = glm::row(m, 2), r3 = glm::row(m, 3);
    const glm::vec4 rows[6] = {r3 + r0, r3 - r0, r3 + r1, r3 - r1, r3 + r2, r3 - r2};
    for (int i = 0; i < 6; ++i) {
        // Dividing by the normal's length turns dot(n, point) + d into a distance in world units.
        // The sphere tests in Draw compare it with a radius and would be wrong without this.
        const float len = glm::length(Vec3(rows[i]));
        p[size_t(i)] = {Vec3(rows[i]) / len, rows[i].w / len};
    }
    return p;
}

// A sub-mesh of a renderer, or (without a mesh) the glyph vertices of one 3D text.
struct DrawItem {
    // The pointers do not own anything, and an item lasts no longer than the Draw call that made
    // it. A null mesh marks a text, which uses firstVertex and vertexCount instead of subMesh.
    const GlMesh* mesh;
    int subMesh;
    Material* material;
    Mat4 model;
    // The sort key for blended items; the opaque list is not sorted.
    float distance;
    Family family;
    GLint firstVertex = 0;
    GLsizei vertexCount = 0;
};

// Glyphs are rasterised at the power of two at or above the em's size on the screen,
// within these bounds: sharp near, unaliased far, and few sizes in the atlas.
constexpr int kMinGlyphPixels = 16, kMaxGlyphPixels = 128;

// Doubles from the lower bound until the size is reached: 40 pixels give 64, exactly 32 stay 32,
// 10 give 16, and 300 stop at 128.
int GlyphPixels(float screenPixels) {
    int p = kMinGlyphPixels;
    while (p < kMaxGlyphPixels && float(p) < screenPixels) p *= 2;
    return p;
}

} // namespace

// Returns the program for one set of choices, compiling it the first time, or null if it did not
// build. Callers skip the item on null.
GlProgram* GlSceneDrawer::Variant(int lighting, int lights, bool texture, int fog, bool reflect, bool glyph) {
    // Each choice has its own bits, so different sets cannot share a key. Lighting 2 with 3
    // lights, a texture and fog 1 gives 2 + 12 + 64 + 128 = 206. Lighting and fog have two bits
    // each and must stay within 0 to 3.
    const uint32_t key = uint32_t(lighting) | uint32_t(lights) << 2 | uint32_t(texture) << 6 | uint32_t(fog) << 7 |
                         uint32_t(reflect) << 9 | uint32_t(glyph) << 10;
    auto& slot = variants_[key];
    // The slot is filled before the build, so a variant that failed is found here and answered
    // with null instead of being compiled again for each item.
    if (slot) return slot->id() ? slot.get() : nullptr;
    slot = std::make_unique<GlProgram>();
    const std::string defines = "#define LIGHTING " + std::to_string(lighting) + "\n#define LIGHTS " +
                                std::to_string(lights) + "\n#define HAS_TEX " + std::to_string(int(texture)) +
                                "\n#define FOG " + std::to_string(fog) + "\n#define REFLECT " +
                                std::to_string(int(reflect)) + "\n#define GLYPH " + std::to_string(int(glyph)) + "\n";
    if (!slot->Build("mesh", defines + kMeshVertex, defines + kMeshFragment, gles_)) return nullptr;
    return slot.get();
}

bool GlSceneDrawer::Init(bool gles) {
    gles_ = gles;
    // Building one common variant now lets a mesh shader that does not compile fail at startup
    // rather than in the first frame. gles_ must be set before this, as Variant passes it on.
    if (!Variant(2, 0, false, 0, false, false)) return false;
    if (!sky_.Build("sky", kSkyVertex, kSkyFragment, gles)) return false;
    // This array has no attributes, since the sky's corners come from the vertex index, but a core
    // profile draws only with a vertex array bound.
    glGenVertexArrays(1, &skyVao_);
    // The 3D text's vertices: the mesh layout, rewritten for every camera.
    glGenVertexArrays(1, &textVao_);
    glGenBuffers(1, &textVbo_);
    glBindVertexArray(textVao_);
    // The attribute pointers below record the buffer bound at this moment, so it must come first.
    // Draw can later refill the same buffer without setting the attributes again.
    glBindBuffer(GL_ARRAY_BUFFER, textVbo_);
    const GLsizei stride = sizeof(GlTextVertex);
    glEnableVertexAttribArray(0);
    // The attribute numbers are the layout locations in the mesh vertex shader; the two must
    // change together.
    glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(offsetof(GlTextVertex, x)));
    glEnableVertexAttribArray(1);
    glVertexAttribPointer(1, 3, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(offsetof(GlTextVertex, nx)));
    glEnableVertexAttribArray(2);
    glVertexAttribPointer(2, 2, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(offsetof(GlTextVertex, u)));
    glEnableVertexAttribArray(3);
    glVertexAttribPointer(3, 4, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(offsetof(GlTextVertex, r)));
    glBindVertexArray(0);
    return true;
}

GlSceneDrawer::~GlSceneDrawer() {
    // A zero name means the object was never made. The context that made these objects must still
    // be current here.
    if (skyVao_) glDeleteVertexArrays(1, &skyVao_);
    if (textVao_) glDeleteVertexArrays(1, &textVao_);
    if (textVbo_) glDeleteBuffers(1, &textVbo_);
}

// Fills the target behind everything else. It switches the depth test off and leaves it off; Draw
// turns it on again before the item lists.
void GlSceneDrawer::DrawSky(const Mat4& inverseViewProj, const Color& top, const Color& bottom) {
    sky_.Use();
    glUniformMatrix4fv(sky_.Uniform("uInvViewProj"), 1, GL_FALSE, glm::value_ptr(inverseViewProj));
    glUniform3fv(sky_.Uniform("uTop"), 1, glm::value_ptr(Rgb(top)));
    glUniform3fv(sky_.Uniform("uBottom"), 1, glm::value_ptr(Rgb(bottom)));
    glDisable(GL_DEPTH_TEST);
    // The sky must leave no depth behind, or it could hide the scene drawn after it.
    glDepthMask(GL_FALSE);
    glDisable(GL_BLEND);
    glBindVertexArray(skyVao_);
    glDrawArrays(GL_TRIANGLES, 0, 3);
    glDepthMask(GL_TRUE);
}

// Renders one camera's whole view. The caller gives the framebuffer and its size in pixels;
// meshes, textures and the glyph atlas come from resources. Viewport, framebuffer, face culling
// and the last program stay as set here, while blending, depth writes and the vertex array are
// reset at the end.
void GlSceneDrawer::Draw(Camera& camera, GLuint fbo, int width, int height, GlResources& resources) {
    glBindFramebuffer(GL_FRAMEBUFFER, fbo);
    glViewport(0, 0, width, height);
    // Clears obey the scissor box, so one left on would limit them to a part of the target.
    glDisable(GL_SCISSOR_TEST);
    glDisable(GL_CULL_FACE);  // content is drawn from both sides: its winding is not promised
    glFrontFace(GL_CW);       // front faces turn clockwise in our left-handed axes

    // The camera looks along its +z; GL looks along -z, so the view mirrors z.
    const Transform& ct = camera.transform();
    const Vec3 camPos = ct.position();
    // Built from position and rotation only, so a scale on the camera's object does not distort
    // the view.
    const Mat4 camWorld = glm::translate(Mat4(1.f), camPos) * glm::mat4_cast(ct.rotation());
    // A point 5 units ahead of the camera is at z = 5 in its own axes and ends at z = -5, where
    // GL's projections expect it.
    const Mat4 view = glm::scale(Mat4(1.f), Vec3(1, 1, -1)) * glm::inverse(camWorld);
    const float aspect = float(width) / float(std::max(height, 1));
    // The projection divides by far minus near, and in perspective by near as well. These limits
    // keep both above zero whatever the camera's fields hold.
    const float nearClip = std::max(camera.nearClipPlane, 1e-3f);
    const float farClip = std::max(camera.farClipPlane, nearClip * 1.001f);
    const Mat4 proj = camera.orthographic
                          ? glm::ortho(-camera.orthographicSize * aspect, camera.orthographicSize * aspect,
                                       -camera.orthographicSize, camera.orthographicSize, nearClip, farClip)
                          : glm::perspective(glm::radians(camera.fieldOfView), aspect, nearClip, farClip);
    const Mat4 viewProj = proj * view;

    // Sky colours: the camera's own sky, else the scene's.
    Color skyTop = camera.backgroundColor, skyBottom = camera.backgroundColor;
    const Material* skyMaterial = nullptr;
    if (auto* sb = camera.gameObject().GetComponent<Skybox>(); sb && sb->isActiveAndEnabled() && sb->material)
        skyMaterial = sb->material.get();
    else if (auto s = RenderSettings::skybox()) skyMaterial = s.get();
    const bool haveSky = SkyColors(skyMaterial, skyTop, skyBottom);

    // This comes before any drawing. Depth keeps the colours already in the target, as for a
    // camera layered over another, and Nothing keeps the depth too.
    switch (camera.clearFlags) {
    case CameraClearFlags::Skybox:
        glClearColor(camera.backgroundColor.r, camera.backgroundColor.g, camera.backgroundColor.b, 1);
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
        if (haveSky) DrawSky(glm::inverse(viewProj), skyTop, skyBottom);
        break;
    case CameraClearFlags::SolidColor:
        glClearColor(camera.backgroundColor.r, camera.backgroundColor.g, camera.backgroundColor.b,
                     camera.backgroundColor.a);
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
        break;
    case CameraClearFlags::Depth: glClear(GL_DEPTH_BUFFER_BIT); break;
    case CameraClearFlags::Nothing: break;
    }
    // From here on the sky colours serve only reflections, so without a sky material shiny
    // surfaces reflect an even grey. The background has already been cleared with the camera's own
    // colour.
    if (!haveSky) skyTop = skyBottom = Color(0.5f, 0.5f, 0.5f, 1);

    // Lights: the strongest directional light is the sun; the nearest others, as many as allowed.
    Vec3 sunDir(0, -1, 0), sunColor(0, 0, 0);
    // Starting below zero lets a directional light of intensity 0 still become the sun. Of equally
    // strong ones the first in the registry wins. With none the sun's colour stays black and adds
    // nothing.
    float sunStrength = -1;
    struct PointLight {
        Vec4 pos, color, spot;
        float distance;
    };
    std::vector<PointLight> points;
    auto& registry = RenderRegistry::Current();
    for (Light* l : registry.lights()) {
        if (!l->isActiveAndEnabled()) continue;
        const Vec3 c = Rgb(l->color) * l->intensity;
        const Transform& t = l->transform();
        if (l->type == LightType::Directional) {
            if (l->intensity > sunStrength) {
                sunStrength = l->intensity;
                sunDir = glm::normalize(t.forward());
                sunColor = c;
            }
        } else {
            const Vec3 p = t.position();
            const bool spot = l->type == LightType::Spot;
            // Packed as the shader reads it: range in pos.w, the spot flag in color.w, and the
            // cosine of half the angle in spot.w. A spot angle of 60 degrees stores cos(30) =
            // 0.866, and a point light's cosine is ignored because its flag is 0.
            points.push_back({Vec4(p, l->range), Vec4(c, spot ? 1.f : 0.f),
                              Vec4(t.forward(), std::cos(glm::radians(l->spotAngle * 0.5f))),
                              glm::length(p - camPos)});
        }
    }
    // Nearest to the camera, not to each object, so one set of lights serves the whole view and
    // can be uploaded once per program.
    std::sort(points.begin(), points.end(), [](auto& a, auto& b) { return a.distance < b.distance; });
    // The upper limit includes the number of lights found, so prepare never reads past the end of
    // points: a setting of 4 with 2 lights gives 2.
    const int lightCount = std::clamp(QualitySettings::pixelLightCount(), 0, std::min(kMaxLights, int(points.size())));

    // What is drawn: layers of the mask, within reach, in the frustum, of the LOD level in view.
    const auto planes = FrustumPlanes(viewProj);
    const auto& cullDistances = camera.layerCullDistances();
    const float tanHalf = std::tan(glm::radians(camera.fieldOfView) * 0.5f);
    const Vec3 camForward = ct.forward();
    std::unordered_set<const Renderer*> hiddenByLod;
    // Runs before the renderers are collected, because it decides which of them to leave out.
    // Renderers outside any group are not affected.
    for (LODGroup* g : registry.lodGroups()) {
        if (!g->isActiveAndEnabled() || g->lodCount() == 0) continue;
        const Transform& t = g->transform();
        const Vec3 scale = t.lossyScale();
        const float size = g->size() * std::max({std::abs(scale.x), std::abs(scale.y), std::abs(scale.z)});
        const float d = glm::length(t.TransformPoint(g->localReferencePoint()) - camPos);
        // The share of the view's height that the group fills. Size 2 at distance 10 with a 60
        // degree field of view gives 2 / (2 * 10 * 0.577), about 0.17. The lower bound avoids a
        // division by zero when the camera stands at the reference point.
        const float relative = camera.orthographic ? size / (2 * camera.orthographicSize)
                                                   : size / std::max(2 * d * tanHalf, 1e-4f);
        const int level = g->LevelAt(relative * QualitySettings::lodBias());
        const auto& lods = g->GetLODs();
        // If the level matches no index, all of the group's renderers are hidden.
        for (int i = 0; i < int(lods.size()); ++i)
            if (i != level)
                for (auto& r : lods[size_t(i)].renderers)
                    if (r) hiddenByLod.insert(r.get());
    }
    std::vector<DrawItem> opaque, blended;
    for (Renderer* r : registry.renderers()) {
        if (!r->isActiveAndEnabled()) continue;
        const int layer = r->layer();
        if (!(camera.cullingMask & (1 << layer))) continue;
        if (hiddenByLod.count(r)) continue;
        auto* filter = r->gameObject().GetComponent<MeshFilter>();
        if (!filter || !filter->sharedMesh()) continue;
        const auto& mesh = filter->sharedMesh();
        const Transform& t = r->transform();
        const Mat4 model = t.localToWorldMatrix();
        const Bounds& b = mesh->bounds();
        const Vec3 centre = Vec3(model * Vec4(b.center, 1));
        const Vec3 scale = t.lossyScale();
        // A sphere around the bounds, scaled by the largest axis so that it still encloses the
        // mesh after any rotation. Extents (3, 4, 0) at scale (1, 2, 1) give 5 * 2 = 10. It may
        // keep a mesh that is just out of view.
        const float radius =
            glm::length(b.extents) * std::max({std::abs(scale.x), std::abs(scale.y), std::abs(scale.z)});
        bool outside = false;
        for (auto& p : planes)
            if (glm::dot(p.n, centre) + p.d < -radius) {
                outside = true;
                break;
            }
        if (outside) continue;
        const float distance = camera.layerCullSpherical ? glm::length(centre - camPos)
                                                          : glm::dot(centre - camPos, camForward);
        const float cull = cullDistances[size_t(layer)];
        // A layer distance of 0 sets no limit. Subtracting the radius measures to the nearest part
        // of the sphere, so large objects do not vanish while their edge is still in reach.
        if (cull > 0 && distance - radius > cull) continue;
        // Asked for only after culling, so meshes out of view are not uploaded for this camera.
        const GlMesh* gm = resources.MeshFor(mesh);
        if (!gm) continue;
        const auto& materials = r->sharedMaterials();
        for (int s = 0; s < int(gm->subMeshes.size()); ++s) {
            if (gm->subMeshes[size_t(s)].count == 0) continue;
            // Sub-meshes beyond the last material reuse it: three sub-meshes with two materials
            // take 0, 1, 1.
            Material* m = materials.empty() ? nullptr
                                            : materials[std::min(size_t(s), materials.size() - 1)].get();
            // Blended items go farthest first: by depth along the view for an orthographic
            // camera (a flat canvas of layered quads), by distance otherwise.
            const float away = camera.orthographic ? glm::dot(centre - camPos, camForward) : glm::length(centre - camPos);
            DrawItem item{gm, s, m, model, away, m ? FamilyOf(*m) : Family{}};
            (item.family.blend == Family::Blend::None ? opaque : blended).push_back(item);
        }
    }
    // 3D text: glyph quads in world space, among the blended items.
    textVertices_.clear();
    // All texts append to one vertex list, which is uploaded once after the loop; each item
    // remembers its own stretch of it.
    GlyphAtlas& glyphs = resources.Glyphs();
    for (TextMesh* text : registry.textMeshes()) {
        if (!text->isActiveAndEnabled() || text->text.empty() || !glyphs.ok()) continue;
        const int layer = text->gameObject().layer();
        if (!(camera.cullingMask & (1 << layer))) continue;
        const Transform& t = text->transform();
        Mat4 model = t.localToWorldMatrix();
        const Vec3 origin = Vec3(model[3]);
        const Vec3 towardsFront = Vec3(model[2]);  // the readable side faces the object's -z
        const Vec3 look = camera.orthographic ? camForward : origin - camPos;
        // Seen from behind, the text makes a half turn about its y axis. Flipping x and z together
        // keeps it readable, where flipping x alone would mirror it.
        if (glm::dot(look, towardsFront) < 0) model = model * glm::scale(Mat4(1.f), Vec3(-1, 1, -1));
        const float emWorld = text->emSize() * glm::length(Vec3(model[1]));
        // Held at the near plane or beyond, so that a text beside or behind the camera does not
        // give a zero or negative pixel size.
        const float depth = std::max(glm::dot(origin - camPos, camForward), nearClip);
        // An em of 1 unit at depth 10, with 1080 rows and a 60 degree field of view, covers about
        // 94 pixels, so GlyphPixels picks 128.
        const float emPixels = camera.orthographic ? emWorld * float(height) / (2 * camera.orthographicSize)
                                                   : emWorld * float(height) / (2 * depth * tanHalf);
        const size_t first = textVertices_.size();
        GlTextLayout::Box box;
        // The layout needs the glyph size and the model first, and the box it returns is what the
        // culling below tests. That is why a text is culled after it is laid out, unlike a mesh.
        if (!GlTextLayout::Append(*text, model, GlyphPixels(emPixels), glyphs, textVertices_, box)) continue;
        bool outside = false;
        for (auto& p : planes)
            if (glm::dot(p.n, box.centre) + p.d < -box.radius) {
                outside = true;
                break;
            }
        const float reach = camera.layerCullSpherical ? glm::length(box.centre - camPos)
                                                      : glm::dot(box.centre - camPos, camForward);
        const float cull = cullDistances[size_t(layer)];
        if (outside || (cull > 0 && reach - box.radius > cull)) {
            // Takes back the vertices of a culled text, so the upload holds no quads that no item
            // draws.
            textVertices_.resize(first);
            continue;
        }
        // The vertices are already in world space, so the model is the identity. Text is unlit and
        // alpha blended.
        DrawItem item{nullptr, 0, nullptr, Mat4(1.f),
                      camera.orthographic ? glm::dot(box.centre - camPos, camForward) : glm::length(box.centre - camPos),
                      Family{0, false, Family::Blend::Alpha}};
        item.firstVertex = GLint(first);
        item.vertexCount = GLsizei(textVertices_.size() - first);
        blended.push_back(item);
    }
    if (!textVertices_.empty()) {
        // One upload must come before the draws, since the items only hold offsets into this
        // buffer. The old contents are replaced as a whole.
        glBindBuffer(GL_ARRAY_BUFFER, textVbo_);
        glBufferData(GL_ARRAY_BUFFER, GLsizeiptr(textVertices_.size() * sizeof(GlTextVertex)), textVertices_.data(),
                     GL_STREAM_DRAW);
    }
    // Blended items do not write depth, so only this order makes nearer ones cover farther ones.
    // Items at equal distance have no fixed order.
    std::sort(blended.begin(), blended.end(), [](auto& a, auto& b) { return a.distance > b.distance; });

    // 0 compiles the fog out; otherwise the mode's number selects the formula in the fragment
    // shader.
    int fogMode = 0;
    if (RenderSettings::fog()) fogMode = int(RenderSettings::fogMode());
    const Vec3 ambient = Rgb(RenderSettings::ambientLight());
    std::vector<GlProgram*> prepared;
    // The camera's values, once for each program it uses.
    auto prepare = [&](GlProgram& p, int lights) {
        // A program keeps its uniforms while others are in use, so one setting per Draw is enough.
        // The light count is part of the variant, so the same program always comes with the same
        // count.
        if (std::find(prepared.begin(), prepared.end(), &p) != prepared.end()) return;
        prepared.push_back(&p);
        p.Use();
        glUniformMatrix4fv(p.Uniform("uViewProj"), 1, GL_FALSE, glm::value_ptr(viewProj));
        glUniform3fv(p.Uniform("uAmbient"), 1, glm::value_ptr(ambient));
        glUniform3fv(p.Uniform("uSunDir"), 1, glm::value_ptr(sunDir));
        glUniform3fv(p.Uniform("uSunColor"), 1, glm::value_ptr(sunColor));
        glUniform3fv(p.Uniform("uCamPos"), 1, glm::value_ptr(camPos));
        glUniform3fv(p.Uniform("uSkyTop"), 1, glm::value_ptr(Rgb(skyTop)));
        glUniform3fv(p.Uniform("uSkyBottom"), 1, glm::value_ptr(Rgb(skyBottom)));
        for (int i = 0; i < lights; ++i) {
            const std::string idx = "[" + std::to_string(i) + "]";
            glUniform4fv(p.Uniform(("uLightPos" + idx).c_str()), 1, glm::value_ptr(points[size_t(i)].pos));
            glUniform4fv(p.Uniform(("uLightColor" + idx).c_str()), 1, glm::value_ptr(points[size_t(i)].color));
            glUniform4fv(p.Uniform(("uLightSpot" + idx).c_str()), 1, glm::value_ptr(points[size_t(i)].spot));
        }
        glUniform3f(p.Uniform("uFogParams"), RenderSettings::fogDensity(), RenderSettings::fogStartDistance(),
                    RenderSettings::fogEndDistance());
        glUniform3fv(p.Uniform("uFogColor"), 1, glm::value_ptr(Rgb(RenderSettings::fogColor())));
        // Texture unit 0, the one made active below before anything is bound.
        glUniform1i(p.Uniform("uTex"), 0);
    };
    glActiveTexture(GL_TEXTURE0);

    const int textureLimit = QualitySettings::masterTextureLimit();
    // Starts as null because DrawSky may have left another program in use. Both lists share it.
    // prepare also binds a program, but only on its first use, when it still differs from current
    // and is set again here.
    GlProgram* current = nullptr;
    auto drawList = [&](std::vector<DrawItem>& items) {
        for (auto& it : items) {
            if (!it.mesh) {
                // The glyph branch samples the atlas by itself, so the texture flag stays off. Fog
                // still applies to text.
                GlProgram* p = Variant(0, 0, false, fogMode, false, true);
                if (!p) continue;
                prepare(*p, 0);
                if (p != current) {
                    p->Use();
                    current = p;
                }
                glUniform4f(p->Uniform("uColor"), 1, 1, 1, 1);
                glUniform4f(p->Uniform("uUvST"), 1, 1, 0, 0);
                glUniform3f(p->Uniform("uEmission"), 0, 0, 0);
                glUniform3f(p->Uniform("uReflect"), 0, 0, 0);
                glUniformMatrix4fv(p->Uniform("uModel"), 1, GL_FALSE, glm::value_ptr(it.model));
                glUniformMatrix3fv(p->Uniform("uNormalMat"), 1, GL_FALSE, glm::value_ptr(Mat3(1.f)));
                glBindTexture(GL_TEXTURE_2D, glyphs.texture());
                glEnable(GL_BLEND);
                glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
                glDepthMask(GL_FALSE);
                glBindVertexArray(textVao_);
                glDrawArrays(GL_TRIANGLES, it.firstVertex, it.vertexCount);
                continue;
            }
            const Material* m = it.material;
            // 0 means no texture, and the variant is then built without sampling one.
            GLuint tex = m ? resources.TextureFor(m->mainTexture(), textureLimit) : 0;
            const Color rc = m && m->HasProperty("_ReflectColor") ? m->GetColor("_ReflectColor") : Color(0, 0, 0, 0);
            // A reflection that would add nothing uses the cheaper variant without it.
            const bool reflect = rc.a > 0 && (rc.r > 0 || rc.g > 0 || rc.b > 0);
            const bool pointLit = it.family.lighting == 1 || it.family.lighting == 2;
            const int lights = pointLit && it.family.allLights ? lightCount : 0;
            GlProgram* p = Variant(it.family.lighting, lights, tex != 0, fogMode, reflect, false);
            if (!p) continue;
            prepare(*p, lights);
            if (p != current) {
                p->Use();
                current = p;
            }
            Color color(1, 1, 1, 1);
            if (m && m->HasProperty("_Color")) color = m->GetColor("_Color");
            glUniform4f(p->Uniform("uColor"), color.r, color.g, color.b, color.a);
            if (tex) {
                glBindTexture(GL_TEXTURE_2D, tex);
                const Vec2 sc = m->mainTextureScale(), o = m->mainTextureOffset();
                glUniform4f(p->Uniform("uUvST"), sc.x, sc.y, o.x, o.y);
            } else {
                glUniform4f(p->Uniform("uUvST"), 1, 1, 0, 0);
            }
            const Color e = m && m->HasProperty("_EmissionColor") ? m->GetColor("_EmissionColor") : Color(0, 0, 0, 0);
            glUniform3f(p->Uniform("uEmission"), e.r, e.g, e.b);
            // The alpha acts as strength: a grey of 0.5 with alpha 0.5 reflects 0.25 of the sky's
            // colour.
            glUniform3f(p->Uniform("uReflect"), rc.r * rc.a, rc.g * rc.a, rc.b * rc.a);
            glUniformMatrix4fv(p->Uniform("uModel"), 1, GL_FALSE, glm::value_ptr(it.model));
            // The inverse transpose keeps normals at right angles to the surface under uneven
            // scale: stretching x by 2 halves the normal's x, and the shader normalises the
            // result.
            const Mat3 normalMat = glm::transpose(glm::inverse(Mat3(it.model)));
            glUniformMatrix3fv(p->Uniform("uNormalMat"), 1, GL_FALSE, glm::value_ptr(normalMat));
            // Set for each item, as the lists mix blend modes and texts change the same state.
            switch (it.family.blend) {
            case Family::Blend::None:
                glDisable(GL_BLEND);
                glDepthMask(GL_TRUE);
                break;
            case Family::Blend::Alpha:
                glEnable(GL_BLEND);
                // Colour is weighted by alpha, but alpha itself is added with factor one. Alpha
                // 0.5 over an empty target therefore leaves 0.5, where the colour's factors would
                // leave 0.25.
                glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
                glDepthMask(GL_FALSE);
                break;
            case Family::Blend::Additive:
                glEnable(GL_BLEND);
                // The colour is added at full strength, so the item's alpha does not weaken it.
                glBlendFunc(GL_ONE, GL_ONE);
                glDepthMask(GL_FALSE);
                break;
            }
            const auto& range = it.mesh->subMeshes[size_t(it.subMesh)];
            glBindVertexArray(it.mesh->vao);
            // The offset is in bytes into the index buffer that belongs to the bound vertex array.
            glDrawElements(GL_TRIANGLES, range.count, GL_UNSIGNED_INT, reinterpret_cast<void*>(range.offset));
        }
    };
    glEnable(GL_DEPTH_TEST);
    // Equal depth passes too, so a surface drawn later at exactly the same depth shows on top.
    glDepthFunc(GL_LEQUAL);
    // Opaque items go first: they fill the depth that hides blended items behind them, and the
    // colours that blended ones mix with.
    drawList(opaque);
    drawList(blended);
    // Clearing depth obeys this mask, so leaving it off after a blended item would stop the next
    // camera's clear from working.
    glDepthMask(GL_TRUE);
    glDisable(GL_BLEND);
    glBindVertexArray(0);
}

} // namespace engine::gl
