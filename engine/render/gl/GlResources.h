#pragma once
// The GPU copies of meshes, textures and render textures, made on first use and
// remade when the engine's object changes (its version, its size). Objects that are
// gone are dropped by Sweep. It also holds the one glyph atlas that the UI's text and
// the scene's 3D text both draw from.
#include <epoxy/gl.h>

#include <memory>
#include <unordered_map>
#include <vector>

namespace engine {
class Mesh;
class Texture;
class Texture2D;
class RenderTexture;
}

namespace engine::gl {

class GlyphAtlas;

struct GlMesh {
    GLuint vao = 0, vbo = 0, ebo = 0;
    struct Range {
        GLsizei count = 0;
        size_t offset = 0;  // bytes into the index buffer
    };
    std::vector<Range> subMeshes;
};

struct GlTarget {
    GLuint fbo = 0, color = 0, depth = 0;
    int width = 0, height = 0;
    bool drawn = false;
};

class GlResources {
public:
    GlResources() = default;
    ~GlResources();
    GlResources(const GlResources&) = delete;
    GlResources& operator=(const GlResources&) = delete;

    const GlMesh* MeshFor(const std::shared_ptr<Mesh>& mesh);
    // A texture to sample (0 for none): a picture's upload, or what a render texture holds.
    GLuint TextureFor(const std::shared_ptr<Texture>& texture, int masterTextureLimit);
    // The framebuffer a render texture is drawn into (made or resized to its size).
    GlTarget& TargetFor(const std::shared_ptr<RenderTexture>& texture);
    const GlTarget* FindTarget(const RenderTexture& texture) const;
    // Drops what belongs to objects that are gone.
    void Sweep();
    // The glyph atlas, made on first use.
    GlyphAtlas& Glyphs();

    static void MakeTarget(GlTarget& t, int width, int height);
    static void FreeTarget(GlTarget& t);

private:
    struct MeshEntry {
        std::weak_ptr<Mesh> owner;
        uint64_t version = ~0ull;
        GlMesh gl;
    };
    struct TextureEntry {
        std::weak_ptr<Texture> owner;
        uint64_t version = ~0ull;
        int limit = -1;
        GLuint id = 0;
    };
    struct TargetEntry {
        std::weak_ptr<RenderTexture> owner;
        GlTarget gl;
    };
    static void Upload(MeshEntry& e, const Mesh& mesh);
    static void FreeMesh(GlMesh& m);
    std::unordered_map<const Mesh*, MeshEntry> meshes_;
    std::unordered_map<const Texture*, TextureEntry> textures_;
    std::unordered_map<const RenderTexture*, TargetEntry> targets_;
    std::unique_ptr<GlyphAtlas> glyphs_;
};

} // namespace engine::gl
