/*
 * Picks a level of detail from an object's height on screen and measures the box around the meshes
 * of all its levels. SetLODs accepts only falling thresholds, and LevelAt relies on that order.
 * The bounds change only through RecalculateBounds or the fields, so new levels leave them as they
 * were.
 */
#include "engine/render/LODGroup.h"

#include <algorithm>
#include <limits>

#include "engine/core/ComponentRegistry.h"
#include "engine/render/RenderRegistry.h"
#include "engine/core/Log.h"
#include "engine/core/SceneObject.h"
#include "engine/render/MeshFilter.h"
#include "engine/scene/FieldVisitor.h"

namespace engine {

ENGINE_REGISTER_COMPONENT(LODGroup);

void LOD::Fields(FieldVisitor& f) {
    f("screenRelativeTransitionHeight", screenRelativeTransitionHeight);
    f("renderers", renderers);
}

bool LODGroup::SetLODs(std::vector<LOD> lods) {
    for (size_t i = 1; i < lods.size(); ++i) {
        // Equal thresholds are refused too: 0.6, 0.3, 0.3 fails at level 2. Every pair is checked
        // before lods_ is touched.
        if (lods[i].screenRelativeTransitionHeight >= lods[i - 1].screenRelativeTransitionHeight) {
            Log::Error("LODGroup on \"", gameObject().name(), "\": level ", i, " threshold ",
                       lods[i].screenRelativeTransitionHeight, " is not below level ", i - 1, "'s ",
                       lods[i - 1].screenRelativeTransitionHeight, "; levels unchanged");
            return false;
        }
    }
    lods_ = std::move(lods);
    return true;
}

void LODGroup::RecalculateBounds() {
    const Mat4 toLocal = transform().worldToLocalMatrix();
    // The box starts inside out, so the first corner sets both ends.
    Vec3 lo(std::numeric_limits<float>::max());
    Vec3 hi(-std::numeric_limits<float>::max());
    bool any = false;
    for (const LOD& lod : lods_) {
        for (const Ref<Renderer>& r : lod.renderers) {
            if (!r) continue;
            auto* filter = r->gameObject().GetComponent<MeshFilter>();
            if (!filter || !filter->sharedMesh()) continue;
            const Bounds& b = filter->sharedMesh()->bounds();
            // Takes a point from the renderer's local space to the world, then into this object's
            // space.
            const Mat4 m = toLocal * r->transform().localToWorldMatrix();
            for (int corner = 0; corner < 8; ++corner) {
                // The three bits of the corner number choose the signs: 5 is binary 101 and gives
                // (1, -1, 1). All eight corners are needed because a rotation can make any of them
                // the outermost.
                const Vec3 sign(corner & 1 ? 1 : -1, corner & 2 ? 1 : -1, corner & 4 ? 1 : -1);
                const Vec3 p = b.center + b.extents * sign;
                const Vec3 q = Vec3(m * Vec4(p, 1.f));
                lo = glm::min(lo, q);
                hi = glm::max(hi, q);
                any = true;
            }
        }
    }
    // With no mesh found, the inside-out box must not be used; the group gets size 1 around its
    // origin.
    if (!any) {
        localReferencePoint_ = Vec3(0);
        size_ = 1;
        return;
    }
    localReferencePoint_ = (lo + hi) * 0.5f;
    const Vec3 extent = hi - lo;
    // The longest side counts: a 2 x 5 x 1 box gives 5.
    size_ = std::max({extent.x, extent.y, extent.z});
}

int LODGroup::LevelAt(float screenRelativeHeight) const {
    // The first match is the most detailed level allowed. With thresholds 0.6 and 0.3, a height of
    // 0.4 gives level 1 and 0.1 gives -1.
    for (size_t i = 0; i < lods_.size(); ++i)
        if (screenRelativeHeight >= lods_[i].screenRelativeTransitionHeight) return int(i);
    return -1;
}

void LODGroup::Fields(FieldVisitor& f) {
    f("lods", lods_);
    f("localReferencePoint", localReferencePoint_);
    f("size", size_);
}

// Drawn (or lighting) while enabled on an active object.
void LODGroup::OnEnable() { RenderRegistry::Current().Add(this); }

void LODGroup::OnDisable() {
    if (auto* r = Engine::Current().findSystem<RenderRegistry>()) r->Remove(this);
}

} // namespace engine
