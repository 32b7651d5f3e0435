// The drag-race start lights, the finish banner, the parking-bay lamps and the
// small world props.
#include <gtest/gtest.h>

#include "TestEngine.h"
#include "engine/core/Engine.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/math/Mathf.h"
#include "engine/math/Random.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/Collision.h"
#include "engine/physics/MeshCollider.h"
#include "engine/physics/Rigidbody.h"
#include "engine/render/Light.h"
#include "engine/render/Material.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/Shader.h"
#include "game/core/V.h"
#include "game/driving/Drivetrain.h"
#include "game/driving/MobileCarController.h"
#include "game/levels/LevelScript.h"
#include "game/world/EnableRigidBody.h"
#include "game/world/ParkingFreeSpaceSensor.h"
#include "game/world/ShakeFinishGate.h"
#include "game/world/TreeControll.h"
#include "game/world/arrowOffsetMove.h"
#include "game/world/superMarketBuilding.h"
#include "game/world/waterAnimation.h"

namespace {

// Small world props are built by hand in a bare TestEngine with 0.02 s frames, driven by stepping
// the clock or calling their handlers directly, and judged by their colours, flags and angles.
// Dormant puts a component on an object that stays inactive, for tests that need its fields or
// address but not a running object. Several props reach other objects through the shared state in
// V, so a test that sets pointers there clears them before its engine goes away.
template <class T> T* Dormant(const char* name) {
    auto* o = engine::CreateObject(name);
    o->SetActive(false);
    return o->AddComponent<T>();
}

const engine::Color kWhite{1, 1, 1, 1}, kGrey{0.5f, 0.5f, 0.5f, 1}, kGreen{0, 1, 0, 1}, kRed{1, 0, 0, 1};

struct Tree {
    testsupport::TestEngine eng{0.02f};
    TreeControll* tree = nullptr;
    int intensity = engine::Shader::PropertyToID("_Intensity");
    Tree() {
        auto* o = engine::CreateObject("Start Lights");
        // The object stays inactive until its kLamps materials are in the list, so the lamps exist
        // when the component wakes and runs its first frame.
        o->SetActive(false);
        tree = o->AddComponent<TreeControll>();
        for (int k = 0; k < TreeControll::kLamps; ++k) tree->materials.push_back(std::make_shared<engine::Material>());
        o->SetActive(true);
        eng->Step(1);
    }
    // "w" white and dark, "o" grey and dark, "Y" yellow and lit, "G" green and lit, per lamp.
    std::string Lamps() const {
        std::string out;
        for (auto& m : tree->materials) {
            const bool lit = m->GetFloat(intensity) == 1;
            const engine::Color c = m->color();
            // The letter comes from the colour: what is neither white, grey nor green falls
            // through to Y. A Y or G whose _Intensity is not exactly 1 then becomes a question
            // mark, which matches no expected string, so a coloured but dark lamp fails the
            // comparison.
            out += c == kWhite ? 'w' : c == kGrey ? 'o' : c == kGreen ? 'G' : 'Y';
            if (!lit && (out.back() == 'Y' || out.back() == 'G')) out.back() = '?';
        }
        return out;
    }
};

} // namespace

TEST(WorldObjects, StartLightsCountDownOnTheClockAndStartTheRaceOnce) {
    Tree t;
    EXPECT_EQ(V::treeControll.get(), t.tree);
    EXPECT_EQ(t.Lamps(), "wwwwwwww") << "reset: white, not grey";
    auto* level = Dormant<LevelScript>("level");
    V::levelScript = level;
    V::RaceStarted = false;
    // The four staging lamps were lit as the cars came to their lines.
    for (int k = 0; k < 4; ++k) t.tree->LightOnOff(k, 1);
    t.tree->OnBothCarOnStartLine();
    // Times count from the call above and lie 0.1 s off the whole seconds, so a frame of rounding
    // cannot change the result. After 1 s the fifth lamp lights, each further second moves the
    // yellow on by one and greys the lamp before it, and at 4 s the last turns green while the
    // other seven, staging lamps included, are grey.
    struct Step { float at; const char* lamps; } steps[] = {
        {0.9f, "YYYYwwww"}, {1.1f, "YYYYYwww"}, {2.1f, "YYYYoYww"}, {3.1f, "YYYYooYw"}, {4.1f, "ooooooo" "G"},
    };
    float now = 0;
    for (const Step& s : steps) {
        // RunFor takes a duration, so the table's times become gaps: 0.9 s first, then 0.2 s, then
        // 1 s each.
        t.eng->RunFor(s.at - now);
        now = s.at;
        EXPECT_EQ(t.Lamps(), s.lamps) << "at " << s.at << " s";
        if (s.at == 2.1f) {
            t.tree->OnBothCarOnStartLine();  // a second call during the countdown
        }
        EXPECT_EQ(V::RaceStarted, s.at > 4) << "at " << s.at << " s";
    }
    // The flag is cleared by hand so that a second start would show. A countdown begun by the call
    // at 2.1 s would set it again near 6.1 s, and this run lasts from 4.1 s to 8.1 s.
    V::RaceStarted = false;
    t.eng->RunFor(4.f);
    EXPECT_FALSE(V::RaceStarted) << "the second call started no second countdown";

    t.tree->OnBothCarOnStartLine();
    t.eng->RunFor(2.5f);
    // The reset comes 2.5 s into a new countdown, and the 3 s after it pass the 4 s mark at which
    // the green lamp would have come on.
    t.tree->ResetLights();
    t.eng->RunFor(3.f);
    EXPECT_EQ(t.Lamps(), "wwwwwwww") << "a reset cancels the countdown";
    EXPECT_FALSE(V::RaceStarted);
    V::levelScript = nullptr;
}

