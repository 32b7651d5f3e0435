#pragma once
// Geometry read and written at run time: vertices with normals, UVs and colours,
// triangles in sub-meshes (one per material of its renderer), 16- or 32-bit indices
// and bounds. Meshes are shared objects; `std::make_shared<Mesh>(*other)` copies one.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/math/Bounds.h"
#include "engine/math/Vec.h"

namespace engine {


enum class IndexFormat { UInt16, UInt32 };

class Mesh;

// One mesh (or one of its sub-meshes) placed by a matrix, for CombineMeshes.
struct CombineInstance {
    std::shared_ptr<Mesh> mesh;
    int subMeshIndex = 0;
    Mat4 transform{1.f};
};

class Mesh {
public:
    explicit Mesh(std::string name = "");

    const std::string& name() const { return name_; }
    void SetName(std::string name) { name_ = std::move(name); }

    int vertexCount() const { return int(vertices_.size()); }
    const std::vector<Vec3>& vertices() const { return vertices_; }
    const std::vector<Vec3>& normals() const { return normals_; }
    const std::vector<Vec2>& uv() const { return uv_; }
    const std::vector<Color>& colors() const { return colors_; }
    // New positions. Attributes of another length are dropped, and so are the
    // triangles when an index no longer fits (both with a log line). Bounds follow.
    void SetVertices(std::vector<Vec3> vertices);
    // Attributes need one entry per vertex (or none); others are refused with a log line.
    bool SetNormals(std::vector<Vec3> normals);
    bool SetUVs(std::vector<Vec2> uv);
    bool SetColors(std::vector<Color> colors);

    // Sub-meshes of triangle indices (three per triangle).
    int subMeshCount() const { return int(subMeshes_.size()); }
    // Grows or shrinks the sub-mesh list (new ones are empty).
    void SetSubMeshCount(int count);
    // Indices of one sub-mesh; an index out of range is logged and gives an empty list.
    const std::vector<uint32_t>& GetTriangles(int subMesh) const;
    // Refused with a log line when the sub-mesh does not exist, the count is not a
    // multiple of 3, an index is not below vertexCount, or (16-bit) above 65535.
    bool SetTriangles(std::vector<uint32_t> triangles, int subMesh);
    // Every sub-mesh's triangles in order.
    std::vector<uint32_t> triangles() const;
    // Replaces everything with one sub-mesh.
    bool SetTriangles(std::vector<uint32_t> triangles) {
        SetSubMeshCount(1);
        return SetTriangles(std::move(triangles), 0);
    }

    IndexFormat indexFormat() const { return indexFormat_; }
    // 16-bit is refused (log line) while an index above 65535 is in use.
    bool SetIndexFormat(IndexFormat format);

    const Bounds& bounds() const { return bounds_; }
    void RecalculateBounds();
    // Smooth normals: each vertex the normalised sum of its triangles' area-weighted normals.
    void RecalculateNormals();
    void Clear();

    // Changes with every write; lets a mesh collider see that the mesh changed.
    uint64_t version() const { return version_; }

    // Puts the given meshes into this one. With `mergeSubMeshes` every triangle goes into
    // one sub-mesh; otherwise each instance adds one sub-mesh (its `subMeshIndex`). With
    // `useMatrices` positions and normals are moved by each instance's transform (a
    // mirroring transform also turns its triangles round so they keep facing out).
    // Instances without a mesh or with a missing sub-mesh are skipped with a log line.
    // Indices become 32-bit when the result has more than 65535 vertices.
    void CombineMeshes(const std::vector<CombineInstance>& instances, bool mergeSubMeshes = true,
                       bool useMatrices = true);

    // A unit cube centred on the origin: 24 vertices, 12 triangles, one sub-mesh.
    static std::shared_ptr<Mesh> CreateBox(const Vec3& size = Vec3(1, 1, 1));
    // A unit quad in the x-y plane facing -z.
    static std::shared_ptr<Mesh> CreateQuad();
    // A unit box ("AtlasBox") whose six faces map onto six separate cells of the
    // texture (a 3 x 2 grid, face order +x, -x, +y, -y, +z, -z), so that every point of
    // its surface has a texture point of its own. Seen from outside, each face's u
    // grows to the viewer's right and v upward (+z is up on the top and the bottom),
    // as on a quad facing the viewer, so a picture in a cell reads unmirrored and upright.
    // The box is meant to be scaled to `proportions`: each face takes a rectangle in the
    // middle of its cell sized so that one texture unit covers the same length on every
    // face and in both directions once scaled, so a square picture stays square on the
    // box; the longest face spans (nearly) its cell. Named "AtlasBox" for a cube, else
    // AtlasName(proportions), a name that Mesh::LoadByName resolves.
    static std::shared_ptr<Mesh> CreateAtlasBox(const Vec3& proportions = Vec3(1, 1, 1));
    // "AtlasBox" followed by the three proportions ("AtlasBox 1.8 0.8 4.5").
    static std::string AtlasName(const Vec3& proportions);
    // The proportions an atlas box name gives; false for any other name.
    static bool ParseAtlasName(const std::string& name, Vec3& proportions);

    // Fields name meshes by name ("Cube", "Quad" and the meshes given by code).
    static std::shared_ptr<Mesh> LoadByName(const std::string& name);
    static std::string FieldKey(const std::shared_ptr<Mesh>& mesh);

private:
    static std::shared_ptr<Mesh> Box(const std::string& name, const Vec3& size, bool atlas,
                                     const Vec3& proportions = Vec3(1, 1, 1));
    void Touch() { ++version_; }
    std::string name_;
    std::vector<Vec3> vertices_;
    std::vector<Vec3> normals_;
    std::vector<Vec2> uv_;
    std::vector<Color> colors_;
    std::vector<std::vector<uint32_t>> subMeshes_;
    IndexFormat indexFormat_ = IndexFormat::UInt16;
    Bounds bounds_;
    uint64_t version_ = 0;
};

} // namespace engine
