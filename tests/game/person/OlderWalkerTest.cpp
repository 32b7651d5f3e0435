// The older walker and its orbit camera: turning after the camera, the pace, the
// footstep sound and the camera pulled in by obstacles.
#include <gtest/gtest.h>

#include <cmath>

#include "TestEngine.h"
#include "engine/anim/Animator.h"
#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/SceneObject.h"
#include "engine/math/Mathf.h"
#include "engine/physics/BoxCollider.h"
#include "game/core/V.h"
#include "game/person/MovePlayer.h"
#include "game/person/PersonCameraControll.h"

using engine::Vec3;

namespace {

// A person with the older walker, its orbit camera on a camera object, at 50 fps.
struct OldWalk {
    OldWalk() : eng(0.02f) {
        V::stepSound = std::make_shared<engine::AudioClip>("step", 0.3f);
        person = engine::CreateObject("person");
        animator = person->AddComponent<engine::Animator>();
        walker = person->AddComponent<MovePlayer>();
        auto* camObj = engine::CreateObject("Main Camera");
        camObj->transform().SetPosition({0, 2, -4});
        pcc = camObj->AddComponent<PersonCameraControll>();
        pcc->target = &person->transform();
        V::driverPerson = person;
        V::OutOfCar = true;
        V::personCamIndex = 1;
        eng->Step(1);
        walker->pcc = pcc;
        walker->cam = &camObj->transform();
    }
    ~OldWalk() {
        V::OutOfCar = false;
        V::leftJoyInputX = V::leftJoyInputY = V::rightJoyInputX = V::rightJoyInputY = 0;
        V::personCamIndex = 0;
    }
    float Heading() const { return person->transform().eulerAngles().y; }
    testsupport::TestEngine eng;
    engine::SceneObject* person = nullptr;
    engine::Animator* animator = nullptr;
    MovePlayer* walker = nullptr;
    PersonCameraControll* pcc = nullptr;
};

} // namespace

TEST(MovePlayer, TurnsAfterTheCameraNeverLaggingMoreThanItsLimit) {
    OldWalk w;
    ASSERT_TRUE(w.walker->stepAudioSource);
    EXPECT_EQ(w.walker->stepAudioSource->gameObject().name(), "source step");
    // The camera turned to look the other way: in one frame the person turns by at
    // least 90 degrees (180 behind, at most 90 left).
    w.pcc->x = 180;
    w.eng->Step(1);
    const float turned = std::fabs(engine::mathf::DeltaAngle(0.f, w.Heading()));
    EXPECT_GE(turned, 90.f - 0.01f);
    EXPECT_LT(turned, 120.f);
    // Then it catches up at 7 × the error per second.
    w.eng->RunFor(2.f);
    EXPECT_NEAR(std::fabs(engine::mathf::DeltaAngle(180.f, w.Heading())), 0.f, 0.5f);
}

TEST(MovePlayer, FullStickWalksAtItsPaceAndStepsSoundAfterIt) {
    OldWalk w;
    const Vec3 start = w.person->transform().position();
    V::leftJoyInputY = 1;  // 1.3 on the stick, limited to 1: 1.5 m/s ahead
    w.eng->RunFor(1.f);
    EXPECT_TRUE(w.animator->GetBool("IsMoving"));
    EXPECT_NEAR(w.animator->GetFloat("Z"), 1.3f, 0.01f);
    const Vec3 before = w.person->transform().position();
    w.eng->RunFor(1.f);
    EXPECT_NEAR(glm::length(w.person->transform().position() - before), 1.5f, 0.04f);
    EXPECT_GT(w.person->transform().position().z, start.z);
    // Steps follow each other: the source is playing nearly every frame.
    auto* step = w.walker->stepAudioSource.get();
    int playing = 0;
    for (int f = 0; f < 30; ++f, w.eng->Step(1)) playing += step->isPlaying();
    EXPECT_GE(playing, 26);
    EXPECT_NEAR(step->pitch(), 1.f, 1e-5) << "1.3 - 0.3, clamped to 1";
    EXPECT_FLOAT_EQ(step->volume(), 0.6f);
    // Released: the step playing now finishes, then the source stays quiet.
    V::leftJoyInputY = 0;
    w.eng->RunFor(1.f);
    EXPECT_FALSE(step->isPlaying());
    EXPECT_FALSE(w.animator->GetBool("IsMoving"));
    // A slow pace plays its steps low.
    V::leftJoyInputY = 0.6f;  // 0.78 - 0.3 = 0.48: pitch 0.7
    w.eng->RunFor(1.f);
    EXPECT_NEAR(step->pitch(), 0.7f, 1e-5);
}

