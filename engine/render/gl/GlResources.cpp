/*
 * Holds the GL copies of meshes, pictures and render textures in tables keyed by the object's
 * address, each entry with a weak reference to its owner. MeshFor and TextureFor upload again when
 * the owner's version has moved on, and TargetFor rebuilds when the size has changed. A new object
 * can land on a freed one's address, so the lookups check the owner as well as the key. Sweep
 * drops the entries whose owner is gone. The context must be current for these calls and for the
 * destructor.
 */
#include "engine/render/gl/GlResources.h"

#include <algorithm>

#include "engine/render/Mesh.h"
#include "engine/render/RenderTexture.h"
#include "engine/render/Texture2D.h"
#include "engine/render/gl/GlyphAtlas.h"

namespace engine::gl {

namespace {
// That is 3 + 3 + 2 + 4 floats; the attribute offsets 0, 3, 6 and 8 and the writes to d in Upload
// rely on this layout.
constexpr int kFloatsPerVertex = 12;  // position, normal, uv, colour
}

GlyphAtlas& GlResources::Glyphs() {
    if (!glyphs_) glyphs_ = std::make_unique<GlyphAtlas>();
    return *glyphs_;
}

GlResources::~GlResources() {
    for (auto& [k, e] : meshes_) FreeMesh(e.gl);
    for (auto& [k, e] : textures_) glDeleteTextures(1, &e.id);
    for (auto& [k, e] : targets_) FreeTarget(e.gl);
}

void GlResources::FreeMesh(GlMesh& m) {
    if (m.vao) glDeleteVertexArrays(1, &m.vao);
    if (m.vbo) glDeleteBuffers(1, &m.vbo);
    if (m.ebo) glDeleteBuffers(1, &m.ebo);
    // Clears the names, so freeing the same mesh twice does no harm.
    m = {};
}

void GlResources::Upload(MeshEntry& e, const Mesh& mesh) {
    GlMesh& g = e.gl;
    if (!g.vao) {
        glGenVertexArrays(1, &g.vao);
        glGenBuffers(1, &g.vbo);
        glGenBuffers(1, &g.ebo);
        glBindVertexArray(g.vao);
        glBindBuffer(GL_ARRAY_BUFFER, g.vbo);
        glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, g.ebo);
        const GLsizei stride = kFloatsPerVertex * sizeof(float);
        glEnableVertexAttribArray(0);
        glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(0));
        glEnableVertexAttribArray(1);
        glVertexAttribPointer(1, 3, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(3 * sizeof(float)));
        glEnableVertexAttribArray(2);
        glVertexAttribPointer(2, 2, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(6 * sizeof(float)));
        glEnableVertexAttribArray(3);
        glVertexAttribPointer(3, 4, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(8 * sizeof(float)));
    } else {
        // The vertex array remembers its index buffer and attributes but not the GL_ARRAY_BUFFER
        // binding, which glBufferData below needs, so that one is bound again.
        glBindVertexArray(g.vao);
        glBindBuffer(GL_ARRAY_BUFFER, g.vbo);
    }
    const auto& v = mesh.vertices();
    const auto& n = mesh.normals();
    const auto& uv = mesh.uv();
    const auto& c = mesh.colors();
    std::vector<float> data(v.size() * kFloatsPerVertex);
    for (size_t i = 0; i < v.size(); ++i) {
        float* d = &data[i * kFloatsPerVertex];
        d[0] = v[i].x, d[1] = v[i].y, d[2] = v[i].z;
        const Vec3 nn = n.size() == v.size() ? n[i] : Vec3(0, 1, 0);  // a mesh without normals is lit from above
        d[3] = nn.x, d[4] = nn.y, d[5] = nn.z;
        // Like the normals, uv and colours count only when there is one per vertex. Otherwise uv
        // is zero and the colour white, which leaves what it multiplies unchanged.
        const Vec2 t = uv.size() == v.size() ? uv[i] : Vec2(0, 0);
        d[6] = t.x, d[7] = t.y;
        const Color col = c.size() == v.size() ? c[i] : Color(1, 1, 1, 1);
        d[8] = col.r, d[9] = col.g, d[10] = col.b, d[11] = col.a;
    }
    glBufferData(GL_ARRAY_BUFFER, GLsizeiptr(data.size() * sizeof(float)), data.data(), GL_STATIC_DRAW);
    std::vector<uint32_t> indices;
    g.subMeshes.clear();
    for (int s = 0; s < mesh.subMeshCount(); ++s) {
        const auto& t = mesh.GetTriangles(s);
        // Submeshes lie one after another in a single index buffer, each with its count and its
        // offset in bytes: with 6 and then 3 indices, the second starts at 6 * 4 = 24.
        g.subMeshes.push_back({GLsizei(t.size()), indices.size() * sizeof(uint32_t)});
        indices.insert(indices.end(), t.begin(), t.end());
    }
    glBufferData(GL_ELEMENT_ARRAY_BUFFER, GLsizeiptr(indices.size() * sizeof(uint32_t)), indices.data(),
                 GL_STATIC_DRAW);
    // Done after the index upload, which goes to the buffer of the bound vertex array. Unbinding
    // keeps a later index buffer from being attached to this mesh.
    glBindVertexArray(0);
    e.version = mesh.version();
}

