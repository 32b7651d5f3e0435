// The car's sound in scripted drives of the reference car with the player's touch
// controller: idle, a full-throttle run with shifts, lift-off with burbles and the
// turbo blow-off, braking with tyre squeal on grass and none off-road, and walls.
#include <memory>
#include <vector>

#include "DrivingFixture.h"
#include "engine/anim/ParticleSystem.h"
#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioSource.h"
#include "engine/audio/AudioSystem.h"
#include "engine/input/InputAxesFile.h"
#include "engine/input/InputSystem.h"
#include "engine/physics/BoxCollider.h"
#include "game/cars/CarDatas.h"
#include "game/core/PlayerDatas.h"
#include "game/core/V.h"
#include "game/driving/CarController.h"
#include "game/driving/LightController.h"
#include "game/driving/MobileCarController.h"
#include "game/driving/PhysicMaterials.h"
#include "game/driving/SoundController.h"
#include "game/online/MultiPlayerPosControl.h"

namespace drivingtest {
namespace {

using Clip = std::shared_ptr<engine::AudioClip>;
// The clip has a name and a length but no sample data, which is enough because the tests read
// source state such as volume, pitch and play count.
Clip MakeClip(const std::string& name, float length) { return std::make_shared<engine::AudioClip>(name, length); }

// A test calls Make first, since `sound` and `mobile` are null until then. It then writes the
// pedal inputs in V, steps the engine with Run or RunUntil and reads the state of the sound
// controller's sources.
class CarSound : public DrivingTest {
public:
    SoundController* sound = nullptr;
    MobileCarController* mobile = nullptr;

