// Lane tracking one point at a time, on small lanes laid out by hand, and the zone
// probe's first report.
#include <gtest/gtest.h>

#include "WorldFixture.h"
#include "game/core/PlayerDatas.h"

using worldtest::FreeDrive;

namespace {

struct Tracking : FreeDrive {
    FreeDriveControl* fdc = nullptr;
    engine::SceneObject* who = nullptr;
    Tracking() : FreeDrive(2) {
        Start();
        fdc = V::freeDriveControl.get();
        fdc->CancelInvoke("UpdateCurrentRow");
        who = V::car.get();
    }
    void At(float x, float z) { who->transform().SetPosition({x, 0, z}); }
};

} // namespace

TEST(LaneTracking, OneStepTowardTheNearerNeighbourBackOnATie) {
    Tracking t;
    // A bend: from (x, z) = (-5, 0) up to (0, 5) and down to (5, 0), with ends to clamp against.
    t.fdc->targetsMainLoop = {{-20, 0, 0}, {-10, 0, 0}, {-5, 0, 0}, {0, 0, 5}, {5, 0, 0}, {10, 0, 0}, {20, 0, 0}};
    struct Case {
        float x, z;
        int from, to, direction;
    } cases[] = {
        {0, -5, 3, 2, -1},   // both neighbours 7.07 m, the point itself 10 m: back
        {6, 0, 3, 4, 1},     // the next point is nearest: forward
        {0, 5, 3, 3, 1},     // on the point: stays
        {4, 0, 5, 4, -1},
        {30, 0, 5, 5, 1},    // forward stops at length - 2
    };
    for (auto c : cases) {
        t.fdc->current_tar_index = c.from;
        t.fdc->DirectionMainLoop = 1;
        t.At(c.x, c.z);
        t.fdc->FindClose();
        EXPECT_EQ(t.fdc->current_tar_index, c.to) << c.x << "," << c.z;
        EXPECT_EQ(t.fdc->DirectionMainLoop, c.direction) << c.x << "," << c.z;
    }
}

TEST(LaneTracking, TheMountainLoopWrapsBothWays) {
    Tracking t;
    // A closed square loop: points 2..6 once round, 0 and 1 repeat 5 and 6, 7 repeats 2.
    const engine::Vec3 q[] = {{0, 0, 0}, {0, 0, 50}, {50, 0, 50}, {50, 0, 0}, {25, 0, -20}};
    t.fdc->targetsMountainBig = {q[3], q[4], q[0], q[1], q[2], q[3], q[4], q[0]};
    const int n = 8;
    t.fdc->current_tar_indexMountain = n - 2;  // q[4]
    t.At(q[0].x, q[0].z + 2);
    t.fdc->FindCloseMountain();
    EXPECT_EQ(t.fdc->current_tar_indexMountain, 2) << "past the end: round to the start";
    EXPECT_EQ(t.fdc->DirectionMountain, 1);
    t.At(q[4].x, q[4].z - 2);
    t.fdc->FindCloseMountain();
    EXPECT_EQ(t.fdc->current_tar_indexMountain, n - 2) << "before the start: round to the end";
    EXPECT_EQ(t.fdc->DirectionMountain, -1);
}

TEST(LaneTracking, TheProbeTakesTheFirstZoneReportedWhileItIsActive) {
    Tracking t;
    auto* probe = t.fdc->allTriggersToRoadCheck.get();
    ASSERT_NE(probe, nullptr);
    V::TriggerCheck = 0;
    PlayerDatas::TriggerCheckName("onDesert");
    EXPECT_EQ(V::TriggerCheck, 0) << "an inactive probe hears nothing";
    probe->SetActive(true);
    PlayerDatas::TriggerCheckName("LoadDesert");
    EXPECT_EQ(V::TriggerCheck, 0) << "other names change nothing";
    PlayerDatas::TriggerCheckName("onDesert");
    PlayerDatas::TriggerCheckName("onRoad1");
    EXPECT_EQ(V::TriggerCheck, 3) << "the first zone wins";
    V::TriggerCheck = 0;
    PlayerDatas::TriggerCheckName("onRoad2");
    EXPECT_EQ(V::TriggerCheck, 5);
    EXPECT_EQ(V::sceneControl->lastScenePart, &V::sceneControl->road2ScenePartSettings) << "road 2's atmosphere at once";
    probe->SetActive(false);
}