const GlMesh* GlResources::MeshFor(const std::shared_ptr<Mesh>& mesh) {
    if (!mesh || mesh->vertexCount() == 0) return nullptr;
    auto& e = meshes_[mesh.get()];
    if (e.owner.lock() != mesh) {  // new, or a new mesh where a freed one lived
        e.owner = mesh;
        // A number the mesh's counter does not reach in practice, so the test below uploads. GL
        // buffers left in the entry are used again.
        e.version = ~0ull;
    }
    if (e.version != mesh->version()) Upload(e, *mesh);
    return &e.gl;
}

GLuint GlResources::TextureFor(const std::shared_ptr<Texture>& texture, int masterTextureLimit) {
    if (!texture) return 0;
    if (auto rt = std::dynamic_pointer_cast<RenderTexture>(texture)) {
        // Uses find so that sampling a render texture adds no entry. One that has had no target
        // made for it yet gives 0.
        auto it = targets_.find(rt.get());
        return it != targets_.end() && it->second.owner.lock() == rt ? it->second.gl.color : 0;
    }
    auto pic = std::dynamic_pointer_cast<Texture2D>(texture);
    if (!pic) return 0;
    auto& e = textures_[pic.get()];
    if (e.owner.lock() != texture) {
        e.owner = texture;
        e.version = ~0ull;
    }
    if (!e.id) glGenTextures(1, &e.id);
    // A changed limit also uploads again, even when the pixels are the same.
    if (e.version != pic->version() || e.limit != masterTextureLimit) {
        glBindTexture(GL_TEXTURE_2D, e.id);
        glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
        glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, pic->width(), pic->height(), 0, GL_RGBA, GL_UNSIGNED_BYTE,
                     pic->GetPixels32().data());
        glGenerateMipmap(GL_TEXTURE_2D);
        // The master texture limit skips the finest levels, as a smaller texture would.
        int levels = 0;
        // Counts the halvings down to one pixel: 256x64 has 8 levels below the full one. A limit
        // of 2 then starts sampling at 64x16, and a limit of 20 is held at 8, the 1x1 level.
        for (int s = std::max(pic->width(), pic->height()); s > 1; s /= 2) ++levels;
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_BASE_LEVEL, std::min(masterTextureLimit, levels));
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR_MIPMAP_LINEAR);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_REPEAT);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_REPEAT);
        e.version = pic->version();
        e.limit = masterTextureLimit;
    }
    return e.id;
}

void GlResources::MakeTarget(GlTarget& t, int width, int height) {
    FreeTarget(t);
    t.width = width;
    t.height = height;
    glGenTextures(1, &t.color);
    glBindTexture(GL_TEXTURE_2D, t.color);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, width, height, 0, GL_RGBA, GL_UNSIGNED_BYTE, nullptr);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    // Clamping keeps filtering at one edge from mixing in pixels of the opposite edge.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    glGenRenderbuffers(1, &t.depth);
    glBindRenderbuffer(GL_RENDERBUFFER, t.depth);
    glRenderbufferStorage(GL_RENDERBUFFER, GL_DEPTH_COMPONENT24, width, height);
    glGenFramebuffers(1, &t.fbo);
    glBindFramebuffer(GL_FRAMEBUFFER, t.fbo);
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, t.color, 0);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, t.depth);
    // Storage made without data has undefined contents, so the target starts as transparent black.
    // The new framebuffer is still bound on return.
    glClearColor(0, 0, 0, 0);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
}

void GlResources::FreeTarget(GlTarget& t) {
    if (t.fbo) glDeleteFramebuffers(1, &t.fbo);
    if (t.color) glDeleteTextures(1, &t.color);
    if (t.depth) glDeleteRenderbuffers(1, &t.depth);
    t = {};
}

GlTarget& GlResources::TargetFor(const std::shared_ptr<RenderTexture>& texture) {
    auto& e = targets_[texture.get()];
    if (e.owner.lock() != texture) {
        // A target left by a dead texture is dropped, so that its picture cannot show up in the
        // new one.
        FreeTarget(e.gl);
        e.owner = texture;
    }
    if (e.gl.width != texture->width() || e.gl.height != texture->height())
        MakeTarget(e.gl, texture->width(), texture->height());
    return e.gl;
}

const GlTarget* GlResources::FindTarget(const RenderTexture& texture) const {
    auto it = targets_.find(&texture);
    // Only a reference comes in, so owners cannot be compared. Two live objects cannot share an
    // address, though, so an owner that is still alive must be this texture.
    return it == targets_.end() || it->second.owner.expired() ? nullptr : &it->second.gl;
}

void GlResources::Sweep() {
    for (auto it = meshes_.begin(); it != meshes_.end();) {
        if (it->second.owner.expired()) {
            // Freed before the erase, because the entry holds the GL names. erase returns the next
            // entry, so the iterator steps by itself only in the other branch.
            FreeMesh(it->second.gl);
            it = meshes_.erase(it);
        } else {
            ++it;
        }
    }
    for (auto it = textures_.begin(); it != textures_.end();) {
        if (it->second.owner.expired()) {
            glDeleteTextures(1, &it->second.id);
            it = textures_.erase(it);
        } else {
            ++it;
        }
    }
    for (auto it = targets_.begin(); it != targets_.end();) {
        if (it->second.owner.expired()) {
            FreeTarget(it->second.gl);
            it = targets_.erase(it);
        } else {
            ++it;
        }
    }
}

} // namespace engine::gl
