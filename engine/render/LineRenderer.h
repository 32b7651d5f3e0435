#pragma once
// A straight line drawn between points, as a thin box per segment: its positions
// (world space), widths at the start and the end, and its material. The drawn
// shape is a mesh on the object's MeshFilter, rebuilt when a point or width changes,
// so the line is drawn like any other mesh.
#include <vector>

#include "engine/render/Renderer.h"

namespace engine {

class LineRenderer : public Renderer {
public:
    float startWidth = 0.1f, endWidth = 0.1f;

    int positionCount() const { return int(positions_.size()); }
    void SetPositionCount(int count);
    Vec3 GetPosition(int index) const;
    // Out-of-range indices are ignored.
    void SetPosition(int index, const Vec3& world);
    void SetWidths(float start, float end);

    void Awake() override;
    void Fields(FieldVisitor& f) override;

private:
    void Rebuild();
    std::vector<Vec3> positions_{Vec3(0), Vec3(0)};
};

} // namespace engine
