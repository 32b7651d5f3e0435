#pragma once
// The spline mover: carries its object along a PathManager's curve at `speed`
// metres per second, facing the way it moves. It starts at a waypoint, runs the path
// forwards or backwards, and at the end stops, goes round again (loop) or turns back
// (ping-pong). It can be sent to a waypoint, reversed, stopped, given a new speed,
// or moved onto another path from one of that path's waypoints.
#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/kits/PathManager.h"
#include "engine/math/Vec.h"

namespace engine {

class SplineMove : public Behaviour {
public:
    enum class LoopType { none, loop, pingPong };

    Ref<PathManager> pathContainer;
    float speed = 5;      // m/s along the path
    LoopType loopType = LoopType::none;
    int startPoint = 0;   // the waypoint StartMove begins at
    bool reverse = false; // runs towards lower waypoint indices
    bool onStart = false; // starts moving when the component starts

    void Fields(FieldVisitor& f) override;
    void Start() override;
    void Update() override;

    // From `startPoint` along the path, in the current direction.
    void StartMove();
    // The object jumps to waypoint `index` (inside the path) and moves on from there.
    void GoToWaypoint(int index);
    // Turns back on the path where it is.
    void Reverse();
    void ChangeSpeed(float metresPerSecond) { speed = metresPerSecond; }
    // Stands still where it is; StartMove, GoToWaypoint or Resume go on.
    void Stop() { moving_ = false; }
    void Resume() { moving_ = pathContainer.get() != nullptr; }
    void SetPath(PathManager& path);
    // Onto another path, from its waypoint `fromPoint`, in the current direction.
    void MoveToPath(PathManager& path, int fromPoint);

    // The waypoint last reached.
    int currentPoint() const { return current_; }
    bool moving() const { return moving_; }
    // Advances `distance` metres along the path (what Update does with speed × Δt).
    void Advance(float distance);

private:
    bool loops() const { return loopType == LoopType::loop; }
    int Next() const { return current_ + (reverse ? -1 : 1); }
    // Whether waypoint current_ ends the path in the running direction.
    bool AtEnd() const;
    void Place();
    int current_ = 0;
    float along_ = 0;  // metres into the stretch from current_ to Next()
    bool moving_ = false;
};

} // namespace engine