TEST(MovePlayer, RootMotionWeightBlendsTheAnimationsMovementIn) {
    OldWalk w;
    w.walker->rootMotionWeight = 1;
    w.animator->deltaPosition = {0.01f, 0, 0};
    V::leftJoyInputY = 1;
    const Vec3 start = w.person->transform().position();
    w.eng->Step(10);
    EXPECT_NEAR(w.person->transform().position().x - start.x, 0.1f, 1e-4);
    EXPECT_NEAR(w.person->transform().position().z - start.z, 0.f, 1e-4);
}

TEST(PersonCameraControll, ClampAngleWrapsOnceThenClamps) {
    struct {
        float angle, expected;
    } cases[] = {{-370, -10}, {370, 10}, {100, 80}, {-20, -10}, {45, 45}, {-361, -1}};
    for (const auto& c : cases) EXPECT_FLOAT_EQ(PersonCameraControll::ClampAngle(c.angle, -10, 80), c.expected) << c.angle;
}

TEST(PersonCameraControll, RightStickOrbitsAndObstaclesPullThePresetZeroCameraIn) {
    OldWalk w;
    w.pcc->x = 0;
    w.pcc->y = 0;
    V::rightJoyInputX = 1;
    V::rightJoyInputY = 1;
    w.eng->Step(2);
    // Two frames of input through the walker: 4.5 degrees each; the pitch stops at -10.
    EXPECT_FLOAT_EQ(w.pcc->x, 9.f);
    EXPECT_FLOAT_EQ(w.pcc->y, -9.f);
    w.eng->Step(1);
    EXPECT_FLOAT_EQ(w.pcc->y, -10.f);
    V::rightJoyInputX = V::rightJoyInputY = 0;
    w.pcc->x = w.pcc->y = 0;
    V::personCamIndex = 0;
    w.eng->RunFor(1.f);
    ASSERT_FALSE(w.pcc->RaycastHitted);
    // A wall 2 m behind the pivot (1.5 m up, 0.7 m back): in preset 0 the camera comes to
    // 0.3 m in front of it; a wall on layer 17 does not count.
    for (int layer : {0, PersonCameraControll::kIgnoredLayer}) {
        SCOPED_TRACE(layer);
        auto* wall = engine::CreateObject("wall");
        wall->SetLayer(layer);
        wall->AddComponent<engine::BoxCollider>()->SetSize({6, 6, 0.2f});
        wall->transform().SetPosition({0, 1.5f, -0.7f - 2.1f});
        w.eng->RunFor(2.f);
        if (layer == 0) {
            EXPECT_TRUE(w.pcc->RaycastHitted);
            EXPECT_NEAR(w.pcc->RaycastDistace, 2.f - 0.3f, 1e-3);
            EXPECT_NEAR(w.pcc->transform().position().z, -0.7f - 1.7f, 0.02f);
        } else {
            EXPECT_FALSE(w.pcc->RaycastHitted);
        }
        engine::Destroy(wall);
        w.eng->RunFor(1.f);
        EXPECT_FALSE(w.pcc->RaycastHitted) << "out again once the wall is gone";
    }
}
