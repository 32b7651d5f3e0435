/*
 * Moves a walker along its path by spending the frame's distance leg by leg. The waypoints are
 * read from the path every frame, so the walker follows a path that changes; without a path, or
 * with fewer than two waypoints, it stands still.
 */
#include "engine/kits/CrowdWalker.h"

#include "engine/core/ComponentRegistry.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/kits/CrowdPeople.h"
#include "engine/kits/CrowdWalkPath.h"
#include "engine/scene/FieldVisitor.h"

namespace engine {

ENGINE_REGISTER_COMPONENT(CrowdWalker);

void CrowdWalker::Fields(FieldVisitor& f) {
    f("path", path);
    f("next", next);
    f("direction", direction);
    f("speed", speed);
}

void CrowdWalker::Update() {
    if (!path) return;
    const auto w = path->Waypoints();
    const int n = int(w.size());
    if (n < 2) return;
    // What is left to walk this frame. The loop's cap matters when waypoints coincide: no distance
    // would be used up and it would never end.
    float step = speed * Time::deltaTime();
    Vec3 here = transform().position();
    // A fast walker or a long frame may pass several waypoints in one go.
    for (int guard = 0; guard < n + 1 && step > 0; ++guard) {
        // Brings a stored index into range if the path has shrunk: -1 of 4 becomes 3.
        next = ((next % n) + n) % n;
        const Vec3 to = w[size_t(next)] - here;
        const float d = glm::length(to);
        if (d > step) {
            here += to * (step / d);
            transform().SetEulerAngles({0, crowd::YawOf(to), 0});
            break;
        }
        here = w[size_t(next)];
        step -= d;
        if (path->loop && n > 2) {
            next = (next + 1) % n;
        } else {
            // With 3 waypoints, going past 2 flips the direction and makes 1 the next.
            if (next + direction < 0 || next + direction >= n) direction = -direction;
            next += direction;
        }
    }
    transform().SetPosition(here);
}

} // namespace engine
