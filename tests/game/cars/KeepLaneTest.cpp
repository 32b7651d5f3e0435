// Keep lane and race following: which lane the car picks, how far ahead along it
// the controller's point to follow is kept, and how the race index walks the race's
// points. Lanes are straight lines along +z, one every 4 m across.
#include <gtest/gtest.h>

#include "TestEngine.h"
#include "engine/core/Log.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Transform.h"
#include "game/cars/CarDatas.h"
#include "game/core/PlayerDatas.h"
#include "game/core/V.h"
#include "game/driving/Drivetrain.h"
#include "game/driving/MobileCarController.h"

namespace {

// The main-loop index that a lane's point j stands beside (the side lanes are shorter).
int MainIndexOf(int lane, int j) { return j + (lane == 0 || lane == 7 ? 262 : lane == 3 || lane == 4 ? 0 : 224); }

struct LaneRig {
    testsupport::TestEngine eng;
    engine::SceneObject* car = nullptr;
    CarDatas* datas = nullptr;
    MobileCarController* mb = nullptr;

    // Eight city lanes with points `spacing` m apart, lane k at x = 4k.
    explicit LaneRig(float spacing) {
        V::rowTrafficArrays.assign(18, {});
        for (int k = 0; k < 8; ++k)
            for (int j = 0; j < 1000; ++j)
                V::rowTrafficArrays[size_t(k)].push_back({4.f * k, 0, MainIndexOf(k, j) * spacing});
        car = engine::CreateObject("car");
        datas = car->AddComponent<CarDatas>();
        mb = car->AddComponent<MobileCarController>();
        datas->mb = mb;
        V::car = car;
        V::CloserMountain = false;
        V::DirectionCar = 1;
    }
    // The car 2 m short of main point `index`, at x, heading +z.
    void PlaceAt(int index, float x, float spacing) {
        V::CurrentIndexArrayPositionCar = index;
        car->transform().SetPosition({x, 0, index * spacing - 2});
    }
};

} // namespace

TEST(KeepLane, TheNearestLaneOfThoseTheRoadHasIsChosen) {
    struct Case {
        int index;
        float x;
        int lane;  // -1: none within 40 m
        const char* why;
    } cases[] = {
        {500, 20, 5, "an eight-lane stretch: the lane the car is on"},
        {500, 18, 4, "two lanes equally far: the lower number"},
        {100, 0, 3, "a two-lane stretch: lane 0 beside the car is not a candidate"},
        {500, 200, -1, "every lane 40 m or more away"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.why);
        LaneRig rig(10);
        engine::LogCapture log;
        rig.PlaceAt(c.index, c.x, 10);
        rig.datas->KeepLaneRowIndex = 99;
        const bool found = rig.datas->SetClosestRow();
        EXPECT_EQ(found, c.lane >= 0);
        if (c.lane >= 0) {
            EXPECT_EQ(rig.datas->KeepLaneRowIndex, c.lane);
            EXPECT_EQ(rig.datas->RowToFollow.size(), V::rowTrafficArrays[size_t(c.lane)].size());
        } else {
            EXPECT_TRUE(rig.datas->RowToFollow.empty());
            EXPECT_TRUE(log.Contains("distance to far"));
        }
    }
}

TEST(KeepLane, ThePointToFollowLiesFewerPointsAheadWhereTheyAreFarApart) {
    // On lane 5 (its point j stands beside main point j + 224) at main index 500.
    struct Case {
        float spacing;
        bool fast;  // above 60 m/s
        int pointsAhead;
    } cases[] = {{10, true, 3}, {10, false, 2}, {30, true, 1}, {30, false, 1}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.spacing << " m, fast " << c.fast);
        LaneRig rig(c.spacing);
        auto* dr = rig.car->AddComponent<Drivetrain>();
        rig.datas->drivetrain = dr;
        rig.PlaceAt(500, 20, c.spacing);
        ASSERT_TRUE(rig.datas->SetClosestRow());
        ASSERT_EQ(rig.datas->KeepLaneRowIndex, 5);
        dr->velo = c.fast ? 61.f : 30.f;
        rig.mb->toFollow = {};
        rig.datas->UpdateKeepRowToFollow();
        EXPECT_FLOAT_EQ(rig.mb->toFollow.z, (500 + c.pointsAhead) * c.spacing);
        EXPECT_FLOAT_EQ(rig.mb->toFollow.x, 20);
    }
}

TEST(KeepLane, ThePointToFollowStaysWhenTheLookAheadLeavesTheLane) {
    LaneRig rig(10);
    rig.PlaceAt(500, 16, 10);
    ASSERT_TRUE(rig.datas->SetClosestRow());
    ASSERT_EQ(rig.datas->KeepLaneRowIndex, 4);
    const engine::Vec3 before = rig.mb->toFollow;
    V::CurrentIndexArrayPositionCar = 998;  // lane 4's last point but one: two ahead is past its end
    rig.datas->UpdateKeepRowToFollow();
    EXPECT_EQ(rig.mb->toFollow, before);
}

TEST(RaceFollowing, TheIndexWalksTowardTheCarAndTheTargetLooksAheadInTheRaceDirection) {
    // Race points 10 m apart along +z; the car stands at point 11, index set at 10.
    struct Case {
        int direction;
        bool mountain;
        int target;  // index of the point to follow
    } cases[] = {
        {1, false, 11 + 2},   // looks two points ahead
        {1, true, 11 + 1},    // one less in the mountains
        {-1, true, 11 - 1},   // run backwards
        {-1, false, 11 - 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "direction " << c.direction << " mountain " << c.mountain);
        LaneRig rig(10);
        auto* dr = rig.car->AddComponent<Drivetrain>();
        rig.datas->drivetrain = dr;
        dr->velo = 50;
        for (int i = 0; i < 40; ++i) rig.datas->RacingTargets.push_back({0, 0, i * 10.f});
        rig.datas->RaceToAddForFollow = c.direction;
        rig.datas->current_tar_index = 10;
        V::RacingGameMode = true;
        V::CloserMountain = c.mountain;
        rig.car->transform().SetPosition({0, 0, 110});
        rig.datas->UpdateCurrentRow();
        EXPECT_EQ(rig.datas->current_tar_index, 11) << "one point toward the car";
        EXPECT_FLOAT_EQ(rig.datas->smallest, 0);
        EXPECT_FLOAT_EQ(rig.mb->toFollow.z, c.target * 10.f);
        rig.car->transform().SetPosition({0, 0, 300});
        rig.datas->UpdateCurrentRow();
        EXPECT_EQ(rig.datas->current_tar_index, 12) << "at most one point per call";
    }
}

TEST(RaceFollowing, ACarNobodyDrivesLosesItsDriverExceptTheRival) {
    LaneRig rig(10);
    V::RacingGameMode = false;
    rig.datas->HasDriver = true;
    rig.datas->UpdateCurrentRow();
    EXPECT_FALSE(rig.datas->HasDriver);

    rig.datas->HasDriver = true;
    V::RacingCarLevel = rig.car;
    rig.datas->UpdateCurrentRow();
    EXPECT_TRUE(rig.datas->HasDriver) << "the level's rival keeps its driver";
}