    // The reference car on `ground`, driven by touch inputs, with a full set of clips.
    void Make(const std::string& ground = "track", bool turbo = true) {
        std::string error;
        ASSERT_TRUE(engine::LoadInputAxes(engine::InputSystem::Get(), eng->contentDir() / "input" / "axes.json", error));
        // The pedals are globals and outlive a test: the burble test, for one, ends with the
        // throttle at 1. Without this reset the next car would start with that pedal down.
        V::throttleInput = V::brakeInput = V::handbrakeInput = 0;
        // With camera index 1 the road noise comes from `asphaltSound2`, and the cabin source
        // `asphaltSound` stays off.
        V::CurrentCamIndex = 1;
        V::isLevelScene = false;
        Place(ground);
        // The scripted driver is switched off so that the touch controller, chosen next, is the
        // one driving the car.
        car.driver->SetEnabled(false);
        car.dynamics->SetController("mobile");
        mobile = car.object->GetComponent<MobileCarController>();
        V::car = car.object;
        dr().maxRPM = 7500;  // room above the blow-off's 6000 rpm
        auto* cd = car.object->AddComponent<CarDatas>();
        cd->HasTurbo = turbo ? 1 : 0;
        sound = car.object->AddComponent<SoundController>();
        sound->engineThrottle = MakeClip("engine on", 2);
        sound->engineNoThrottle = MakeClip("engine off", 2);
        sound->exhaustOn = MakeClip("exhaust", 2);
        sound->shiftTrigger = MakeClip("shift", 0.15f);
        sound->skids = {MakeClip("skid", 1.2f)};
        sound->crashHiSpeed = MakeClip("crash hard", 1);
        sound->crashLowSpeed = MakeClip("crash light", 1);
        sound->scrapeNoise = MakeClip("scrape", 1);
        sound->wind = MakeClip("wind", 3);
        sound->rollingNoiseOffroad = MakeClip("rolling", 2);
        sound->TurboClip = MakeClip("blow-off", 0.6f);
        sound->ABSTrigger = MakeClip("abs", 0.1f);
        V::asphaltSoundClip = MakeClip("road in", 2);
        V::asphaltSoundClip2 = MakeClip("road out", 2);
        sound->asphaltSoundClip = V::asphaltSoundClip;
        std::vector<Clip> set;
        for (int i = 0; i < 4; ++i) set.push_back(MakeClip("burble" + std::to_string(i), 0.3f));
        // All four sets hold the same clips, so the count of four checked below does not depend on
        // which set the car uses.
        sound->exhaustBubleClip1 = sound->exhaustBubleClip2 = sound->exhaustBubleClip3 = sound->exhaustBubleClip4 = set;
        sound->hasBurble = true;
        // The clips, `hasBurble` and `HasTurbo` must be filled in before these steps, because the
        // sources checked right after are expected to exist by then.
        Settle(1.5f);
        ASSERT_EQ(sound->exhaustBuble1.size(), 4u);
        ASSERT_EQ(sound->turboSource.get() != nullptr, turbo) << "a turbo car has a blow-off";
    }
    void TearDown() override { V::car = nullptr; }
    // Engine speed as a fraction of the maximum, the n of the volume formulas. With the 7500 set
    // in Make, an `r` of 3750 gives 0.5.
    float n() { return sound->r / dr().maxRPM; }
    // Total starts over all burble sources. Play counts only add up, so a test that wants the
    // burbles of one step takes the difference of two calls.
    int Burbles() const {
        int count = 0;
        for (auto& b : sound->exhaustBuble1) count += b->playCount();
        return count;
    }
};

TEST_F(CarSound, IdleFullThrottleAndLiftOffLayers) {
    Make();
    // Idle: the engine layers play; standing still there is no wind and no road noise.
    EXPECT_TRUE(sound->engineNoThrottleSource->isPlaying());
    EXPECT_TRUE(sound->engineThrottleSource->isPlaying());
    EXPECT_GT(sound->engineNoThrottleSource->volume(), 0.05f);
    EXPECT_LT(sound->windSource->volume(), 0.01f);
    EXPECT_NEAR(sound->engineNoThrottleSource->pitch(), n() + 0.5f, 0.01f) << "pitch n + 0.5";

    // Full throttle: on-throttle layers at 1.2 n, the off-throttle ones silent.
    V::throttleInput = 1;
    // All three conditions matter: the smoothed throttle has to arrive at full, the engine has to
    // be well above idle, and no shift may be under way while the volumes are compared.
    ASSERT_TRUE(RunUntil([&] { return dr().throttle >= 0.999f && dr().rpm > 3000 && !dr().changingGear; }, 10));
    EXPECT_FLOAT_EQ(sound->engineNoThrottleSource->volume(), 0);
    // At 3750 rpm n is 0.5 and the volume 0.6. The cap of 1 takes over from 6250 rpm, where 1.2 n
    // reaches 1.
    EXPECT_NEAR(sound->engineThrottleSource->volume(), std::min(1.2f * n(), 1.f), 0.02f);
    EXPECT_NEAR(sound->engineThrottleSource->minDistance(), n() + 2, 0.01f);
    // On through at least one automatic shift: the click plays.
    const int gear = dr().gear;
    // Waiting for `changingGear` to clear means the shift is complete. More than one shift may
    // have happened by then, hence at least one click rather than exactly one.
    ASSERT_TRUE(RunUntil([&] { return dr().gear > gear && !dr().changingGear; }, 15));
    EXPECT_GE(sound->shiftTriggerSource->oneShotCount(), 1);
    EXPECT_GT(sound->windSource->volume(), 0.05f) << "wind grows with speed";
    // A speed of 20 gives a volume of 0.6; the cap is reached at about 33.3.
    EXPECT_NEAR(sound->asphaltSound2->volume(), std::min(car.speed() * 0.03f, 1.f), 0.01f) << "road noise outside";
    EXPECT_FALSE(sound->asphaltSound->isPlaying()) << "the cabin road noise is for the driver's view";

    // Lift-off in gear: off-throttle layers take over, the on-throttle ones keep a fifth.
    V::throttleInput = 0;
    // The throttle is smoothed and takes a few steps to reach exactly 0. The short run after it
    // lets the volumes follow.
    ASSERT_TRUE(RunUntil([&] { return dr().throttle == 0; }, 2));
    Run(0.1f);
    EXPECT_NEAR(sound->engineNoThrottleSource->volume(), std::min(n(), 1.f), 0.02f);
    // With n at 0.5 the off-throttle layer is at 0.5 and this one at 0.1, the same pair the
    // falling case of the remote car expects.
    EXPECT_NEAR(sound->engineThrottleSource->volume(), 0.2f * n(), 0.02f);
}

TEST_F(CarSound, LiftOffBurblesAtMostThreeTimesInARow) {
    Make("track", false);
    V::throttleInput = 1;
    ASSERT_TRUE(RunUntil([&] { return car.speed() > 20; }, 20));
    int longest = 0;
    // Two lift-offs with full throttle between them. The limit of three is checked in both, while
    // `longest` keeps the best count of either.
    for (int round = 1; round <= 2; ++round) {
        V::throttleInput = 0;
        // Burbles within each unbroken stretch of the lift-off condition.
        int inRun = 0, runSteps = 0;
        for (int i = 0; i < 150; ++i) {
            // Counting around a single step ties each new burble to the condition read right after
            // that step.
            const int before = Burbles();
            Run(kStep);
            // Both rpm bounds are exclusive. A lift-off at 6500 rpm therefore counts nothing until
            // the engine has dropped below 6000, and falling to 3000 ends the stretch and clears
            // the count.
            const bool condition = mobile->throttle == 0 && dr().rpm > 3000 && dr().rpm < 6000;
            if (!condition) {
                inRun = 0;
                runSteps = 0;
                continue;
            }
            inRun += Burbles() - before;
            ++runSteps;
            EXPECT_LE(inRun, 3) << "round " << round << ", step " << i;
            // Short stretches may end before three burbles have sounded, so only those of more
            // than 40 steps are considered. Together with the limit above, the final check then
            // demands exactly three.
            if (runSteps > 40) longest = std::max(longest, inRun);
        }
        V::throttleInput = 1;
        Run(1);
    }
    EXPECT_EQ(longest, 3) << "a long lift-off reaches the three";
}

TEST_F(CarSound, TheBlowOffSoundsOnceAboveSixThousandUntilReArmed) {
    Make();
    dr().autoReverse = false;  // rev in neutral
    V::throttleInput = 1;
    // Revving to 6800 leaves a margin, so that the engine is still above 6000 rpm a tenth of a
    // second after the pedal is released.
    ASSERT_TRUE(RunUntil([&] { return dr().rpm > 6800; }, 5));
    V::throttleInput = 0;
    Run(0.1f);
    ASSERT_GT(dr().rpm, 6000);
    EXPECT_EQ(sound->turboSource->playCount(), 1);
    EXPECT_EQ(Burbles(), 0) << "no burbles above 6000 rpm";
    // Throttle again while still above 6000 rpm, and off: no second blow-off.
    V::throttleInput = 1;
    Run(0.1f);
    V::throttleInput = 0;
    Run(1.5f);
    EXPECT_EQ(sound->turboSource->playCount(), 1) << "not re-armed above 6000 rpm";
    // The throttle below 6000 rpm re-arms it.
    ASSERT_LT(dr().rpm, 6000);
    // The engine is below 6000 rpm here, as just asserted, so this press re-arms the blow-off
    // before the revs climb again. The count then goes from 1 to 2 at the lift-off.
    V::throttleInput = 1;
    ASSERT_TRUE(RunUntil([&] { return dr().rpm > 6800; }, 5));
    V::throttleInput = 0;
    Run(0.5f);
    EXPECT_EQ(sound->turboSource->playCount(), 2);
}

// Full speed, then brakes and handbrake: the loudest skid and whether the rolling
// noise and the road noise played.
struct Braking {
    float loudestSkid = 0;
    bool rolling = false, road = false;
};
Braking BrakeHard(CarSound& t) {
    V::throttleInput = 1;
    // EXPECT rather than ASSERT, because a fatal assertion can only be used in a function
    // returning void.
    EXPECT_TRUE(t.RunUntil([&] { return t.car.speed() > 18; }, 25));
    V::throttleInput = 0;
    V::brakeInput = 1;
    V::handbrakeInput = 1;
    Braking b;
    // The sources are sampled after every step and the results kept as a maximum and as flags, so
    // a squeal that fades or a noise that stops before the end is still recorded.
    for (int i = 0; i < 60; ++i) {
        t.Run(kStep);
        for (auto& s : t.sound->skidSource) b.loudestSkid = std::max(b.loudestSkid, s->volume());
        b.rolling |= t.sound->offRoadSoundSource->isPlaying();
        b.road |= t.sound->asphaltSound2->isPlaying();
    }
    V::brakeInput = V::handbrakeInput = 0;
    return b;
}

TEST_F(CarSound, HardBrakingOnGrassSquealsWithRoadNoise) {
    Make("grass");
    const Braking b = BrakeHard(*this);
    EXPECT_GT(b.loudestSkid, 0.05f);
    EXPECT_FALSE(b.rolling);
    EXPECT_TRUE(b.road);
}

TEST_F(CarSound, OffRoadThereIsNoSkidOnlyTheRollingNoise) {
    Make("offRoad");
    const Braking b = BrakeHard(*this);
    // The maximum starts at 0, so this means that no skid source was above 0 after any of the 60
    // steps.
    EXPECT_FLOAT_EQ(b.loudestSkid, 0);
    EXPECT_TRUE(b.rolling);
    EXPECT_FALSE(b.road);
}

// The car driven at `speed` into a wall 8 m ahead.
void HitWall(CarSound& t, float speed) {
    auto* wall = engine::CreateObject("wall");
    wall->transform().SetPosition({0, 1, t.car.position().z + 8});
    // The wall is 1 m thick around its centre, so its near face is 7.5 m ahead of the car's
    // position.
    wall->AddComponent<engine::BoxCollider>()->SetSize({6, 3, 1});
    t.car.body->SetVelocity({0, 0, speed});
    // Enough for the slow case: at 4 m/s, 7.5 m take just under 1.9 s without any slowing.
    t.Run(3);
}

TEST_F(CarSound, AGentleWallTouchSoundsOnlyTheLightImpact) {
    Make();
    HitWall(*this, 4);
    // The run continues after the first touch, so a count of 1 also shows that the impact is not
    // started again during the remaining time.
    EXPECT_EQ(sound->crashLowSpeedSource->playCount(), 1);
    EXPECT_EQ(sound->crashHiSpeedSource->playCount(), 0);
}

TEST_F(CarSound, AStrongWallHitSoundsTheHardCrash) {
    Make();
    HitWall(*this, 16);
    EXPECT_EQ(sound->crashHiSpeedSource->playCount(), 1);
    EXPECT_GT(sound->crashHiSpeedSource->volume(), 0.7f) << "crashHighVolume 0.75 at full strength";
}

TEST_F(CarSound, TheHornFollowsTheFlashStateAtTheCabinFactor) {
    Make();
    auto* lights = car.object->AddComponent<LightController>();
    sound->lightController = lights;
    // The number selects the clip registered below as horns/HORN7. Both are in place before
    // `HState` asks for the horn.
    sound->currentHorn = 7;
    engine::AudioSystem::Current().AddClip(MakeClip("horns/HORN7", 1));
    sound->engineSoundKoff = 0.1f;
    lights->HState = 3;
    Run(0.1f);
    ASSERT_TRUE(sound->hornSource.get());
    EXPECT_TRUE(sound->hornSource->isPlaying());
    // The volume equals `engineSoundKoff`, set to 0.1 above.
    EXPECT_FLOAT_EQ(sound->hornSource->volume(), 0.1f);
    // State 3 sounded the horn and state 1 silences it. The source itself stays, as it is read
    // again below.
    lights->HState = 1;
    Run(0.1f);
    EXPECT_FALSE(sound->hornSource->isPlaying());
}

TEST_F(CarSound, EngineMuteSkipsAndDropsTheSourcesOfCarsThatAreGone) {
    Make();
    const size_t before = V::allEngineSource.size();
    ASSERT_GE(before, 2u);
    auto* gone = engine::CreateObject("gone")->AddComponent<engine::AudioSource>();
    // The entry is added by hand and its object destroyed, which leaves the list one longer than
    // `before` with a dead entry in it. The step that follows lets the destruction take effect
    // before the mute walks the list.
    V::allEngineSource.push_back(gone);
    engine::Destroy(gone->gameObject());
    Run(kStep);
    PlayerDatas::AllEngineSoundEnabe(false);
    EXPECT_EQ(V::allEngineSource.size(), before) << "the dead entry is pruned";
    EXPECT_TRUE(sound->engineThrottleSource->mute());
    EXPECT_FALSE(sound->engineExhaustSourceOn->mute()) << "exhausts are not engine sources";
    PlayerDatas::AllEngineSoundEnabe(true);
    EXPECT_FALSE(sound->engineNoThrottleSource->mute());
}

TEST_F(CarSound, ARemoteCopySoundsFromTheReceivedRpm) {
    Make();
    auto* network = car.object->AddComponent<MultiPlayerPosControl>();
    sound->mppc = network;
    // From here the sound takes its engine speed from `LerpedRPM` and its throttle state from
    // `multiplayerThrottle`, not from the local drivetrain.
    mobile->onLineCar = true;
    struct Case {
        bool rising;
        // Rising, the on layer is 0.5 * (0.46875 + 0.2) = 0.334 and the off layer 0.5 * 0.53125 =
        // 0.266. Falling, they are 0.2 n and n, as in a local lift-off. The 8000 is a divisor of
        // its own, separate from `maxRPM`.
        float onVolume, offVolume;  // at 3750 rpm of 7500: n = 0.5
    } cases[] = {{true, 0.5f * (3750.f / 8000 + 0.2f), 0.5f * (1 - 3750.f / 8000)}, {false, 0.1f, 0.5f}};
    for (auto c : cases) {
        network->LerpedRPM = 3750;
        network->multiplayerThrottle = c.rising;
        Run(0.1f);
        EXPECT_NEAR(sound->engineThrottleSource->volume(), c.onVolume, 1e-3) << "rising " << c.rising;
        EXPECT_NEAR(sound->engineNoThrottleSource->volume(), c.offVolume, 1e-3) << "rising " << c.rising;
    }
    mobile->onLineCar = false;
}

TEST_F(CarSound, ABrokenEngineRattlesOnceUntilRepaired) {
    Make();
    sound->brokenEngineClip = MakeClip("rattle", 1);
    sound->SetEngineBrokeSound(true);
    // The address is kept to show that a second call reuses the source instead of adding another.
    // It must not be used after the repair below, which drops the source.
    engine::AudioSource* rattle = sound->brokenEngineSound.get();
    sound->SetEngineBrokeSound(true);
    EXPECT_EQ(sound->brokenEngineSound.get(), rattle) << "one rattle";
    Run(0.1f);
    EXPECT_TRUE(rattle->isPlaying());
    EXPECT_FLOAT_EQ(rattle->volume(), 0.2f);
    sound->SetEngineBrokeSound(false);
    Run(kStep);
    EXPECT_FALSE(sound->brokenEngineSound);
}

TEST_F(CarSound, BackfireAtTheLimiterButNotWithTheHandbrakePulled) {
    auto* flame = engine::CreateObject("flame");
    flame->AddComponent<engine::ParticleSystem>()->playOnAwake = false;
    V::shootExhaustParticle = flame;
    Make();
    auto* pipe = engine::CreateObject("exhaust");
    pipe->transform().SetParent(&car.object->transform(), false);
    car.object->GetComponent<CarDatas>()->exhausts = {&pipe->transform()};
    sound->shootTurboClip = {MakeClip("shot1", 0.2f), MakeClip("shot2", 0.2f)};
    sound->hasTurboShot = true;
    // Called by hand because the pipe and the shot clips are filled in after Make has already run
    // the car. One pipe gives one particle entry, and two clips give two sources.
    sound->CreatExhaustShotParticles();
    ASSERT_EQ(sound->shootTurbo.size(), 2u);
    ASSERT_EQ(sound->exhaustsShotParticles.size(), 1u);
    // Summed over both sources, so it does not matter which clip a shot uses.
    auto shots = [&] {
        int n = 0;
        for (auto& src : sound->shootTurbo) n += src->playCount();
        return n;
    };
    dr().autoReverse = false;  // in neutral against the limiter
    V::throttleInput = 1;
    V::handbrakeInput = 1;
    Run(4);
    EXPECT_EQ(shots(), 0) << "the handbrake fully pulled holds every shot";
    // Only the handbrake changes between the two runs. The throttle stays down, so the shots of
    // the second run come from its release.
    V::handbrakeInput = 0;
    Run(4);
    EXPECT_GT(shots(), 0);
    V::throttleInput = 0;
    // The flame belongs to this test's scene, so the global must not keep pointing to it.
    V::shootExhaustParticle = nullptr;
}

// A plain TEST, as the lookup needs neither an engine nor a car. The table covers each of the four
// sets, and number 0 also gets one.
TEST(CarSoundSets, BurbleSetOfACarNumber) {
    struct Case {
        int car, type;
    } cases[] = {{61, 3}, {103, 2}, {2, 1}, {6, 4}, {0, 2}, {89, 4}, {129, 1}};
    for (auto c : cases) EXPECT_EQ(PlayerDatas::ExhaustBurbleType(c.car), c.type) << c.car;
}

} // namespace
} // namespace drivingtest
