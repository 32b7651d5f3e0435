// The AI driver's pedal and steering choice on a straight lane with a bend placed
// where the case needs it, and its reversing out after standing.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "TestEngine.h"
#include "engine/core/Engine.h"
#include "engine/core/SceneObject.h"
#include "game/core/V.h"
#include "game/driving/Drivetrain.h"
#include "game/levels/MouseCarController.h"

namespace {

// Builds a car with a drivetrain and an AI driver on a ten-point lane, feeds it a speed and a
// target, and compares the pedals and wheel that come out. In the first two tests the controller
// is switched off and GetInput is called by hand, so one call gives one answer. The recovery test
// switches the controller on and steps the engine, because there the answer depends on elapsed
// time. The driver also reads globals in V, which outlive a rig, so each rig sets them to a known
// state before its car exists.
constexpr float kStep = 0.02f;
constexpr float kRad = 3.14159265f / 180.f;

// The engine is declared first, so it exists before the constructor body creates objects and is
// destroyed after the destructor body has run. The pointers are borrowed from it and die with it.
struct Rig {
    testsupport::TestEngine eng{kStep};
    engine::SceneObject* car = nullptr;
    MouseCarController* mcc = nullptr;
    Drivetrain* dr = nullptr;
    float throttle = 0, brake = 0, steer = 0, handbrake = 0, clutch = 0;
    bool start = false;
    int gear = 0;

    Rig() {
        V::isFreeDriveMode = false;
        V::CarToFollow = nullptr;
        car = eng->CreateObject("traffic");
        dr = car->AddComponent<Drivetrain>();
        mcc = car->AddComponent<MouseCarController>();
        mcc->drivetrain = dr;
        dr->SetEnabled(false);  // the speed is the case's
        dr->autoReverse = false;
        // The rig's own gear starts at 0, so a 2 read back after Input shows that GetInput copied
        // the drivetrain's gear out.
        dr->gear = 2;
        // The car stands on point 3 of a lane along +z, points 5 m apart.
        for (int k = 0; k < 10; ++k) mcc->targets.push_back({0, 0, 5.f * k});
        car->transform().SetPosition({0, 0, 15});
        mcc->current_tar_index = 3;
        mcc->sign = 1;
        // The table calls GetInput itself; the stuck drive lets the base call it.
        mcc->SetEnabled(false);
        eng->Step(1);
    }
    // The global may still point at this rig's car, which is about to go with the engine.
    ~Rig() { V::CarToFollow = nullptr; }
    void Input() { mcc->GetInput(throttle, brake, steer, handbrake, clutch, start, gear); }
    // Bends the lane so that point 3 + steps lies `degrees` right of straight ahead.
    void Bend(int steps, float degrees) {
        // The sideways shift is the distance ahead times the tangent: 2 steps at 10 degrees give
        // 10 x 0.176 = 1.76 m. Just this one point moves, so a driver looking at another point
        // still sees a straight lane.
        mcc->targets[size_t(3 + steps)].x = 5.f * steps * std::tan(degrees * kRad);
    }
};

} // namespace

