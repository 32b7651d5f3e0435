// The spline mover on a square path of four waypoints 20 m apart: it passes through
// every waypoint, faces the way it moves, goes round (loop), stops at the end
// (none) or turns back (ping-pong), reverses in place, jumps to a waypoint, moves
// onto another path, and covers speed × time.
#include <gtest/gtest.h>

#include "TestEngine.h"
#include "engine/core/Engine.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Transform.h"
#include "engine/kits/PathManager.h"
#include "engine/kits/SplineMove.h"

using engine::Vec3;
using Loop = engine::SplineMove::LoopType;

namespace {

struct Square {
    testsupport::TestEngine eng{0.02f};
    engine::PathManager* path = nullptr;
    engine::SplineMove* mover = nullptr;
    Square() {
        // The waypoints are the path object's children, in order.
        auto* holder = engine::CreateObject("path");
        for (Vec3 p : {Vec3(0, 0, 0), Vec3(20, 0, 0), Vec3(20, 0, 20), Vec3(0, 0, 20)}) {
            auto* w = engine::CreateObject("waypoint");
            w->transform().SetParent(&holder->transform(), false);
            w->transform().SetPosition(p);
        }
        path = holder->AddComponent<engine::PathManager>();
        mover = engine::CreateObject("car")->AddComponent<engine::SplineMove>();
        mover->SetPath(*path);
        mover->speed = 0;
    }
    Vec3 at() const { return mover->transform().position(); }
    float Stretch(int i, bool loop) const { return path->StretchLength(i, loop); }
};

void ExpectAt(const Vec3& got, const Vec3& want) { EXPECT_LT(glm::length(got - want), 1e-3f) << got.x << " " << got.z; }

} // namespace

TEST(SplineMove, PassesEveryWaypointFacingTheWayAndLoopsOrStops) {
    Square s;
    ASSERT_EQ(s.path->Count(), 4);
    // A curve through the corners is longer than the straight side, not much.
    EXPECT_GT(s.Stretch(0, true), 20.f);
    EXPECT_LT(s.Stretch(0, true), 24.f);
    s.mover->loopType = Loop::loop;
    s.mover->GoToWaypoint(0);
    ExpectAt(s.at(), {0, 0, 0});
    s.mover->Advance(s.Stretch(0, true) / 2);
    EXPECT_EQ(s.mover->currentPoint(), 0);
    EXPECT_GT(s.mover->transform().forward().x, 0.9f) << "faces along the side towards waypoint 1";
    s.mover->Advance(s.Stretch(0, true) / 2 + 1e-4f);
    EXPECT_EQ(s.mover->currentPoint(), 1);
    ExpectAt(s.at(), {20, 0, 0});
    // Round the loop back to the start: the closing stretch 3 -> 0 counts too.
    s.mover->Advance(s.Stretch(1, true) + s.Stretch(2, true) + s.Stretch(3, true));
    EXPECT_EQ(s.mover->currentPoint(), 0);
    ExpectAt(s.at(), {0, 0, 0});
    EXPECT_TRUE(s.mover->moving());

    // Without a loop it stops on the last waypoint.
    s.mover->loopType = Loop::none;
    s.mover->GoToWaypoint(1);
    s.mover->Advance(1000);
    EXPECT_FALSE(s.mover->moving());
    EXPECT_EQ(s.mover->currentPoint(), 3);
    ExpectAt(s.at(), {0, 0, 20});

    // Ping-pong turns back at the end.
    s.mover->loopType = Loop::pingPong;
    s.mover->GoToWaypoint(2);
    s.mover->Advance(s.Stretch(2, false) + s.Stretch(2, false) / 2);
    EXPECT_TRUE(s.mover->reverse);
    EXPECT_EQ(s.mover->currentPoint(), 3);
    EXPECT_GT(s.mover->transform().forward().x, 0.5f) << "on its way back to waypoint 2";
}

TEST(SplineMove, ReversesInPlaceJumpsStopsAndChangesPath) {
    Square s;
    s.mover->loopType = Loop::loop;
    s.mover->GoToWaypoint(0);
    s.mover->Advance(5);
    const Vec3 before = s.at();
    s.mover->Reverse();
    ExpectAt(s.at(), before);
    EXPECT_LT(s.mover->transform().forward().x, -0.9f);
    s.mover->Advance(5 + 1e-4f);
    EXPECT_EQ(s.mover->currentPoint(), 0);
    ExpectAt(s.at(), {0, 0, 0});
    // Backwards round a loop: 0 then 3.
    s.mover->Advance(s.Stretch(3, true) + 1e-4f);
    EXPECT_EQ(s.mover->currentPoint(), 3);

    s.mover->GoToWaypoint(2);
    ExpectAt(s.at(), {20, 0, 20});
    s.mover->GoToWaypoint(9);  // past the end: the last waypoint
    EXPECT_EQ(s.mover->currentPoint(), 3);

    // Speed × time over frames; a stop holds it, resuming goes on.
    s.mover->reverse = false;
    s.mover->GoToWaypoint(0);
    s.mover->ChangeSpeed(10);
    s.eng->RunFor(1.f);
    EXPECT_NEAR(s.at().x, 10, 1.5f);
    s.mover->Stop();
    const Vec3 stopped = s.at();
    s.eng->RunFor(1.f);
    ExpectAt(s.at(), stopped);
    s.mover->Resume();
    s.eng->RunFor(0.5f);
    EXPECT_GT(s.at().x, stopped.x + 3);

    // Onto another path from one of its waypoints.
    auto* other = engine::CreateObject("other")->AddComponent<engine::PathManager>();
    other->SetWaypoints({{100, 0, 0}, {100, 0, 30}, {100, 0, 60}});
    s.mover->MoveToPath(*other, 1);
    EXPECT_EQ(s.mover->pathContainer.get(), other);
    ExpectAt(s.at(), {100, 0, 30});
    s.mover->Advance(10);
    EXPECT_NEAR(s.at().z, 40, 0.5f);
}