TEST(WorldObjects, StagingLampsFollowTheCarsAtTheLine) {
    Tree t;
    auto* line = engine::CreateObject("line");
    t.tree->startLine = line;
    auto* rival = engine::CreateObject("rival");
    auto* mine = Dormant<MobileCarController>("player");
    V::isLevelScene = true;
    V::RacingCarLevel = rival;
    V::FirstCarLevel = &mine->gameObject();
    // The line stands at the origin, so x is the distance to it: 8.5 is outside the 8 m range and
    // 7.5 inside. The player waits at -7.5, which shows that the side of the line does not matter.
    rival->transform().SetPosition({8.5f, 0, 0});
    mine->transform().SetPosition({-7.5f, 0, 0});
    mine->state = 0;
    t.eng->Step(1);
    EXPECT_EQ(t.Lamps(), "wwwwwwww") << "rival beyond 8 m; player near but not in drag mode";
    rival->transform().SetPosition({7.5f, 0, 0});
    // The player has not moved since the last check, so its lamp lighting now shows that the state
    // alone held it back.
    mine->state = 2;
    t.eng->Step(1);
    EXPECT_EQ(t.Lamps(), "YYwwwwww");
    // Both ready flags rise in the same frame, so this step proves lamps 2 and 3 as a pair, not
    // which flag lights which lamp.
    mine->ready = true;
    V::isReadyMultRaceCar2 = true;
    t.eng->Step(1);
    EXPECT_EQ(t.Lamps(), "YYYYwwww");
    rival->transform().SetPosition({50, 0, 0});
    t.eng->Step(1);
    EXPECT_EQ(t.Lamps(), "YYYYwwww") << "lamps are only switched on here";
    V::isLevelScene = false;
    V::isReadyMultRaceCar2 = false;
    V::RacingCarLevel = V::FirstCarLevel = nullptr;
}

TEST(WorldObjects, BannerSwingsFasterForAPassingCarForTwoSeconds) {
    testsupport::TestEngine eng(0.02f);
    auto* banner = engine::CreateObject("Finish Banner")->AddComponent<ShakeFinishGate>();
    eng->Step(1);
    EXPECT_FLOAT_EQ(banner->speedShake, 2);
    // The shake is the car's speed divided by 6 and held between 1 and 14: 30 gives 5 and 84 gives
    // 14, while 3 would give 0.5 and is raised to 1, and 120 would give 20 and is cut to 14.
    struct Case { float carSpeed, shake; } cases[] = {{6, 1}, {3, 1}, {30, 5}, {84, 14}, {120, 14}};
    for (const Case& c : cases) {
        banner->SetHighSpeed(c.carSpeed);
        EXPECT_FLOAT_EQ(banner->speedShake, c.shake) << c.carSpeed << " m/s";
    }
    // No frame ran between the calls above, so the two seconds are measured from the same moment
    // for the last car: 14 still holds at 1.9 s, and at 2.1 s the resting value 2 is back.
    eng->RunFor(1.9f);
    EXPECT_FLOAT_EQ(banner->speedShake, 14);
    eng->RunFor(0.2f);
    EXPECT_FLOAT_EQ(banner->speedShake, 2);

    // Swinging from just below 0 degrees (read back as 359.95) toward a 0 target: it is
    // reached, so a new target is drawn, and the banner keeps swinging within 0..6.
    banner->transform().SetEulerAngles({-0.05f, 0, 0});
    banner->eulerTarget = {0, 0, 0};
    eng->random().Seed(5);  // its first draw is not 0
    eng->Step(1);
    EXPECT_NE(banner->eulerTarget.x, 0) << "0.05 degrees from a 0 target counts as reached";
    float lowest = 360, highest = -360, fastest = 0;
    // DeltaAngle from 0 gives a signed angle, so 359.95 reads as -0.05 and a swing through zero
    // does not look like a jump of 360 degrees.
    float prev = engine::mathf::DeltaAngle(0.f, banner->transform().eulerAngles().x);
    // These 1500 frames are 30 s, which at 2 degrees a second is time for many swings inside a
    // range of 6 degrees.
    for (int f = 0; f < 1500; ++f) {
        eng->Step(1);
        const float x = engine::mathf::DeltaAngle(0.f, banner->transform().eulerAngles().x);
        lowest = std::min(lowest, x);
        highest = std::max(highest, x);
        fastest = std::max(fastest, std::abs(x - prev));
        prev = x;
    }
    EXPECT_GT(highest - lowest, 2.f) << "it never stalls";
    // The lower bound leaves room for the start at -0.05 degrees. The limit on a single frame is 2
    // * 0.02 = 0.04 degrees plus a little rounding.
    EXPECT_GE(lowest, -0.06f);
    EXPECT_LE(highest, 6.01f);
    EXPECT_LE(fastest, 2 * 0.02f + 1e-3f) << "at most speedShake degrees per second";
}

