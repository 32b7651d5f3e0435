/*
 * Moves an object along a path by keeping a waypoint (current_) and the metres run since it
 * (along_). Update turns speed and frame time into a distance, Advance carries that over as many
 * stretches as it covers, and Place turns the result into a position and a facing. The running
 * direction lives in `reverse`, which Next, AtEnd and the choice of stretch depend on, so current_
 * and along_ have to be converted whenever it flips in mid-stretch.
 */
#include "engine/kits/SplineMove.h"

#include <algorithm>

#include "engine/core/ComponentRegistry.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/kits/PathManager.h"
#include "engine/scene/FieldVisitor.h"

namespace engine {

ENGINE_REGISTER_COMPONENT(SplineMove);

namespace {
constexpr float kAheadForFacing = 0.05f;  // fraction of a stretch looked ahead to face the way
constexpr int kMaxStretchesPerStep = 64;  // a huge step stops after this many waypoints
} // namespace

void SplineMove::Fields(FieldVisitor& f) {
    f("pathContainer", pathContainer);
    f("speed", speed);
    int loop = int(loopType);
    f("loopType", loop);
    // The visitor gets a plain int by reference; clamping keeps an out-of-range number from
    // becoming an invalid LoopType.
    loopType = LoopType(std::clamp(loop, 0, 2));
    f("startPoint", startPoint);
    f("reverse", reverse);
    f("onStart", onStart);
}

void SplineMove::Start() {
    if (onStart) StartMove();
}

void SplineMove::Update() {
    if (moving_) Advance(speed * Time::deltaTime());
}

void SplineMove::StartMove() { GoToWaypoint(startPoint); }

void SplineMove::GoToWaypoint(int index) {
    PathManager* path = pathContainer.get();
    if (!path || path->Count() == 0) {
        moving_ = false;
        return;
    }
    current_ = std::clamp(index, 0, path->Count() - 1);
    along_ = 0;
    moving_ = true;
    Place();
}

void SplineMove::Reverse() {
    PathManager* path = pathContainer.get();
    if (path && path->Count() > 1 && along_ > 0) {
        // Same place, seen from the other end of the stretch.
        const float length = path->StretchLength(reverse ? current_ - 1 : current_, loops());
        // Next() must still see the old direction here. Going forwards 3 m past waypoint 2 on a 10
        // m stretch becomes waypoint 3 with 7 m run backwards.
        current_ = path->Index(Next(), loops());
        along_ = std::max(length - along_, 0.f);
    }
    reverse = !reverse;
    Place();
}

void SplineMove::SetPath(PathManager& path) { pathContainer = &path; }

void SplineMove::MoveToPath(PathManager& path, int fromPoint) {
    SetPath(path);
    // Index is asked of the new path with the current loop mode; GoToWaypoint then clamps the
    // result and clears along_.
    GoToWaypoint(path.Index(fromPoint, loops()));
}

bool SplineMove::AtEnd() const {
    const PathManager* path = pathContainer.get();
    if (!path || path->Count() < 2) return true;
    if (loops()) return false;
    return reverse ? current_ <= 0 : current_ >= path->Count() - 1;
}

void SplineMove::Advance(float distance) {
    PathManager* path = pathContainer.get();
    // Written as !(distance > 0) so that NaN is refused along with zero and negative distances.
    if (!path || path->Count() < 2 || !(distance > 0)) return;
    along_ += distance;
    // The bound also ends the loop when stretches have zero length, which use up no distance.
    for (int guard = 0; guard < kMaxStretchesPerStep; ++guard) {
        if (AtEnd()) {
            if (loopType == LoopType::pingPong) {
                // The distance left over is kept for the way back: 13 m from the start of a single
                // 10 m stretch ends 3 m back from its far waypoint.
                reverse = !reverse;
                continue;
            }
            along_ = 0;
            moving_ = false;
            break;
        }
        // A stretch is named by its lower waypoint, so running backwards from waypoint 3 uses
        // stretch 2.
        const float length = path->StretchLength(reverse ? current_ - 1 : current_, loops());
        if (along_ < length) break;
        along_ -= length;
        current_ = path->Index(Next(), loops());
    }
    Place();
}

void SplineMove::Place() {
    const PathManager* path = pathContainer.get();
    if (!path || path->Count() == 0) return;
    // No stretch lies ahead here, so the object sits on the waypoint and keeps its last rotation.
    if (path->Count() == 1 || AtEnd()) {
        transform().SetPosition(path->Waypoint(current_, loops()));
        return;
    }
    // The fraction is counted from the stretch's lower waypoint; backwards from its other end.
    const int stretch = reverse ? current_ - 1 : current_;
    const float length = path->StretchLength(stretch, loops());
    const float fromLow = path->FractionAt(stretch, reverse ? length - along_ : along_, loops());
    const float u = reverse ? 1.f - fromLow : fromLow;
    const Vec3 at = path->PointBetween(current_, Next(), u, loops());
    Vec3 ahead = path->PointBetween(current_, Next(), std::min(u + kAheadForFacing, 1.f), loops()) - at;
    // Close to the next waypoint the look-ahead point is capped and nearly meets `at`; the
    // straight line between the two waypoints then gives the direction.
    if (glm::length(ahead) < 1e-4f) ahead = path->Waypoint(Next(), loops()) - path->Waypoint(current_, loops());
    transform().SetPosition(at);
    // Coinciding waypoints give no direction; the old rotation stays, as normalizing a zero vector
    // would give NaN.
    if (glm::length(ahead) > 1e-4f) transform().SetRotation(LookRotation(glm::normalize(ahead)));
}

} // namespace engine
