#pragma once
// Levels of detail of an object: each level lists the renderers drawn while the
// object's height on screen (a fraction of the screen height) is at least the
// level's threshold; below the last threshold nothing is drawn. Level 0 is the
// most detailed. The group's bounds (a reference point and a size in the
// object's local space) enclose the meshes of all its renderers.
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/math/Vec.h"
#include "engine/render/Renderer.h"

namespace engine {

struct LOD {
    float screenRelativeTransitionHeight = 0;
    std::vector<Ref<Renderer>> renderers;
    void Fields(FieldVisitor& f);
};

class LODGroup : public Component {
public:
    const std::vector<LOD>& GetLODs() const { return lods_; }
    // Thresholds must fall from level to level; levels out of order are refused
    // with a log line and the group keeps its old levels.
    bool SetLODs(std::vector<LOD> lods);
    int lodCount() const { return int(lods_.size()); }

    // Encloses the meshes of every renderer of every level (their MeshFilters),
    // in this object's local space.
    void RecalculateBounds();
    const Vec3& localReferencePoint() const { return localReferencePoint_; }
    float size() const { return size_; }

    // The level drawn at a screen-relative height, or -1 when none is.
    int LevelAt(float screenRelativeHeight) const;

    void Fields(FieldVisitor& f) override;
    void OnEnable() override;
    void OnDisable() override;

private:
    std::vector<LOD> lods_;
    Vec3 localReferencePoint_{0, 0, 0};
    float size_ = 1;
};

} // namespace engine