TEST(WorldObjects, BayLampCountsTheCollidersInItsTriggerAndTestsItsRightAxis) {
    testsupport::TestEngine eng(0.02f);
    // Builds a lamp at the origin with a wall on its right. The wall is 0.2 m thick, so its near
    // face is 0.1 m closer than its centre: 1.4 m for the near case, 2.9 m for the far one. The
    // lamp gets two frames to look before the wall is removed, so that the next lamp, built in the
    // same place, does not meet it.
    auto bay = [&](float wallAt) {
        auto* wall = engine::CreateObject("wall");
        wall->transform().SetPosition({wallAt, 0, 0});
        wall->AddComponent<engine::BoxCollider>()->SetSize({0.2f, 2, 2});
        auto* o = engine::CreateObject("bay lamp");
        o->AddComponent<engine::MeshRenderer>();
        auto* sensor = o->AddComponent<ParkingFreeSpaceSensor>();
        eng->Step(2);
        engine::Destroy(wall);
        eng->Step(1);
        return sensor;
    };
    auto* near = bay(1.5f);
    auto* far = bay(3.0f);
    EXPECT_TRUE(near->Red()) << "something 1.4 m along its right axis";
    EXPECT_FALSE(far->Red());
    EXPECT_EQ(near->m->color(), kRed);
    EXPECT_EQ(far->m->color(), kGreen);
    EXPECT_NE(near->m, far->m) << "each lamp has its own material";
    ASSERT_EQ(V::FreeSpaceSensors.size(), 2u);

    // A car of two colliders rolls in; the lamp turns green only when both have left.
    auto* car = engine::CreateObject("car");
    auto* front = engine::CreateObject("front");
    auto* rear = engine::CreateObject("rear");
    for (auto* part : {front, rear}) {
        part->transform().SetParent(&car->transform(), false);
        part->AddComponent<engine::BoxCollider>();
    }
    auto* zone = engine::CreateObject("zone")->AddComponent<engine::BoxCollider>();
    zone->SetTrigger(true);
    auto* f = front->GetComponent<engine::BoxCollider>();
    auto* r = rear->GetComponent<engine::BoxCollider>();
    far->OnTriggerEnter(*zone);
    EXPECT_FALSE(far->Red()) << "a trigger is not a car";
    // The number of colliders inside goes 1, 2, 1, 0. A plain inside flag would turn the lamp
    // green at the first exit, with half the car still in the bay.
    far->OnTriggerEnter(*f);
    far->OnTriggerEnter(*r);
    EXPECT_TRUE(far->Red());
    far->OnTriggerExit(*f);
    EXPECT_TRUE(far->Red()) << "the rear is still in the bay";
    far->OnTriggerExit(*r);
    EXPECT_FALSE(far->Red());
    // Looking along the right axis again must agree with the empty count, since both walls are
    // gone by now.
    far->CheckForSensor();
    EXPECT_FALSE(far->Red());
    V::FreeSpaceSensors.clear();
}

