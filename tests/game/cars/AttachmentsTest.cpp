// A car's attachments: mirrors drawing into the scene's three mirror textures, the
// rear-view display, the parking-sensor triggers, the map icon and the shadow decal
// that is on only while the car pitches or rolls.
#include <gtest/gtest.h>

#include "AssemblyFixture.h"
#include "engine/kits/Decal.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Rigidbody.h"
#include "engine/render/Camera.h"
#include "engine/render/Material.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/RenderTexture.h"
#include "game/core/MainController.h"
#include "game/driving/Axles.h"
#include "game/driving/DelayCamFrameRate.h"
#include "game/driving/Wheel.h"
#include "tests/game/core/GameFixture.h"

namespace {

// Loads a car into the level scene and checks what the load attached to it, reading the parts
// through CarDatas and the shared state through V. Each test builds its own GameFixture, enters
// the scene, sets V::showCarMirror and only then loads the car, so the setting is in place while
// the car is assembled. The tests then call CarDatas methods directly and compare handles,
// parents, materials and local poses. Rotations are compared by the absolute dot product of two
// quaternions, because q and -q are the same turn.
std::shared_ptr<engine::Material> MaterialOf(const engine::Ref<engine::SceneObject>& o) {
    return o->GetComponent<engine::MeshRenderer>()->sharedMaterial();
}

// The limit applies to the length of the whole offset, not to each axis, and a failure prints only
// the measured point a.
void ExpectNear(const engine::Vec3& a, const engine::Vec3& b, const char* what) {
    EXPECT_NEAR(glm::distance(a, b), 0, 1e-3f) << what << " at (" << a.x << ", " << a.y << ", " << a.z << ")";
}

// The player's car 13 in the level scene, with its scene controller.
CarDatas& SpawnInLevelScene(testgame::GameFixture& game, bool mirrorsOn) {
    // The setting is written before the load, so the tests can check what loading itself does with
    // it, without calling EnableMirror or DisableMirrors first.
    game.Enter(testgame::kLevelScene);
    V::showCarMirror = mirrorsOn;
    PlayerDatas::LoadCarFromResource(13, {0, 1, 0});
    return assembly::Datas(*V::car);
}

} // namespace

TEST(Attachments, MirrorsDrawIntoTheScenesThreeTexturesAndGoBlackWhenOff) {
    testgame::GameFixture game;
    CarDatas& d = SpawnInLevelScene(game, true);
    MainController& mc = *V::mainController;
    ASSERT_TRUE(mc.rMirrorTexture && mc.lMirrorTexture && mc.mMirrorTexture);
    EXPECT_NE(mc.rMirrorTexture, mc.lMirrorTexture);
    EXPECT_NE(mc.lMirrorTexture, mc.mMirrorTexture);
    struct Side {
        // The handles and textures are taken once, right after the load, so the later passes still
        // check the same cameras and surfaces.
        engine::Ref<engine::SceneObject> cam, surface;
        std::shared_ptr<engine::RenderTexture> texture;
    } sides[] = {{d.rCam, d.rMirror, mc.rMirrorTexture}, {d.lCam, d.lMirror, mc.lMirrorTexture},
                 {d.mCam, d.mMirror, mc.mMirrorTexture}};
    for (const Side& s : sides) {
        ASSERT_TRUE(s.cam && s.surface);
        EXPECT_TRUE(s.cam->activeSelf());
        // The camera draws into the texture that the surface shows; this shared texture is the
        // link between the two, so both ends are compared with the one held by the scene
        // controller.
        EXPECT_EQ(s.cam->GetComponent<engine::Camera>()->targetTexture, s.texture);
        EXPECT_EQ(s.cam->GetComponent<DelayCamFrameRate>()->mirror.get(), s.surface.get());
        EXPECT_EQ(MaterialOf(s.surface)->color(), (engine::Color{1, 1, 1, 1}));
        EXPECT_EQ(MaterialOf(s.surface)->mainTexture(), s.texture);
    }
    // On again: the same three textures.
    const auto r = mc.rMirrorTexture;
    d.EnableMirror();
    // r keeps the first texture alive, so a new texture could not pass this check by reusing its
    // address.
    EXPECT_EQ(mc.rMirrorTexture, r);
    EXPECT_EQ(d.rCam->GetComponent<engine::Camera>()->targetTexture, r);
    d.DisableMirrors();
    for (const Side& s : sides) {
        EXPECT_FALSE(s.cam->activeSelf());
        // The material is fetched again from the renderer here, so the check holds whether the
        // surface was recoloured or given another material.
        EXPECT_EQ(MaterialOf(s.surface)->color(), (engine::Color{0, 0, 0, 1}));
    }
}

