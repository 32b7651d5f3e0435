// Each part's atmosphere, the day and night skies with the headlights, the turning
// sky, street lamps, ambient sound by lane index, and the finish markers.
#include <gtest/gtest.h>

#include "WorldFixture.h"
#include "engine/audio/AudioSource.h"
#include "engine/kits/CrowdConcert.h"
#include "engine/physics/Rigidbody.h"
#include "engine/render/Camera.h"
#include "engine/render/Skybox.h"
#include "engine/render/RenderSettings.h"
#include "game/driving/LightController.h"

using worldtest::FreeDrive;

namespace {

// A game in environment 1 that is already driving when the constructor returns. The 80 steps make
// 1.6 s at 0.02 s each, which is past that environment's hand-over at about 1.1 s.
struct Driving : FreeDrive {
    Driving() : FreeDrive(1) {
        Start();
        eng->Step(80);
    }
    SceneControl& sc() { return *V::sceneControl; }
    // Turns seconds into whole steps of 0.02 s, so 2 s are 100 steps; a part of a step is cut off.
    void Seconds(float s) { eng->Step(int(s / 0.02f)); }
};

// Builds a settings record in which only density, ambient light and night mode differ between
// tests. The fog distances stay at 100 and 400, which lets a test recognise an applied record by
// its end distance. Callers keep the result in a named variable because SetScenePart takes its
// address.
SceneControl::ScenePartSettings Record(float density, engine::Color ambient, bool night = false) {
    SceneControl::ScenePartSettings r;
    r.density = density;
    r.EndDistance = 400;
    r.StartDistance = 100;
    r.fogColor = {0.3f, 0.4f, 0.5f, 1};
    r.ambientLigtColor = ambient;
    r.directionLightColor = {0.9f, 0.8f, 0.7f, 1};
    r.directionLightIntensity = 1.4f;
    r.nightMode = night;
    return r;
}

} // namespace

TEST(Atmosphere, RecordsFadeInOnceKeepOnBlackAndFadeTheFogOut) {
    Driving game;
    auto foggy = Record(0.01f, {0.2f, 0.3f, 0.4f, 1});
    game.sc().SetScenePart(&foggy);
    // Long enough for the fade to come within the tolerances below; the values are not expected at
    // once.
    game.Seconds(20);
    const engine::Color amb = engine::RenderSettings::ambientLight();
    EXPECT_NEAR(amb.r, 0.2f, 0.01f);
    EXPECT_NEAR(amb.b, 0.4f, 0.01f);
    EXPECT_NEAR(engine::RenderSettings::fogDensity(), 0.01f, 0.001f);
    EXPECT_NEAR(engine::RenderSettings::fogColor().g, 0.4f, 0.01f);
    EXPECT_TRUE(engine::RenderSettings::fog());
    // The same record again changes nothing (the fog end set by hand stays).
    engine::RenderSettings::SetFogEndDistance(123);
    // 123 differs from the record's own 400, so applying the record a second time would show up
    // here as 400.
    game.sc().SetScenePart(&foggy);
    EXPECT_FLOAT_EQ(engine::RenderSettings::fogEndDistance(), 123);
    // Opaque black keeps the ambient light; density 0 fades the fog out, then switches it off.
    auto clear = Record(0, {0, 0, 0, 1});
    game.sc().SetScenePart(&clear);
    // The distance jumps to the new record's 400 before a single step has run, whereas the density
    // needs time. Fog therefore has to stay on for now, or it would vanish at once instead of
    // thinning out.
    EXPECT_FLOAT_EQ(engine::RenderSettings::fogEndDistance(), 400);
    EXPECT_TRUE(engine::RenderSettings::fog()) << "on while it fades";
    game.Seconds(20);
    // Still the red of the first record, since the black one must not darken the scene.
    EXPECT_NEAR(engine::RenderSettings::ambientLight().r, 0.2f, 0.01f);
    EXPECT_FALSE(engine::RenderSettings::fog());
    EXPECT_LT(engine::RenderSettings::fogDensity(), 0.001f);
}