TEST(WorldObjects, PropBreaksLooseOnlyWhenThePlayersCarHitsItFast) {
    // The limit itself does not break the prop: 10 holds and 10.5 breaks it. The third case is far
    // above the limit, but that car is not the one in V::car.
    struct Case { float velo; bool playersCar; bool breaks; } cases[] = {
        {10, true, false}, {10.5f, true, true}, {30, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.velo << (c.playersCar ? " player" : " other"));
        testsupport::TestEngine eng(0.02f);
        auto* car = engine::CreateObject("car");
        auto* body = car->AddComponent<engine::Rigidbody>();
        body->SetKinematic(true);
        auto* dt = car->AddComponent<Drivetrain>();
        // The drivetrain is disabled so that its own update does not replace the speed set here.
        dt->SetEnabled(false);
        dt->velo = c.velo;
        if (c.playersCar) V::car = car;
        auto* prop = engine::CreateObject("lamp post");
        auto* mesh = prop->AddComponent<engine::MeshCollider>();
        // Four points and four triangles form a closed tetrahedron, a simple solid with volume
        // that can also serve as a convex shape.
        mesh->SetMesh(std::vector<engine::Vec3>{{0, 0, 0}, {1, 0, 0}, {0, 1, 0}, {0, 0, 1}},
                      std::vector<int>{0, 1, 2, 0, 3, 1, 0, 2, 3, 1, 3, 2});
        auto* rb = prop->AddComponent<engine::Rigidbody>();
        rb->SetKinematic(true);
        auto* breakable = prop->AddComponent<EnableRigidBody>();
        // The Ref turns false once its object is destroyed, so removal can be tested without
        // touching a dead pointer.
        engine::Ref<engine::SceneObject> alive = prop;
        engine::Collision hit;
        hit.rigidbody = body;
        hit.gameObject = car;
        // The contact is handed over directly, so no real impact is needed and the values can be
        // read before another frame runs.
        breakable->OnCollisionEnter(hit);
        EXPECT_EQ(mesh->convex(), c.breaks);
        EXPECT_EQ(!rb->isKinematic(), c.breaks);
        eng->RunFor(5.1f);
        EXPECT_EQ(!alive, c.breaks) << "gone 5 s after breaking";
        V::car = nullptr;
    }
}

TEST(WorldObjects, SupermarketLightsArrowsAndWater) {
    testsupport::TestEngine eng(0.02f);
    auto* shop = engine::CreateObject("supermarket")->AddComponent<superMarketBuilding>();
    auto* lamp = engine::CreateObject("lamp")->AddComponent<engine::Light>();
    shop->lights = {lamp};
    eng->Step(1);
    EXPECT_FALSE(lamp->enabled()) << "dark from the start";
    shop->EnableLights(true);
    EXPECT_TRUE(lamp->enabled());

    auto* arrows = engine::CreateObject("arrows")->AddComponent<arrowOffsetMove>();
    arrows->arrowMat = std::make_shared<engine::Material>();
    arrows->xSpeed = 100;
    eng->Step(5);  // a fixed step per frame: 100, 200 .. 500, then past 500 it starts over
    EXPECT_FLOAT_EQ(arrows->scaleX, 500);
    eng->Step(1);
    EXPECT_FLOAT_EQ(arrows->scaleX, 0);
    EXPECT_EQ(arrows->arrowMat->mainTextureOffset(), engine::Vec2(0, 0));
    // One running frame brings the value to 100 first, so standing still can be told from a reset
    // to 0 and from further steps to 200 or more.
    eng->Step(1);
    engine::Time::SetTimeScale(0);
    eng->Step(3);
    EXPECT_FLOAT_EQ(arrows->scaleX, 100) << "paused: the arrows stand";
    // The water below is measured over two seconds of game time, so the clock has to run again.
    engine::Time::SetTimeScale(1);

    auto* pool = engine::CreateObject("pool");
    pool->AddComponent<engine::MeshRenderer>()->SetSharedMaterial(std::make_shared<engine::Material>());
    auto* water = pool->AddComponent<waterAnimation>();
    water->scrollSpeed = 0.5f;
    eng->RunFor(2.f);
    // The offset is speed times 0.01 times seconds, here 0.5 * 0.01 * 2 = 0.01. The tolerance
    // below is the distance covered in 0.04 s, which is two frames.
    const float expected = 0.5f * 0.01f * 2.f;
    EXPECT_NEAR(water->offset, expected, 0.5f * 0.01f * 0.04f);
    auto* m = pool->GetComponent<engine::MeshRenderer>()->material().get();
    for (const char* name : {"_Texture1", "_Texture2", "_BumpMap1", "_BumpMap2", "_DistortionMap1"})
        EXPECT_EQ(m->GetTextureOffset(name), engine::Vec2(water->offset, water->offset)) << name;
}