// DisableMirrors is not called: the off state has to come from the load alone. One camera and the
// surface of another side are sampled.
TEST(Attachments, MirrorsOffInTheSettingsStayOffAndBlack) {
    testgame::GameFixture game;
    CarDatas& d = SpawnInLevelScene(game, false);
    EXPECT_FALSE(d.rCam->activeSelf());
    EXPECT_EQ(MaterialOf(d.lMirror)->color(), (engine::Color{0, 0, 0, 1}));
}

TEST(Attachments, ParkingTriggersSitAtTheAxlesUnderTheCollider) {
    testgame::GameFixture game;
    CarDatas& d = SpawnInLevelScene(game, false);
    // The car may move during this frame, so the positions below are compared in the collider's
    // frame and not in the world's.
    game.eng->Step(1);
    ASSERT_TRUE(d.ParktronikParent && d.frontMiddle && d.rearMiddle && d.collider);
    engine::Transform& collider = d.collider->transform();
    // The triggers hang under ParktronikParent and that under the collider, so they follow the
    // collider when the car moves.
    EXPECT_EQ(d.ParktronikParent->transform().parent(), &collider);
    EXPECT_EQ(d.frontMiddle->transform().parent(), &d.ParktronikParent->transform());
    EXPECT_EQ(d.rearMiddle->transform().parent(), &d.ParktronikParent->transform());
    EXPECT_TRUE(d.ParktronikParent->activeSelf()) << "the player's car keeps its sensor";
    // Car 13's wheels: front at z 1.35, rear at -1.35, at y -0.05 in the car; the
    // collider's frame is the car's.
    auto& axles = *V::car->GetComponent<Axles>();
    const engine::Vec3 front = collider.InverseTransformPoint(
        (axles.frontAxle.leftWheel->transform().position() + axles.frontAxle.rightWheel->transform().position()) * 0.5f);
    const engine::Vec3 rear = collider.InverseTransformPoint(
        (axles.rearAxle.leftWheel->transform().position() + axles.rearAxle.rightWheel->transform().position()) * 0.5f);
    // Averaging the left and right wheels gives the middle of the axle. With the figures above the
    // front trigger is expected at y -0.05 + 0.3 = 0.25 and z 1.35 + 0.5 = 1.85, and the rear one
    // at y -0.05 and z -1.35 - 0.5 = -1.85.
    ExpectNear(collider.InverseTransformPoint(d.frontMiddle->transform().position()), front + engine::Vec3{0, 0.3f, 0.5f},
               "front trigger");
    ExpectNear(collider.InverseTransformPoint(d.rearMiddle->transform().position()), rear + engine::Vec3{0, 0, -0.5f},
               "rear trigger");
    const engine::Quat rearTurn = glm::inverse(collider.rotation()) * d.rearMiddle->transform().rotation();
    // The dot product is the cosine of half the angle between the turns, so a tolerance of 1e-4
    // allows about 1.6 degrees.
    EXPECT_NEAR(std::abs(glm::dot(rearTurn, engine::QuatFromEuler({-5, 180, 0}))), 1, 1e-4f);
}

TEST(Attachments, ShadowSitsUnderTheColliderAndShowsOnlyWhileTheCarTilts) {
    testgame::GameFixture game;
    CarDatas& d = SpawnInLevelScene(game, false);
    game.eng->Step(1);
    ASSERT_TRUE(d.carBottomShadow && d.easyDecalBottomShadow);
    // The reference is kept to tell below whether a second createCarShadow call replaced the
    // object.
    engine::Transform& shadow = d.carBottomShadow->transform();
    EXPECT_EQ(shadow.parent(), &d.collider->transform());
    ExpectNear(shadow.localPosition(), {0, 0.5f, 0.1f}, "shadow");
    EXPECT_NEAR(std::abs(glm::dot(shadow.localRotation(), engine::QuatFromEuler({0, -90, 0}))), 1, 1e-4f);
    EXPECT_NE(std::find(V::CarBottomShadows.begin(), V::CarBottomShadows.end(), d.carBottomShadow),
              V::CarBottomShadows.end());
    d.createCarShadow();
    EXPECT_EQ(&d.carBottomShadow->transform(), &shadow) << "made once";

    // Pitch and roll as the engine reads them back (0..360), between calls.
    struct Call {
        float pitch, roll;
        // From (0, 0) to (1, 1) each angle changes by 1 and the decal stays off; from there to (4,
        // 1) the pitch changes by 3 and it comes on.
        bool enabled;
    } calls[] = {{0, 0, false}, {1, 1, false}, {4, 1, true}};
    // A kinematic body is not turned by physics, so the angles are the ones set here.
    V::car->GetComponent<engine::Rigidbody>()->SetKinematic(true);
    // Clearing the countdown makes the first call compare at once. The first two calls find no
    // large change and start no new countdown, so the third one is not skipped.
    d.skipFrame = 0;
    for (const Call& c : calls) {
        V::car->transform().SetEulerAngles({c.pitch, 0, c.roll});
        d.EnableDisableShadowDecal();
        EXPECT_EQ(d.easyDecalBottomShadow->enabled(), c.enabled) << c.pitch << ", " << c.roll;
    }
    // After a change the next ten calls only count down; the eleventh looks again.
    V::car->transform().SetEulerAngles({4, 0, 1});
    // The angles are still those of the last table row, which started the countdown. The decal
    // therefore stays on through these ten calls, and the next one finds no change and turns it
    // off.
    for (int i = 0; i < 10; ++i) d.EnableDisableShadowDecal();
    EXPECT_TRUE(d.easyDecalBottomShadow->enabled());
    d.EnableDisableShadowDecal();
    EXPECT_FALSE(d.easyDecalBottomShadow->enabled());
    // 359 to 1 degree is a change of 358 in the raw values.
    V::car->transform().SetEulerAngles({359, 0, 1});
    d.skipFrame = 0;
    d.EnableDisableShadowDecal();
    V::car->transform().SetEulerAngles({1, 0, 1});
    // The call at 359 is itself a large change from 4 and starts a countdown, which would make the
    // next call skip its comparison.
    d.skipFrame = 0;
    d.EnableDisableShadowDecal();
    EXPECT_TRUE(d.easyDecalBottomShadow->enabled());
}