TEST(Atmosphere, NightAndDayRecordsSwitchSkyAndHeadlightsButNotAPassengersLights) {
    // Each round builds a fresh game, so the passenger round does not inherit sky or lights from
    // the driver round.
    for (bool passenger : {false, true}) {
        SCOPED_TRACE(passenger ? "passenger" : "driver");
        Driving game;
        auto* lights = V::car->GetComponent<LightController>();
        ASSERT_NE(lights, nullptr);
        // The starting angle serves as the reference twice: it must be unchanged before the first
        // record and changed after the day record.
        const float rotation = game.sc().rotation;
        game.Seconds(2);
        EXPECT_FLOAT_EQ(game.sc().rotation, rotation) << "no turning before the first day record";
        auto day = Record(0.002f, {0.5f, 0.5f, 0.5f, 1});
        game.sc().SetScenePart(&day);
        game.Seconds(2);
        EXPECT_NE(game.sc().rotation, rotation) << "the sunny sky turns";
        auto night = Record(0.004f, {0.05f, 0.05f, 0.1f, 1}, true);
        game.sc().SetScenePart(&night);
        EXPECT_TRUE(V::isNight);
        EXPECT_TRUE(lights->lightState) << "near lights at night";
        // The sky swap is not checked right after the call: six seconds leave room for the change
        // to finish, and only then is the rotation sampled for the standstill check.
        game.Seconds(6);
        EXPECT_EQ(game.sc().currentSkybox, game.sc().nightSkybox);
        const float nightRotation = game.sc().rotation;
        game.Seconds(2);
        EXPECT_FLOAT_EQ(game.sc().rotation, nightRotation) << "the night sky stands still";
        // The flag is set only after the night record, so the headlights are on in both rounds.
        // The day record then turns them off for the driver, while a passenger's lights keep their
        // state; that is why the expected lightState equals the passenger flag.
        V::isPassenger = passenger;
        auto day2 = Record(0.002f, {0.6f, 0.6f, 0.6f, 1});
        game.sc().SetScenePart(&day2);
        EXPECT_EQ(lights->lightState, passenger) << "by day the driver's headlights go off";
        game.Seconds(6);
        EXPECT_EQ(game.sc().currentSkybox, game.sc().SunnySkybox);
        // The flag lives in V and not in this game object, so it is put back before the next
        // round.
        V::isPassenger = false;
    }
}

// In free drive the far-view camera draws the sky behind the main camera, which only
// clears depth; the sky changes reach the far-view camera's sky.
TEST(Atmosphere, TheFarViewCameraDrawsTheSky) {
    Driving game;
    auto* fdc = V::freeDriveControl.get();
    ASSERT_TRUE(fdc && fdc->secondFarViewCam);
    engine::Camera& far = *fdc->secondFarViewCam;
    EXPECT_TRUE(far.enabled());
    auto* sky = far.GetComponent<engine::Skybox>();
    ASSERT_NE(sky, nullptr);
    EXPECT_TRUE(sky->enabled());
    // SceneControl must hold this very component, because it changes the sky through its own
    // skybox reference. With another one, the visible sky would stay as it was.
    EXPECT_EQ(game.sc().skybox.get(), sky);
    ASSERT_TRUE(game.sc().mainCamera);
    // Clearing only depth keeps the colours that the far-view camera has already drawn; a full
    // clear would wipe the sky.
    EXPECT_EQ(game.sc().mainCamera->clearFlags, engine::CameraClearFlags::Depth);
    EXPECT_LT(far.depth, game.sc().mainCamera->depth) << "drawn first";
    auto night = Record(0.004f, {0.05f, 0.05f, 0.1f, 1}, true);
    game.sc().SetScenePart(&night);
    game.Seconds(6);
    EXPECT_EQ(sky->material, game.sc().nightSkybox);
}

// At the hand-over the concert crowd stands at the environment's place: six rows on a
// phone with more than 2500 MB, none on a small phone below high quality.
TEST(Atmosphere, TheConcertCrowdIsFilledAtTheHandOverByTheDevice) {
    // The crowd stands in rows of eight: 4096 MB gives 6 rows or 48 people, 2000 MB gives 3 rows
    // or 24, and 1000 MB at quality 1 gives nobody.
    struct Case {
        int memoryMB;
        bool filled;
        size_t people;
    } cases[] = {{4096, true, 6 * 8}, {2000, true, 3 * 8}, {1000, false, 0}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.memoryMB);
        FreeDrive game(1);
        // Memory and quality must be set before Start, since the hand-over reads them when it
        // fills the crowd.
        game.eng->device().systemMemoryMB = c.memoryMB;
        V::quality = 1;
        ASSERT_NE(game.Start(), nullptr);
        game.eng->Step(120);
        SceneControl& sc = *V::sceneControl;
        ASSERT_TRUE(sc.fans);
        auto* crowd = sc.fans->GetComponent<engine::CrowdConcert>();
        ASSERT_NE(crowd, nullptr);
        EXPECT_EQ(sc.fans->activeSelf(), c.filled);
        // An unfilled crowd may have no parent object, which counts as zero people.
        const size_t people = crowd->par ? size_t(crowd->par->transform().childCount()) : 0;
        EXPECT_EQ(people, c.people);
        if (c.filled) {
            // Index 1 matches the environment chosen above.
            EXPECT_LT(glm::length(sc.fans->transform().position() - sc.FanPos[1]), 0.01f);
        }
    }
}