TEST(MouseCarController, GetInputTable) {
    // Where the driver is not simply braking, the expected throttle is 1 - v / target: 10 of 20
    // gives 0.5, 14 of 10 gives -0.4. Steering is the bend over 40 degrees, limited to 1 either
    // way: 10 gives 0.25, -60 gives -1.
    struct Case {
        const char* what;
        float v, target;
        bool stop = false, racing = false, freeDrive = false, willTurn = false, reversing = false;
        // Counted in points ahead of the car. A bend at 2 with an expected steer of 0 shows that
        // the driver looked at the straight point 1 ahead.
        int bendAt = 1;
        float bendDegrees = 0;
        float throttle, brake, steer;
    } cases[] = {
        {"told to stop", 0, 20, true, false, false, false, false, 1, 0, 0, 1, 0},
        {"half the target speed", 10, 20, false, false, false, false, false, 1, 0, 0.5f, 0, 0},
        {"4 m/s over: light brake", 14, 10, false, false, false, false, false, 1, 0, -0.4f, 0.2f, 0},
        {"3 m/s over: no brake", 13, 10, false, false, false, false, false, 1, 0, -0.3f, 0, 0},
        {"target 0 stops", 5, 0, false, false, false, false, false, 1, 0, 0, 1, 0},
        {"drag-race target", 10, 100000, false, false, false, false, false, 1, 0, 0.9999f, 0, 0},
        {"gentle bend at speed", 15, 30, false, false, false, false, false, 1, 10, 0.5f, 0, 0.25f},
        {"sharp bend slow", 5, 20, false, false, false, false, false, 1, 30, 0.75f, 0, 0.75f},
        {"sharp bend fast brakes", 11, 20, false, false, false, false, false, 1, 30, 0, 1, 0.75f},
        {"left full lock", 5, 20, false, false, false, false, false, 1, -60, 0.75f, 0, -1},
        {"turn coming above 20", 25, 50, false, false, false, true, false, 1, 0, 0, 1, 0},
        {"turn coming below 20", 19, 38, false, false, false, true, false, 1, 0, 0.5f, 0, 0},
        {"level: 21 m/s looks 2 ahead", 21, 42, false, false, false, false, false, 2, 10, 0.5f, 0, 0.25f},
        {"level: 20 m/s looks 1 ahead", 20, 40, false, false, false, false, false, 2, 10, 0.5f, 0, 0},
        {"free drive looks 1 ahead", 21, 42, false, false, true, false, false, 2, 10, 0.5f, 0, 0},
        // 16 / 40 scaled by 0.02 s x (130 - 100).
        {"racing at 100 m/s", 100, 200, false, true, false, false, false, 3, 16, 0.5f, 0, 0.24f},
        {"racing at 40 m/s looks 2", 40, 80, false, true, false, false, false, 2, 8, 0.5f, 0, 0.2f},
        {"reversing mirrors the wheel", 5, 20, false, false, false, false, true, 1, 20, 0.75f, 0, -0.5f},
    };
    for (const Case& c : cases) {
        Rig rig;
        rig.dr->velo = c.v;
        rig.mcc->TargetSpeed = c.target;
        rig.mcc->StopCar = c.stop;
        rig.mcc->isRacingCar = c.racing;
        rig.mcc->WillTurn = c.willTurn;
        rig.dr->autoReverse = c.reversing;
        V::isFreeDriveMode = c.freeDrive;
        rig.Bend(c.bendAt, c.bendDegrees);
        rig.Input();
        EXPECT_NEAR(rig.throttle, c.throttle, 1e-3f) << c.what;
        EXPECT_NEAR(rig.brake, c.brake, 1e-3f) << c.what;
        EXPECT_NEAR(rig.steer, c.steer, 1e-3f) << c.what;
        EXPECT_EQ(rig.gear, 2) << c.what << ": the driver never shifts";
        // The rig's destructor leaves this flag alone, so it is put back here for whatever test
        // runs next.
        V::isFreeDriveMode = false;
    }
}

