// The alarm of a hit car: started only above 3 m/s and once at a time, the lamps
// ramping by "_Intensity" and set back when the alarm ends.
#include <gtest/gtest.h>

#include "TestEngine.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/Engine.h"
#include "engine/core/SceneObject.h"
#include "engine/render/Material.h"
#include "engine/render/MeshRenderer.h"
#include "game/world/TrafficBody.h"

TEST(TrafficBody, AlarmStartsAboveThreeMetresPerSecondAndEndsAfterItsTime) {
    testsupport::TestEngine eng{0.02f};
    auto* car = eng->CreateObject("parked");
    auto* renderer = car->AddComponent<engine::MeshRenderer>();
    auto lamp = std::make_shared<engine::Material>();
    renderer->SetSharedMaterials({lamp});
    auto* alarm = car->AddComponent<TrafficBody>();
    eng->Step(1);

    alarm->OnHit(3.f);
    EXPECT_FALSE(alarm->AlarmStarted) << "exactly 3 m/s is not a hit";
    alarm->OnHit(3.5f);
    ASSERT_TRUE(alarm->AlarmStarted);
    EXPECT_TRUE(car->GetComponent<engine::AudioSource>());
    // 0.1 s later (every 0.1 s: 0.02 s x 8 per call), the lamp is at the timer's value.
    eng->Step(6);
    EXPECT_GT(lamp->GetFloat("_Intensity"), 0.f);
    EXPECT_LT(lamp->GetFloat("_Intensity"), 1.1f);
    alarm->OnHit(10.f);  // a second hit while it rings changes nothing
    EXPECT_EQ(car->GetComponents<engine::AudioSource>().size(), 1u);
    // 5.541 + 0.25 s after the hit it is over.
    eng->Step(int((5.541f + 0.25f) / 0.02f) + 2);
    EXPECT_FALSE(alarm->AlarmStarted);
    EXPECT_FLOAT_EQ(lamp->GetFloat("_Intensity"), 1.f);
    eng->Step(1);
    EXPECT_FALSE(car->GetComponent<engine::AudioSource>()) << "the alarm's source goes";
}
