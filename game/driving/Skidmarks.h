#pragma once
// The skid marks of one car: a ring of mark sections that every wheel of the car
// appends to while it slips, drawn as one mesh of quads (one quad joins a section
// to the previous section of its trail). The oldest sections are overwritten once
// the ring is full; a section whose predecessor has been overwritten starts a new
// trail, so a quad never joins two unrelated sections.
#include <cstdint>
#include <memory>
#include <vector>

#include "engine/core/Component.h"
#include "engine/math/Vec.h"

namespace engine {
class Mesh;
}

class Skidmarks : public engine::Behaviour {
public:
    struct MarkSection {
        engine::Vec3 Pos{0, 0, 0};
        engine::Vec3 Normal{0, 1, 0};
        engine::Vec4 Tangent{0, 0, 0, 1};
        engine::Vec3 Posl{0, 0, 0};   // left edge
        engine::Vec3 Posr{0, 0, 0};   // right edge
        float Intensity = 0;          // 0..1, the vertex alpha
        int LastIndex = -1;           // section number of the previous section of the trail; -1 starts a trail
    };

    int maxMarks = 1024;
    float markWidth = 0.275f;
    float groundOffset = 0.02f;
    float minDistance = 0.1f;
    int numMarks = 0;                 // sections written so far (also the next section's number)
    bool updated = false;
    std::vector<MarkSection> skidmarks;

    void Fields(engine::FieldVisitor& f) override;
    void Awake() override;
    void LateUpdate() override;

    // Appends a section at `pos` lifted by `groundOffset` along `normal`, joined to
    // the section numbered `lastIndex` (-1: a new trail). Intensity above 1 counts
    // as 1; at or below 0 nothing is added and -1 comes back. Returns the new
    // section's number, to pass as the next call's `lastIndex`.
    int AddSkidMark(const engine::Vec3& pos, const engine::Vec3& normal, float intensity, int lastIndex);
    // The section numbered `number` while it is still in the ring (null otherwise).
    const MarkSection* Section(int number) const;
    // Whether the section numbered `number` is still in the ring.
    bool InRing(int number) const { return number >= 0 && number < numMarks && number > numMarks - 1 - maxMarks; }
    // Rebuilds the mesh from the ring: one quad per section with a predecessor in the ring.
    void UpdateSkidmarksMesh();
    const std::shared_ptr<engine::Mesh>& mesh() const { return mesh_; }
    int quadCount() const { return quads_; }

private:
    MarkSection& Slot(int number) { return skidmarks[size_t(number % maxMarks)]; }
    std::shared_ptr<engine::Mesh> mesh_;
    int quads_ = 0;
    // Buffers of the last rebuild, kept so that a rebuild allocates nothing new.
    std::vector<engine::Vec3> vertices_, normals_;
    std::vector<engine::Color> colors_;
    std::vector<engine::Vec2> uvs_;
    std::vector<uint32_t> triangles_;
};