TEST(Atmosphere, AmbientSourceFollowsTheLaneIndexFirstRuleFirst) {
    Driving game;
    SceneControl& sc = game.sc();
    // The rows sit at the edges of the ranges: 829 is still night sound and 830 has no rule, 900
    // is city and 901 forest. At index 100 the desert wins over a near island, but a near mountain
    // wins over the desert. Row order matters, because a null row expects the source left playing
    // by the row before it.
    struct Case {
        int index;
        bool mountain, island;
        engine::AudioSource* playing;  // null: whatever played before
    } cases[] = {
        {100, false, false, sc.desertAudio.get()}, {100, false, true, sc.desertAudio.get()},
        {1, false, false, sc.desertAudio.get()},   {223, false, false, sc.desertAudio.get()},
        {100, true, false, sc.forest.get()},       {901, false, false, sc.forest.get()},
        {1099, false, false, sc.forest.get()},     {600, false, true, sc.forest.get()},
        {839, false, false, sc.City.get()},        {900, false, false, sc.City.get()},
        {231, false, false, sc.nightAmbientSound.get()}, {829, false, false, sc.nightAmbientSound.get()},
        {830, false, false, nullptr},              {1150, false, false, nullptr},
    };
    engine::AudioSource* sources[] = {sc.desertAudio.get(), sc.nightAmbientSound.get(), sc.City.get(), sc.forest.get()};
    engine::AudioSource* before = nullptr;
    for (auto c : cases) {
        V::CurrentIndexArrayPositionCar = c.index;
        V::CloserMountain = c.mountain;
        V::nearIsland = c.island;
        sc.PlayAudio();
        engine::AudioSource* expected = c.playing ? c.playing : before;
        // Comparing all four sources with the expected one also proves that the previous source
        // has stopped. For 830 and 1150 the expected source is still the night sound from 829.
        for (auto* s : sources) EXPECT_EQ(s->isPlaying(), s == expected) << c.index << " " << s->gameObject().name();
        before = expected;
    }
    // Both flags are shared through V, so they are cleared for later tests.
    V::CloserMountain = V::nearIsland = false;
}

TEST(Atmosphere, StreetLampsNearTheCameraLightAtHighQualityOnly) {
    Driving game;
    SceneControl& sc = game.sc();
    ASSERT_GE(sc.spotLights.size(), 10u);
    auto& first = sc.spotLights.front();
    auto& last = sc.spotLights.back();
    V::quality = 2;
    // The car stops beside the first lamp; the camera comes after it.
    V::car->GetComponent<engine::Rigidbody>()->SetKinematic(true);
    // The offset puts the car about 13 m from the lamp, the root of 6 squared plus 12 squared,
    // well inside the 60 m limit. The body is kinematic so that it does not fall or roll away
    // while the camera catches up.
    V::car->transform().SetPosition(first->transform().position() + engine::Vec3(0, -6, 12));
    game.Seconds(3);
    // The distance is taken from SceneControl's own transform, not from the car. The limit is
    // strict: a lamp at exactly 60 m is expected to be dark.
    for (auto& lamp : sc.spotLights) {
        const float d = glm::length(lamp->transform().position() - sc.transform().position());
        EXPECT_EQ(lamp->activeSelf(), d < 60.f) << lamp->name() << " at " << d << " m";
    }
    EXPECT_TRUE(first->activeSelf());
    // Guards against a loop that passes merely because every lamp happened to be near.
    EXPECT_FALSE(last->activeSelf());
    V::quality = 0;
}

TEST(Atmosphere, FinishMarkersShowOneEnvironmentsAndFlamesStayForOtherDistances) {
    Driving game;
    SceneControl& sc = game.sc();
    // The first argument picks the environment's marker and the second the race distance, where 0
    // stands for the 400 m set.
    sc.EnableDisableFinishItems(2, 0);
    EXPECT_TRUE(sc.finish400m[2]->activeSelf());
    for (size_t k = 0; k < sc.finish400m.size(); ++k) {
        if (k == 2) continue;
        EXPECT_FALSE(sc.finish400m[k]->activeSelf()) << k;
    }
    // The left flame is moved to the marker's child named L, so each 400 m marker needs that
    // child.
    EXPECT_LT(glm::length(sc.flameLeft->transform().position() - sc.finish400m[2]->transform().Find("L")->position()), 0.01f);
    EXPECT_TRUE(sc.finishHalfRound->activeSelf());
    const engine::Vec3 flame = sc.flameLeft->transform().position();
    // Distance 2 uses neither marker set, so both go dark. The flame is compared exactly, because
    // it must not be moved at all.
    sc.EnableDisableFinishItems(1, 2);
    for (auto& m : sc.finish400m) EXPECT_FALSE(m->activeSelf());
    for (auto& m : sc.finish1600m) EXPECT_FALSE(m->activeSelf());
    EXPECT_EQ(sc.flameLeft->transform().position(), flame);
}
