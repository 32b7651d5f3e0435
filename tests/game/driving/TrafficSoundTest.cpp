// The traffic car's reduced sound: one engine of the traffic set picked at start,
// the quieter engine (cabin factor 0.7) with a fifth of the on-throttle layer at
// idle, no skid sound, the outside road noise by speed, and the shared contact rules.
#include <gtest/gtest.h>

#include <set>

#include "../core/GameFixture.h"
#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/SceneObject.h"
#include "engine/physics/Rigidbody.h"
#include "game/core/PlayerDatas.h"
#include "game/core/V.h"
#include "game/driving/Drivetrain.h"
#include "game/driving/SoundTrafficCar.h"

namespace {

// Steps are 0.02 s. Enter a scene before calling Spawn, as both tests do.
struct TrafficSound : testgame::GameFixture {
    TrafficSound() : GameFixture(0.02f) {}
    // The scene's road clips, as its static data gives them.
    SoundTrafficCar* Spawn(const engine::Vec3& at = {0, 0.5f, 0}) {
        // The clips are statics that outlive one spawn, so they are made only when absent, and
        // before the car is loaded.
        if (!V::asphaltSoundClip) V::asphaltSoundClip = std::make_shared<engine::AudioClip>("road in", 2.f);
        if (!V::asphaltSoundClip2) V::asphaltSoundClip2 = std::make_shared<engine::AudioClip>("road out", 2.f);
        engine::SceneObject* car = PlayerDatas::LoadTrafficCar(1, at);
        // ASSERT_NE needs a void function, so a failed load is recorded here and null goes back
        // for the caller to stop on.
        EXPECT_NE(car, nullptr);
        return car ? car->GetComponent<SoundTrafficCar>() : nullptr;
    }
};

} // namespace

TEST(TrafficCarSound, PicksOneTrafficEngineAndMakesNoSkidOrPlayerCarSources) {
    TrafficSound game;
    ASSERT_NE(game.Enter(testgame::kLevelScene), nullptr);
    std::set<std::string> picked;
    // Twelve cars stand 10 m apart, from x = 0 to 110, and the set keeps each different engine
    // name once.
    for (int i = 0; i < 12; ++i) {
        SoundTrafficCar* sound = game.Spawn({float(i) * 10, 0.5f, 0});
        ASSERT_NE(sound, nullptr);
        game.eng->Step(1);
        ASSERT_TRUE(sound->engineThrottle);
        picked.insert(sound->engineThrottle->name());
        EXPECT_FLOAT_EQ(sound->engineSoundKoff, 0.7f);
        EXPECT_FALSE(sound->engineNoThrottleSource) << "no off-throttle clip, and none is borrowed";
        ASSERT_TRUE(sound->engineThrottleSource);
        EXPECT_EQ(sound->engineThrottleSource->gameObject().transform().parent(), &sound->SoundParent->transform());
        EXPECT_EQ(sound->skidSource.size(), 4u);
        // The four slots exist but hold no source.
        for (auto& s : sound->skidSource) EXPECT_FALSE(s);
        EXPECT_LE(sound->gameObject().GetComponentsInChildren<engine::AudioSource>().size(), 8u);
        bool listed = false;
        for (auto& s : V::allEngineSource) listed = listed || s == sound->engineThrottleSource;
        EXPECT_TRUE(listed) << "muted with the others during voice chat";
    }
    EXPECT_GE(picked.size(), 2u) << "the engine differs from car to car";
    // Searching backwards from position 0 can only match at the very start, so this is a prefix
    // test.
    for (const auto& name : picked) EXPECT_EQ(name.rfind("traffic/engine", 0), 0u) << name;
}

TEST(TrafficCarSound, IdleEngineIsAFifthOfTheRpmRatioTimesSevenTenthsAndRoadNoiseFollowsSpeed) {
    TrafficSound game;
    ASSERT_NE(game.Enter(testgame::kLevelScene), nullptr);
    SoundTrafficCar* sound = game.Spawn();
    ASSERT_NE(sound, nullptr);
    // A second of running lets the car start and its engine turn before the throttle is closed.
    game.eng->RunFor(1.f);
    Drivetrain& dr = *sound->drivetrain;
    dr.throttle = 0;
    game.eng->Step(1);
    // The expected volume uses the rpm after the step, capped at 8000. A ratio of 0.25, for
    // example, would give 0.25 x 0.2 x 0.7 = 0.035.
    const float n = std::min(dr.rpm, 8000.f) / dr.maxRPM;
    // With a ratio of 0 the expected volume would be 0, and a silent source would pass.
    ASSERT_GT(n, 0.f);
    EXPECT_NEAR(sound->engineThrottleSource->volume(), n * 0.2f * 0.7f, 0.02f);
    ASSERT_TRUE(sound->asphaltSound2 && sound->asphaltSound);
    EXPECT_FALSE(sound->asphaltSound->isPlaying()) << "a traffic car has only the outside road noise";
    EXPECT_TRUE(sound->asphaltSound2->isPlaying());
    // 10 m/s: 10 x 0.05 x 0.7.
    auto* body = sound->gameObject().GetComponent<engine::Rigidbody>();
    body->SetVelocity({0, 0, 10});
    // Called directly, so no physics step can alter the 10 m/s before the volume is worked out.
    sound->FixedUpdate();
    EXPECT_NEAR(sound->asphaltSound2->volume(), 0.35f, 0.01f);
}