TEST(MouseCarController, LaneEndsAndMissingLane) {
    // A look point past an open lane's end aims at its last point; with no lane the
    // car brakes.
    Rig rig;
    rig.mcc->TargetSpeed = 20;
    rig.mcc->targets.resize(5);  // points 0..4 along z; the index clamps to 3
    rig.car->transform().SetPosition({0, 0, 15});
    rig.mcc->isRacingCar = true;
    // Three points on from 3 would be point 6, but the shortened lane ends at 4.
    rig.dr->velo = 70;  // racing look-ahead 3
    rig.Input();
    EXPECT_EQ(rig.mcc->current_tar_index, 3);
    EXPECT_NEAR(rig.mcc->angleBetween1, 0, 1e-3f);

    // A closed loop (four corners of a 10 m square, the last back beside the first) wraps.
    std::vector<engine::Vec3> loop = {{0, 0, 0}, {0, 0, 10}, {10, 0, 10}, {10, 0, 0}, {1, 0, 0}};
    // Five points: 3 + 3 = 6 wraps to 1, and backwards 1 - 3 = -2 wraps to 3.
    EXPECT_EQ(MouseCarController::LookIndex(loop, 3, 3, 1), 1);
    EXPECT_EQ(MouseCarController::LookIndex(loop, 1, 3, -1), 3);
    std::vector<engine::Vec3> open = {{0, 0, 0}, {0, 0, 10}, {0, 0, 20}, {0, 0, 30}};
    // On the open lane 2 + 3 = 5 stops at the last index 3, and 1 - 3 = -2 stops at 0.
    EXPECT_EQ(MouseCarController::LookIndex(open, 2, 3, 1), 3);
    EXPECT_EQ(MouseCarController::LookIndex(open, 1, 3, -1), 0);

    rig.mcc->targets.clear();
    // With a lane, 3 m/s against the target of 20 would give a throttle of 0.85, so the full brake
    // below comes from the empty lane.
    rig.dr->velo = 3;
    rig.Input();
    EXPECT_FLOAT_EQ(rig.brake, 1);
    EXPECT_FLOAT_EQ(rig.throttle, 0);
}

TEST(MouseCarController, StuckRecoveryReversesForTwoSecondsThenGoesOn) {
    struct Case {
        const char* what;
        float v;
        bool racing, followed, reverses;
    } cases[] = {
        {"traffic car standing", 0.5f, false, false, true},
        {"exactly 1 m/s is not standing", 1.f, false, false, false},
        {"race rival never reverses", 0.f, true, false, false},
        {"followed car reverses", 0.f, true, true, true},
    };
    for (const Case& c : cases) {
        Rig rig;
        rig.mcc->TargetSpeed = 20;
        rig.mcc->isRacingCar = c.racing;
        if (c.followed) V::CarToFollow = rig.car;
        rig.dr->velo = c.v;
        rig.mcc->SetEnabled(true);
        auto frames = [&](int n) { rig.eng->Step(n); };
        // The checks after 195 and 205 frames bracket the 4 s of standing: nothing may happen
        // before it, and the reversing must have begun soon after.
        frames(195);  // 3.9 s
        EXPECT_FALSE(rig.dr->autoReverse) << c.what;
        EXPECT_FALSE(rig.mcc->StopCar) << c.what;
        frames(10);  // 4.1 s
        EXPECT_EQ(rig.dr->autoReverse, c.reverses) << c.what;
        EXPECT_EQ(rig.mcc->StopCar, c.reverses) << c.what;
        if (!c.reverses) {
            EXPECT_FLOAT_EQ(rig.mcc->timer, 0) << c.what;
            continue;
        }
        rig.Input();
        EXPECT_FLOAT_EQ(rig.brake, 1) << c.what;
        // The drivetrain is disabled and shifts nothing itself, so the 2 checked at the end must
        // have been put back when the reversing ended.
        rig.dr->gear = 0;  // the base selected reverse
        frames(95);        // 1.9 s into the reversing
        EXPECT_TRUE(rig.dr->autoReverse) << c.what;
        frames(10);
        EXPECT_FALSE(rig.dr->autoReverse) << c.what;
        EXPECT_FALSE(rig.mcc->StopCar) << c.what;
        EXPECT_EQ(rig.dr->gear, 2) << c.what;
        // The speed is still below 1 m/s, so counting resumes at once. A value under 0.5 shows
        // that it restarted from zero instead of carrying on from 4 s.
        EXPECT_LT(rig.mcc->timer, 0.5f) << c.what << ": the standing count starts again";
    }
}
