/*
 * Builds, checks and edits triangle geometry, held as parallel per-vertex arrays plus one index
 * list per sub-mesh. Incoming attributes and indices are checked against the current vertex count,
 * so positions have to be set first. SetVertices drops whatever no longer fits, while a refused
 * call to another setter leaves the old data in place. Accepted changes to vertices, attributes or
 * indices end in Touch(), which advances the version. The box and quad builders go through these
 * same setters, whereas CombineMeshes gathers its result in local arrays and installs it at the
 * end.
 */
#include "engine/render/Mesh.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <sstream>

#include "engine/core/Log.h"
#include "engine/render/RenderAssets.h"

namespace engine {

namespace {
// GetTriangles returns a reference, so its answer for a bad sub-mesh must outlive the call.
const std::vector<uint32_t> kNoTriangles;
constexpr uint32_t kMax16 = 65535;
} // namespace

// One empty sub-mesh exists from the start, so SetTriangles(..., 0) works without a call to
// SetSubMeshCount.
Mesh::Mesh(std::string name) : name_(std::move(name)), subMeshes_(1) {}

void Mesh::SetVertices(std::vector<Vec3> vertices) {
    vertices_ = std::move(vertices);
    const size_t n = vertices_.size();
    auto dropIfMismatched = [&](auto& attr, const char* what) {
        if (!attr.empty() && attr.size() != n) {
            Log::Warning("mesh \"", name_, "\": ", what, " dropped (", attr.size(), " for ", n, " vertices)");
            attr.clear();
        }
    };
    dropIfMismatched(normals_, "normals");
    dropIfMismatched(uv_, "uvs");
    dropIfMismatched(colors_, "colours");
    for (auto& sub : subMeshes_) {
        // One bad index clears the whole sub-mesh, not just its triangle. RecalculateNormals
        // relies on this: it looks up vertices by index without a range test.
        if (std::any_of(sub.begin(), sub.end(), [n](uint32_t i) { return i >= n; })) {
            Log::Warning("mesh \"", name_, "\": triangles dropped, they index beyond ", n, " vertices");
            sub.clear();
        }
    }
    RecalculateBounds();
    Touch();
}

// The data is moved in only after the length check. An empty list passes for any vertex count and
// so removes the attribute.
template <class V> static bool SetAttribute(std::vector<V>& dst, std::vector<V> src, size_t n, const std::string& mesh,
                                            const char* what) {
    if (!src.empty() && src.size() != n) {
        Log::Warning("mesh \"", mesh, "\": ", src.size(), " ", what, " for ", n, " vertices refused");
        return false;
    }
    dst = std::move(src);
    return true;
}

bool Mesh::SetNormals(std::vector<Vec3> normals) {
    const bool ok = SetAttribute(normals_, std::move(normals), vertices_.size(), name_, "normals");
    if (ok) Touch();
    return ok;
}

bool Mesh::SetUVs(std::vector<Vec2> uv) {
    const bool ok = SetAttribute(uv_, std::move(uv), vertices_.size(), name_, "uvs");
    if (ok) Touch();
    return ok;
}

bool Mesh::SetColors(std::vector<Color> colors) {
    const bool ok = SetAttribute(colors_, std::move(colors), vertices_.size(), name_, "colours");
    if (ok) Touch();
    return ok;
}

void Mesh::SetSubMeshCount(int count) {
    if (count < 0) {
        Log::Warning("mesh \"", name_, "\": sub-mesh count ", count, " refused");
        return;
    }
    // Shrinking discards the last sub-meshes together with their triangles; the ones that remain
    // keep their indices.
    subMeshes_.resize(size_t(count));
    Touch();
}

const std::vector<uint32_t>& Mesh::GetTriangles(int subMesh) const {
    if (subMesh < 0 || subMesh >= subMeshCount()) {
        Log::Warning("mesh \"", name_, "\": sub-mesh ", subMesh, " out of range (", subMeshCount(), ")");
        return kNoTriangles;
    }
    return subMeshes_[size_t(subMesh)];
}

bool Mesh::SetTriangles(std::vector<uint32_t> triangles, int subMesh) {
    if (subMesh < 0 || subMesh >= subMeshCount()) {
        Log::Warning("mesh \"", name_, "\": sub-mesh ", subMesh, " out of range (", subMeshCount(), ")");
        return false;
    }
    if (triangles.size() % 3 != 0) {
        Log::Warning("mesh \"", name_, "\": ", triangles.size(), " indices are not whole triangles");
        return false;
    }
    const uint32_t limit = uint32_t(vertices_.size());
    const uint32_t top = triangles.empty() ? 0 : *std::max_element(triangles.begin(), triangles.end());
    if (!triangles.empty() && top >= limit) {
        Log::Warning("mesh \"", name_, "\": index ", top, " is beyond its ", limit, " vertices");
        return false;
    }
    // With 70000 vertices, index 69999 passes the test above but is refused here until
    // SetIndexFormat has chosen UInt32.
    if (indexFormat_ == IndexFormat::UInt16 && !triangles.empty() && top > kMax16) {
        Log::Warning("mesh \"", name_, "\": index ", top, " needs 32-bit indices");
        return false;
    }
    subMeshes_[size_t(subMesh)] = std::move(triangles);
    Touch();
    return true;
}

std::vector<uint32_t> Mesh::triangles() const {
    std::vector<uint32_t> all;
    for (auto& sub : subMeshes_) all.insert(all.end(), sub.begin(), sub.end());
    return all;
}

bool Mesh::SetIndexFormat(IndexFormat format) {
    // Only the change to 16 bits can fail. The indices in use decide, not the vertex count: 70000
    // vertices are accepted while no triangle uses one above 65535.
    if (format == IndexFormat::UInt16) {
        for (auto& sub : subMeshes_)
            if (!sub.empty() && *std::max_element(sub.begin(), sub.end()) > kMax16) {
                Log::Warning("mesh \"", name_, "\": 16-bit indices refused, an index is above 65535");
                return false;
            }
    }
    indexFormat_ = format;
    Touch();
    return true;
}

void Mesh::RecalculateBounds() {
    if (vertices_.empty()) {
        bounds_ = {};
        return;
    }
    // Starting from the first vertex, not from zero, keeps the origin out of the box of a mesh
    // that lies elsewhere. Vertices with x from 2 to 6 give centre 4 and extent 2.
    Vec3 lo = vertices_[0], hi = vertices_[0];
    for (auto& v : vertices_) {
        lo = glm::min(lo, v);
        hi = glm::max(hi, v);
    }
    bounds_.center = (lo + hi) * 0.5f;
    bounds_.extents = (hi - lo) * 0.5f;
}

void Mesh::RecalculateNormals() {
    // Faces blend only where they share a vertex index. Vertices repeated for each face, as in
    // Box, keep their hard edges.
    std::vector<Vec3> n(vertices_.size(), Vec3(0));
    for (auto& sub : subMeshes_)
        for (size_t t = 0; t + 2 < sub.size(); t += 3) {
            const Vec3& a = vertices_[sub[t]];
            const Vec3& b = vertices_[sub[t + 1]];
            const Vec3& c = vertices_[sub[t + 2]];
            // The order of the corners decides the side: (0,0,0), (1,0,0), (0,1,0) gives (0,0,1).
            const Vec3 face = glm::cross(b - a, c - a);  // length = twice the area
            n[sub[t]] += face;
            n[sub[t + 1]] += face;
            n[sub[t + 2]] += face;
        }
    for (auto& v : n) {
        const float len = glm::length(v);
        // A vertex that no triangle uses, or whose face normals cancel out, gets a zero normal
        // instead of a division by zero.
        v = len > 1e-12f ? v / len : Vec3(0);
    }
    normals_ = std::move(n);
    Touch();
}

void Mesh::Clear() {
    vertices_.clear();
    normals_.clear();
    uv_.clear();
    colors_.clear();
    // Back to the constructor's single empty sub-mesh. The name and the index format are kept.
    subMeshes_.assign(1, {});
    bounds_ = {};
    Touch();
}

// The first pass decides which attributes survive, the second copies the parts. This mesh's own
// arrays stay untouched until both are done, so it may itself be one of the instances.
void Mesh::CombineMeshes(const std::vector<CombineInstance>& instances, bool mergeSubMeshes, bool useMatrices) {
    std::vector<Vec3> verts, norms;
    std::vector<Vec2> uvs;
    std::vector<Color> cols;
    std::vector<std::vector<uint32_t>> subs;
    // In merged mode this one list stays subs.back() throughout; otherwise the second pass adds a
    // list for each instance it uses.
    if (mergeSubMeshes) subs.emplace_back();
    // An attribute is kept only when every combined part has it.
    bool allNormals = true, allUvs = true, allColors = true;
    for (auto& inst : instances) {
        const Mesh* m = inst.mesh.get();
        if (!m) {
            Log::Warning("mesh \"", name_, "\": a combine instance has no mesh; skipped");
            continue;
        }
        if (inst.subMeshIndex < 0 || inst.subMeshIndex >= m->subMeshCount()) {
            Log::Warning("mesh \"", name_, "\": combine instance of \"", m->name(), "\" names sub-mesh ",
                         inst.subMeshIndex, " of ", m->subMeshCount(), "; skipped");
            continue;
        }
        // A part without vertices passes all three tests (0 == 0), so it does not cost the others
        // their attributes.
        allNormals = allNormals && m->normals_.size() == m->vertices_.size();
        allUvs = allUvs && m->uv_.size() == m->vertices_.size();
        allColors = allColors && m->colors_.size() == m->vertices_.size();
    }

    for (auto& inst : instances) {
        const Mesh* m = inst.mesh.get();
        // Must skip exactly what the first pass skipped, or the attribute flags would not describe
        // the parts copied here.
        if (!m || inst.subMeshIndex < 0 || inst.subMeshIndex >= m->subMeshCount()) continue;
        // Indices of this part shift by the vertices gathered so far: after a box of 24, index 5
        // becomes 29. All the part's vertices are copied, including those its chosen sub-mesh does
        // not use.
        const uint32_t base = uint32_t(verts.size());
        const Mat4 xf = useMatrices ? inst.transform : Mat4(1.f);
        // The inverse transpose keeps normals perpendicular under uneven scaling. With scale
        // (2,1,1), normal (1,1,0) becomes (0.5,1,0), still at right angles to the surface
        // direction (1,-1,0), now (2,-1,0).
        const Mat3 nxf = glm::transpose(glm::inverse(Mat3(xf)));
        for (auto& v : m->vertices_) verts.push_back(Vec3(xf * Vec4(v, 1.f)));
        if (allNormals)
            for (auto& n : m->normals_) {
                const Vec3 t = nxf * n;
                const float len = glm::length(t);
                norms.push_back(len > 1e-12f ? t / len : Vec3(0));
            }
        if (allUvs) uvs.insert(uvs.end(), m->uv_.begin(), m->uv_.end());
        if (allColors) cols.insert(cols.end(), m->colors_.begin(), m->colors_.end());
        // A negative determinant means the transform mirrors, which reverses the winding. Swapping
        // the last two corners restores it: with base 24, triangle 0, 1, 2 becomes 24, 26, 25.
        const bool mirrored = glm::determinant(Mat3(xf)) < 0;
        if (!mergeSubMeshes) subs.emplace_back();
        auto& out = subs.back();
        const auto& src = m->subMeshes_[size_t(inst.subMeshIndex)];
        for (size_t t = 0; t + 2 < src.size(); t += 3) {
            out.push_back(base + src[t]);
            out.push_back(base + (mirrored ? src[t + 2] : src[t + 1]));
            out.push_back(base + (mirrored ? src[t + 1] : src[t + 2]));
        }
    }

    vertices_ = std::move(verts);
    normals_ = allNormals ? std::move(norms) : std::vector<Vec3>{};
    uv_ = allUvs ? std::move(uvs) : std::vector<Vec2>{};
    colors_ = allColors ? std::move(cols) : std::vector<Color>{};
    // Without merging, a call in which no instance was usable would otherwise leave the mesh with
    // no sub-mesh at all.
    if (subs.empty()) subs.emplace_back();
    subMeshes_ = std::move(subs);
    // 65536 vertices use indices 0 to 65535, which still fit 16 bits; one more vertex needs 32.
    indexFormat_ = vertices_.size() > kMax16 + 1 ? IndexFormat::UInt32 : IndexFormat::UInt16;
    RecalculateBounds();
    Touch();
}

std::shared_ptr<Mesh> Mesh::CreateBox(const Vec3& size) { return Box("Cube", size, false); }

std::shared_ptr<Mesh> Mesh::CreateAtlasBox(const Vec3& proportions) {
    // The geometry is a unit box for any proportions; they change only the texture coordinates and
    // the name.
    const bool cube = proportions == Vec3(1, 1, 1);
    return Box(cube ? std::string("AtlasBox") : AtlasName(proportions), Vec3(1, 1, 1), true, proportions);
}

std::string Mesh::AtlasName(const Vec3& proportions) {
    std::ostringstream name;
    // A stream prints six significant digits by default, so 1.8 reads back as written while
    // 1.2345678 comes back as 1.23457.
    name << "AtlasBox " << proportions.x << ' ' << proportions.y << ' ' << proportions.z;
    return name.str();
}

bool Mesh::ParseAtlasName(const std::string& name, Vec3& proportions) {
    // The trailing space is part of the prefix, so the cube's plain "AtlasBox" returns false here.
    static const std::string prefix = "AtlasBox ";
    if (name.rfind(prefix, 0) != 0) return false;
    std::istringstream in(name.substr(prefix.size()));
    Vec3 p;
    // Exactly three numbers are accepted: "AtlasBox 1 2" fails on the third, "AtlasBox 1 2 3 x" on
    // the end-of-text test.
    if (!(in >> p.x >> p.y >> p.z) || !(in >> std::ws).eof()) return false;
    // Written as "not all positive" so that NaN is refused too; the sum catches an infinite value.
    // The output is assigned only after these tests.
    if (!(p.x > 0 && p.y > 0 && p.z > 0) || !std::isfinite(p.x + p.y + p.z)) return false;
    proportions = p;
    return true;
}

namespace {

// The two axes spanning an atlas box's face: u along the texture's u, w along its v.
// Seen from outside, u grows to the viewer's right and v upward (world up on the four
// upright faces, +z on the top and the bottom), the way a flat quad facing the viewer
// maps its texture, so that a picture drawn into a cell reads unmirrored and upright.
void AtlasAxes(const Vec3& nrm, Vec3& u, Vec3& w) {
    // u x w comes out as the reverse of the normal: for +x, w is (0,1,0), u is (0,0,1) and u x w
    // is (-1,0,0). Box picks its winding accordingly.
    w = std::abs(nrm.y) > 0.5f ? Vec3(0, 0, 1) : Vec3(0, 1, 0);
    u = glm::cross(nrm, w);
}

// The face's lengths along u and v once the unit box is scaled to `p`.
Vec2 FaceLengths(const Vec3& u, const Vec3& w, const Vec3& p) {
    // The axes can be negative, hence the absolute values. For p = (1.8, 0.8, 4.5) the +x face
    // gives (4.5, 0.8).
    return {glm::dot(glm::abs(u), p), glm::dot(glm::abs(w), p)};
}

constexpr float kCellW = 1.f / 3, kCellH = 1.f / 2;
constexpr float kCellFill = 0.96f;  // the longest face keeps 2 % of its cell free at each end

} // namespace

std::shared_ptr<Mesh> Mesh::Box(const std::string& name, const Vec3& size, bool atlas, const Vec3& proportions) {
    auto mesh = std::make_shared<Mesh>(name);
    const Vec3 h = size * 0.5f;
    // Six faces, four vertices each, so that every face has its own normal.
    const Vec3 normals[6] = {{1, 0, 0}, {-1, 0, 0}, {0, 1, 0}, {0, -1, 0}, {0, 0, 1}, {0, 0, -1}};
    // Texture units per unit of length, the same on every face: as much as lets
    // every face fit its cell.
    float density = std::numeric_limits<float>::max();
    for (const Vec3& nrm : normals) {
        Vec3 u, w;
        AtlasAxes(nrm, u, w);
        const Vec2 len = FaceLengths(u, w, proportions);
        // For a cube the width limits: 0.96 / 3 = 0.32 against 0.96 / 2 = 0.48, so each face
        // covers 0.32 x 0.32 of the texture.
        density = std::min({density, kCellFill * kCellW / len.x, kCellFill * kCellH / len.y});
    }
    std::vector<Vec3> v, n;
    std::vector<Vec2> uv;
    std::vector<uint32_t> tri;
    for (const Vec3& nrm : normals) {
        // Two axes spanning the face: u along the texture's u, w along its v.
        Vec3 u, w;
        if (atlas) {
            AtlasAxes(nrm, u, w);
        } else {
            // Chosen so that (u x w) points along the normal.
            u = std::abs(nrm.y) > 0.5f ? Vec3(1, 0, 0) : Vec3(0, 1, 0);
            w = glm::cross(nrm, u);
            u = glm::cross(w, nrm);
        }
        // True for the plain box's axes, false for the atlas axes, so both windings below are
        // needed.
        const bool uvAlongNormal = glm::dot(glm::cross(u, w), nrm) > 0;
        const uint32_t b = uint32_t(v.size());
        const Vec2 corners[4] = {{-1, -1}, {1, -1}, {1, 1}, {-1, 1}};
        for (auto& c : corners) {
            // The sum has 1 or -1 in each component, and the half size turns it into a corner of
            // the box.
            v.push_back((nrm + u * c.x + w * c.y) * h);
            n.push_back(nrm);
            const Vec2 onFace{(c.x + 1) * 0.5f, (c.y + 1) * 0.5f};
            if (!atlas) {
                uv.push_back(onFace);
                continue;
            }
            // Face k takes the middle of cell (k % 3, k / 3) of a 3 x 2 grid, as large
            // as its lengths at the box's one density.
            const float k = float(b / 4);
            // The last face starts at b = 20, so k = 5 gives column 2, row 1 and a cell centre at
            // (0.833, 0.75). On a cube its u runs from 0.673 to 0.993.
            const float col = std::fmod(k, 3.f), row = std::floor(k / 3);
            const Vec2 half = FaceLengths(u, w, proportions) * (0.5f * density);
            uv.push_back({(col + 0.5f) * kCellW + c.x * half.x, (row + 0.5f) * kCellH + c.y * half.y});
        }
        // Front faces wind so that cross(b - a, c - a) points out (as RecalculateNormals reads them).
        if (uvAlongNormal) tri.insert(tri.end(), {b, b + 1, b + 2, b, b + 2, b + 3});
        else tri.insert(tri.end(), {b, b + 2, b + 1, b, b + 3, b + 2});
    }
    mesh->SetVertices(std::move(v));
    mesh->SetNormals(std::move(n));
    mesh->SetUVs(std::move(uv));
    mesh->SetTriangles(std::move(tri), 0);
    return mesh;
}

std::shared_ptr<Mesh> Mesh::CreateQuad() {
    auto mesh = std::make_shared<Mesh>("Quad");
    mesh->SetVertices({{-0.5f, -0.5f, 0}, {0.5f, -0.5f, 0}, {-0.5f, 0.5f, 0}, {0.5f, 0.5f, 0}});
    mesh->SetNormals({{0, 0, -1}, {0, 0, -1}, {0, 0, -1}, {0, 0, -1}});
    mesh->SetUVs({{0, 0}, {1, 0}, {0, 1}, {1, 1}});
    // The vertices run row by row, so 0 and 3 are opposite corners and both triangles share that
    // diagonal. Their winding makes the cross product point to -z, like the normals above.
    mesh->SetTriangles({0, 3, 1, 3, 0, 2}, 0);
    return mesh;
}

std::shared_ptr<Mesh> Mesh::LoadByName(const std::string& name) { return RenderAssets::Current().FindMesh(name); }

std::string Mesh::FieldKey(const std::shared_ptr<Mesh>& mesh) { return RenderAssets::Current().meshes().KeyOf(mesh); }

} // namespace engine
