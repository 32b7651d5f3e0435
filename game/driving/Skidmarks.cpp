/*
 * Wheels append points through AddSkidMark, which stores each in the slot given by its number
 * modulo maxMarks and raises the updated flag. LateUpdate then rebuilds the whole mesh at most
 * once a frame, however many points came in. Section numbers keep growing while slots are reused,
 * and that is how an overwritten section is told from a live one.
 */
#include "game/driving/Skidmarks.h"

#include <algorithm>

#include "engine/core/ComponentRegistry.h"
#include "engine/core/SceneObject.h"
#include "engine/render/Mesh.h"
#include "engine/render/MeshFilter.h"
#include "engine/scene/FieldVisitor.h"

ENGINE_REGISTER_COMPONENT(Skidmarks);

void Skidmarks::Fields(engine::FieldVisitor& f) {
    f("maxMarks", maxMarks);
    f("markWidth", markWidth);
    f("groundOffset", groundOffset);
    f("minDistance", minDistance);
}

void Skidmarks::Awake() {
    // The limit is the divisor of the slot arithmetic, so it must not be zero.
    maxMarks = std::max(maxMarks, 1);
    skidmarks.assign(size_t(maxMarks), MarkSection{});
    mesh_ = std::make_shared<engine::Mesh>("Skidmarks");
    if (auto* filter = GetComponent<engine::MeshFilter>()) filter->SetMesh(mesh_);
}

const Skidmarks::MarkSection* Skidmarks::Section(int number) const {
    return InRing(number) ? &skidmarks[size_t(number % maxMarks)] : nullptr;
}

int Skidmarks::AddSkidMark(const engine::Vec3& pos, const engine::Vec3& normal, float intensity, int lastIndex) {
    intensity = std::min(intensity, 1.f);
    // Written as a negated test so that a NaN intensity is refused as well.
    if (!(intensity > 0)) return -1;
    if (skidmarks.size() != size_t(maxMarks)) skidmarks.assign(size_t(std::max(maxMarks, 1)), MarkSection{});
    // The previous section still counts while it is in the ring and is not the slot
    // this section is about to take.
    const bool joined = lastIndex >= 0 && lastIndex < numMarks && lastIndex > numMarks - maxMarks;
    // With maxMarks 4 and numMarks 10 the new section takes slot 2, still held by number 6, so
    // only 7 to 9 could be joined.
    const int number = numMarks;
    MarkSection& cur = Slot(number);
    cur.Pos = pos + normal * groundOffset;
    cur.Normal = normal;
    cur.Intensity = intensity;
    cur.LastIndex = joined ? lastIndex : -1;
    if (joined) {
        MarkSection& last = Slot(lastIndex);
        const engine::Vec3 along = cur.Pos - last.Pos;
        // The cross product points sideways across the trail. It is zero when the point has not
        // moved or moved only along the normal; both edges then fall on the centre instead of
        // dividing by zero.
        engine::Vec3 x = glm::cross(along, normal);
        const float length = glm::length(x);
        x = length > 0 ? x / length : engine::Vec3(0);
        const engine::Vec3 half = x * (markWidth * 0.5f);
        cur.Posl = cur.Pos + half;
        cur.Posr = cur.Pos - half;
        cur.Tangent = engine::Vec4(x, 1);
        // A trail's first section has no direction until its second arrives, so its edges are
        // filled in here. Until then they may hold values from the slot's earlier use, but no quad
        // reads them.
        if (last.LastIndex == -1) {
            last.Tangent = cur.Tangent;
            last.Posl = last.Pos + half;
            last.Posr = last.Pos - half;
        }
    }
    ++numMarks;
    updated = true;
    return number;
}

void Skidmarks::LateUpdate() {
    if (!updated) return;
    updated = false;
    UpdateSkidmarksMesh();
}

void Skidmarks::UpdateSkidmarksMesh() {
    if (!mesh_) mesh_ = std::make_shared<engine::Mesh>("Skidmarks");
    vertices_.clear();
    normals_.clear();
    colors_.clear();
    uvs_.clear();
    triangles_.clear();
    quads_ = 0;
    const int first = std::max(0, numMarks - maxMarks);
    for (int number = first; number < numMarks; ++number) {
        const MarkSection& cur = skidmarks[size_t(number % maxMarks)];
        // Null for a trail's start and for a predecessor already overwritten, so neither yields a
        // quad.
        const MarkSection* last = Section(cur.LastIndex);
        if (!last) continue;
        const auto base = uint32_t(vertices_.size());
        vertices_.insert(vertices_.end(), {last->Posl, last->Posr, cur.Posl, cur.Posr});
        normals_.insert(normals_.end(), {last->Normal, last->Normal, cur.Normal, cur.Normal});
        const engine::Color lastColour{1, 1, 1, last->Intensity}, colour{1, 1, 1, cur.Intensity};
        colors_.insert(colors_.end(), {lastColour, lastColour, colour, colour});
        uvs_.insert(uvs_.end(), {{0, 0}, {1, 0}, {0, 1}, {1, 1}});
        // Facing along the normals, as the engine's quad faces its normal.
        triangles_.insert(triangles_.end(), {base, base + 3, base + 1, base + 3, base, base + 2});
        ++quads_;
    }
    mesh_->Clear();
    mesh_->SetVertices(vertices_);
    mesh_->SetNormals(normals_);
    mesh_->SetColors(colors_);
    mesh_->SetUVs(uvs_);
    mesh_->SetTriangles(triangles_);
}