TEST(Attachments, OfflineMapIconIsWhiteAndRidesWithItsCar) {
    testgame::GameFixture game;
    CarDatas& d = SpawnInLevelScene(game, false);
    // The list is shared, so it is emptied to make the counts below depend only on the two
    // CreateMapIcon calls.
    V::allIconOnMap.clear();
    d.CreateMapIcon();
    ASSERT_TRUE(d.MapCarIcon);
    engine::Transform& icon = d.MapCarIcon->transform();
    EXPECT_EQ(icon.parent(), &V::car->transform());
    ASSERT_EQ(V::allIconOnMap.size(), 1u);
    EXPECT_EQ(V::allIconOnMap[0].get(), &icon);
    ExpectNear(icon.localPosition(), {0, 0, 0}, "icon");
    EXPECT_NEAR(std::abs(glm::dot(icon.localRotation(), engine::QuatFromEuler({90, -90, 0}))), 1, 1e-4f);
    // The renderer sits on the icon's first child, not on the icon object itself.
    auto* renderer = icon.GetChild(0)->gameObject().GetComponent<engine::MeshRenderer>();
    EXPECT_EQ(renderer->sharedMaterial()->color(), (engine::Color{1, 1, 1, 1}));
    d.CreateMapIcon();
    EXPECT_EQ(V::allIconOnMap.size(), 1u) << "one icon per car";
}

TEST(Attachments, RearDisplayShowsTheMiddleMirrorOnlyWithMirrorsOn) {
    for (bool mirrorsOn : {true, false}) {
        SCOPED_TRACE(mirrorsOn ? "mirrors on" : "mirrors off");
        // The fixture lives inside the loop, so the second setting starts with a new game and not
        // with the first one's car.
        testgame::GameFixture game;
        game.Enter(testgame::kLevelScene);
        V::showCarMirror = mirrorsOn;
        PlayerDatas::LoadCarFromResource(14, {0, 1, 0});  // a car whose interior has a display
        CarDatas& d = assembly::Datas(*V::car);
        ASSERT_TRUE(d.ReverseCamDisplay && d.displayMat && d.mMirror && d.mCam);
        auto* display = d.ReverseCamDisplay->GetComponent<engine::MeshRenderer>();
        d.ShowRearCamDisplay();
        EXPECT_EQ(d.showingRearDispayCamera, mirrorsOn);
        // Comparing the equality with the flag tests both ways: with mirrors on the display must
        // share the middle mirror's material, and with them off it must not.
        EXPECT_EQ(display->sharedMaterial() == MaterialOf(d.mMirror), mirrorsOn);
        EXPECT_EQ(d.mCam->activeSelf(), mirrorsOn);
        d.ShowRearCamDisplay();  // a second call changes nothing
        // One hide must undo both show calls, so the calls are not counted. With mirrors off it
        // runs although nothing was shown, and must leave the display on its own material.
        d.HideRearCamDisplay();
        EXPECT_FALSE(d.showingRearDispayCamera);
        EXPECT_EQ(display->sharedMaterial(), d.displayMat);
        EXPECT_EQ(d.mCam->activeSelf(), mirrorsOn) << "the middle camera stays on only with mirrors on";
    }
}
