// Whole-car runs of a rear-wheel-drive variant of the reference car (grip factors
// other than 1, camber, a lower rev limit), each measuring what a player would feel:
// cornering grip, braking distance, traction on split grip, coasting, the pause
// between automatic shifts and the drop to first gear when slow.
#include <algorithm>
#include <vector>

#include "DrivingFixture.h"
#include "engine/physics/MeshCollider.h"

namespace drivingtest {
namespace {

// Two half planes meeting along the car's centre line: `left` under x < 0, `right` under x > 0.
void SplitGround(const std::string& left, const std::string& right) {
    for (int side = 0; side < 2; ++side) {
        const float x0 = side == 0 ? -2000.f : 0.f, x1 = side == 0 ? 0.f : 2000.f;
        std::vector<engine::Vec3> v;
        std::vector<int> t;
        constexpr int kStrips = 40;
        for (int j = 0; j <= kStrips; ++j) {
            const float z = -2000.f + j * 4000.f / kStrips;
            v.push_back({x0, 0, z});
            v.push_back({x1, 0, z});
        }
        for (int j = 0; j < kStrips; ++j) {
            const int a = 2 * j, b = a + 1, c = a + 2, d = a + 3;
            t.insert(t.end(), {a, c, b, b, c, d});
        }
        auto* ground = engine::CreateObject(side == 0 ? "Left ground" : "Right ground");
        auto* mesh = ground->AddComponent<engine::MeshCollider>();
        mesh->SetMesh(std::move(v), std::move(t));
        mesh->SetMaterial(side == 0 ? left : right);
    }
}

struct RunCase;

class WholeCarRuns : public DrivingTest, public ::testing::WithParamInterface<RunCase> {
public:
    // A fresh car of the variant on the ground already made: rear-wheel drive, front
    // grip 1.15, rear 0.9 (forward and sideways), 1.5 degrees of negative camber, rev
    // limit 5600 rpm with upshifts at 5000, no aids.
    void NewCar(float sidewaysGrip = -1) {
        if (car.object) {
            engine::Destroy(car.object);
            eng->Step(1);
        }
        car = refcar::Spawn(refcar::RestPosition(0, 0));
        dr().SetTransmission(Drivetrain::Transmissions::RWD);
        Axles& a = *car.axles;
        a.frontAxle.forwardGripFactor = a.frontAxle.sidewaysGripFactor = 1.15f;
        a.rearAxle.forwardGripFactor = a.rearAxle.sidewaysGripFactor = 0.9f;
        if (sidewaysGrip > 0) a.frontAxle.sidewaysGripFactor = a.rearAxle.sidewaysGripFactor = sidewaysGrip;
        car.dynamics->SetWheelsParams();
        for (int i = 0; i < 4; ++i) car.wheel(i)->camber = -1.5f;
        dr().maxRPM = 5600;
        dr().shiftUpRPM = 5000;
        car.driver->ESP = car.driver->TCS = car.driver->ABS = car.driver->steerAssistance = false;
        car.arcader->SetEnabled(false);
        Settle();
    }
    // Holds `speed` m/s on full lock; the mean sideways acceleration of the last 2 s, m/s².
    float SteadyCornering(float speed) {
        AccelerateTo(speed);
        car.driver->in.steer = 1;
        float acc = 0;
        for (int i = 0; i < 300; ++i) {
            car.driver->in.throttle = std::clamp((speed - car.speed()) * 0.8f, 0.f, 1.f);
            eng->Step(1);
            if (i >= 200) acc += std::fabs(car.body->angularVelocity().y) * car.speed() / 100;  // v x yaw rate
        }
        return acc;
    }
};

struct RunCase {
    const char* name;
    float (*measure)(WholeCarRuns&);
    float least, most;
};

// The sideways grip factor scales the cornering limit: at 0.55 the car corners at
// about 0.55 of the acceleration it reaches at 1.
float CorneringRatio(WholeCarRuns& t) {
    refcar::MakeGround();
    t.NewCar(1);
    const float full = t.SteadyCornering(16);
    EXPECT_GT(full, 5.f);
    t.NewCar(0.55f);
    return t.SteadyCornering(16) / full;
}

// Braking from 100 km/h on light brakes: 300 N·m an axle, 65 % to the front, each wheel
// twice its share: 4 x 300 + 2 x 420 = 2040 N·m on 0.35 m wheels is 4.5 m/s², with
// 0.18 m/s² of rolling resistance on top: 83 m, a little less with drag and engine braking.
float BrakingDistance(WholeCarRuns& t) {
    refcar::MakeGround();
    t.NewCar();
    t.car.axles->frontAxle.brakeFrictionTorque = t.car.axles->rearAxle.brakeFrictionTorque = 300;
    t.car.dynamics->SetBrakes();
    t.AccelerateTo(k100Kmh);
    const engine::Vec3 start = t.car.position();
    t.car.driver->in = {};
    t.car.driver->in.brake = 1;
    t.RunUntil([&] { return t.car.speed() < 0.5f; }, 40);
    return glm::length(t.car.position() - start);
}

// Split grip, left wheels on grass and right on track, full throttle for 2 s: the
// largest speed difference of the rear wheels with the differential locked, over that
// with it open.
float LockedOverOpenSpread(WholeCarRuns& t) {
    SplitGround("grass", "track");
    float spread[2] = {};
    for (int locked = 0; locked < 2; ++locked) {
        t.NewCar();
        t.dr().differentialLockCoefficient = locked ? 400.f : 0.f;
        t.car.driver->in.throttle = 1;
        for (int i = 0; i < 100; ++i) {
            t.eng->Step(1);
            spread[locked] = std::max(spread[locked],
                                      std::fabs(t.car.wheel(2)->angularVelocity - t.car.wheel(3)->angularVelocity));
        }
    }
    EXPECT_GT(spread[0], 5.f) << "the open differential let the grass wheel spin";
    return spread[1] / spread[0];
}

// Coasting in neutral from 10 m/s for 5 s: rolling resistance (0.018 x g = 0.18 m/s²
// at most, less over the loaded radius) and a little drag take about 0.65 to 1 m/s;
// drag alone would take about 0.15.
float CoastingLoss(WholeCarRuns& t) {
    refcar::MakeGround();
    t.NewCar();
    t.AccelerateTo(10);
    t.dr().automatic = false;
    t.car.driver->in = {};
    t.car.driver->gearRequest = t.dr().neutral;
    t.Run(0.5f);
    const float before = t.car.speed();
    t.Run(5);
    return before - t.car.speed();
}

// Slowing on a light brake from top gear: the shortest time between two automatic
// downshifts, which wait 1.5 x the 0.5 s shift time after the one before.
float ShortestShiftGap(WholeCarRuns& t) {
    refcar::MakeGround();
    t.NewCar();
    t.AccelerateTo(30);
    t.car.driver->in = {};
    t.car.driver->in.brake = 0.3f;
    std::vector<float> shifts;
    int lastForward = t.dr().gear;
    for (int i = 1; i <= 1500 && t.car.speed() > 3; ++i) {
        t.eng->Step(1);
        const int g = t.dr().gear;
        if (g >= t.dr().first && g < lastForward) shifts.push_back(i * kStep);
        if (g >= t.dr().first) lastForward = g;
    }
    EXPECT_GE(shifts.size(), 2u);
    float gap = 100;
    for (size_t i = 1; i < shifts.size(); ++i) gap = std::min(gap, shifts[i] - shifts[i - 1]);
    return gap;
}

// Rolling at walking pace in third gear without the automatic clutch, the player
// presses the clutch: below 3 m/s the automatic gearbox goes straight down to first
// rather than one gear at a time. The gears above first half a second later.
float GearsAboveFirstWhenSlow(WholeCarRuns& t) {
    refcar::MakeGround();
    t.NewCar();
    t.AccelerateTo(2.5f);
    Drivetrain& d = t.dr();
    d.autoClutch = false;
    d.engaging = false;  // the automatic clutch's last engagement ends with it
    d.canStall = false;
    t.car.driver->in = {};
    t.car.driver->in.brake = 0.2f;
    t.eng->Step(1);  // the clutch closes with the clutch input at 0
    d.gear = d.first + 2;
    t.eng->Step(1);  // a step in third with the clutch closed couples engine and wheels
    t.car.driver->in.clutch = 1;  // the player presses the clutch: the gearbox may shift
    t.eng->Step(1);
    EXPECT_LT(t.car.speed(), 3.f);
    d.CanShiftAgain = true;  // no shift waiting
    t.Run(0.5f);
    return float(d.gear - d.first);
}

TEST_P(WholeCarRuns, WithinItsBand) {
    const RunCase& c = GetParam();
    const float value = c.measure(*this);
    EXPECT_GE(value, c.least);
    EXPECT_LE(value, c.most);
}

const RunCase kRuns[] = {
    {"SidewaysGrip", CorneringRatio, 0.43f, 0.67f},
    {"BrakeTorque", BrakingDistance, 62, 88},
    {"DifferentialLock", LockedOverOpenSpread, 0, 0.5f},
    {"RollingResistance", CoastingLoss, 0.5f, 1.3f},
    {"WaitBetweenShifts", ShortestShiftGap, 0.75f - kStep, 10},
    {"DropToFirstWhenSlow", GearsAboveFirstWhenSlow, 0, 0},
};

INSTANTIATE_TEST_SUITE_P(Variant, WholeCarRuns, ::testing::ValuesIn(kRuns),
                         [](const ::testing::TestParamInfo<RunCase>& i) { return std::string(i.param.name); });

} // namespace
} // namespace drivingtest
