// The maps of free drive: the small map rendered ten times a game second above the
// player, the big map's pinch zoom and pan ranges, the blinking marker, icon sizes by
// kind, online car icons pinned at the small map's edge, and the facing labels.
#include <gtest/gtest.h>

#include <cmath>

#include "../world/WorldFixture.h"
#include "engine/core/Time.h"
#include "engine/input/InputSystem.h"
#include "engine/render/Camera.h"
#include "engine/render/Material.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/RenderTexture.h"
#include "engine/ui/Texture.h"
#include "engine/ui/UISystem.h"
#include "engine/ui/Widget.h"
#include "game/cars/CarDatas.h"
#include "game/core/AllwaysLookAtCam.h"
#include "game/core/MapCamera.h"
#include "game/core/MapControl.h"
#include "game/levels/SceneMenu.h"
#include "game/online/MultiPlayerPosControl.h"

using engine::Vec3;

namespace {

// Plays free drive and checks its map camera, map textures and icons against the car, the person
// and the online cars. Drive() must run first, since it starts the scene, waits for driving to
// begin and only then fills `map` and `cam` from V. The tests then let game time pass, or send
// touches through the input system to zoom and pan the big map. Icons and online cars made here
// join the map through lists in V. The facing-label test needs none of this and uses the plain
// game fixture with its own objects.
struct MapDrive : worldtest::FreeDrive {
    MapDrive() : FreeDrive(0) {}
    MapCamera* map = nullptr;
    engine::Camera* cam = nullptr;
    void Drive() {
        // The ASSERT macros can only be used in a function returning void, so the results are
        // handed over in members and not returned.
        ASSERT_NE(Start(), nullptr);
        // Driving: the on-foot HUD's full-screen drag field is not in play.
        if (auto* onFoot = Find("On Foot HUD")) onFoot->SetActive(false);
        eng->RunFor(3.f);  // the hand-over to driving
        ASSERT_EQ(V::MenuIndex, int(SceneMenu::Driving));
        ASSERT_TRUE(V::mapCamera && V::mapControl && V::driverPerson);
        map = V::mapCamera.get();
        cam = map->cam.get();
        ASSERT_NE(cam, nullptr);
    }
    void OpenBigMap() {
        V::freeDriveControl->ShowBigMap();
        eng->Step(1);
        // Confirms the screen before a test goes on, so that the drags and pinches that follow are
        // meant for the map and not for the driving HUD.
        ASSERT_EQ(V::MenuIndex, int(SceneMenu::BigMap));
    }
    // A finger on the map's background dragged by (dx, dy) pixels over a few frames.
    void Drag(float dx, float dy) {
        auto& input = engine::InputSystem::Get();
        const engine::Vec2 at{960, 540};
        // A widget under the starting point would take the finger and the map would not move. The
        // failure names that widget, so a wrong pan is not mistaken for a fault in the ranges.
        if (auto* w = ui::UISystem::Get().HitTest(at)) ADD_FAILURE() << "the map's background is covered by " << w->gameObject().Path();
        input.TouchBegin(0, at);
        eng->Step(1);
        for (int i = 1; i <= 4; ++i) {
            // The finger moves in four equal parts with a frame after each, so a drag of 10 px
            // passes through 2.5, 5, 7.5 and 10.
            input.TouchMove(0, at + engine::Vec2(dx, dy) * (float(i) / 4));
            eng->Step(1);
        }
        input.TouchEnd(0);
        // Frames after the release let the map see the finger gone before the next gesture begins.
        eng->Step(2);
    }
    // Two fingers that start `from` pixels apart and end `to` apart.
    void Pinch(float from, float to) {
        auto& input = engine::InputSystem::Get();
        // Both fingers keep the same distance from x 960, so their middle stays put and only the
        // gap changes.
        input.TouchBegin(0, {960 - from / 2, 540});
        input.TouchBegin(1, {960 + from / 2, 540});
        eng->Step(1);
        for (int i = 1; i <= 4; ++i) {
            // Pinch(1200, 100) goes through gaps of 925, 650, 375 and 100 px.
            const float d = from + (to - from) * float(i) / 4;
            input.TouchMove(0, {960 - d / 2, 540});
            input.TouchMove(1, {960 + d / 2, 540});
            eng->Step(1);
        }
        input.TouchEnd(0);
        input.TouchEnd(1);
        eng->Step(2);
    }
};

engine::SceneObject* Icon(const char* name, float zScale) {
    auto* o = engine::CreateObject(name);
    // The z scale carries the icon's kind: 2 for a wide icon, 1 for a plain one.
    o->transform().SetLocalScale({1, 1, zScale});
    V::allIconOnMap.emplace_back(&o->transform());
    return o;
}

} // namespace

TEST(SmallMap, RendersTenTimesAGameSecondAboveThePersonTurnedWithTheCar) {
    MapDrive game;
    game.Drive();
    ASSERT_TRUE(game.map->rtSmall);
    EXPECT_EQ(game.map->rtSmall->width(), 400);
    EXPECT_EQ(game.map->mapTextureSmall->mainTexture.get(), game.map->rtSmall);
    EXPECT_FALSE(game.cam->enabled()) << "the map camera renders only when told";

    // Gives the car a known turn before the picture's direction is compared with its heading.
    V::car->transform().SetEulerAngles({0, 30, 0});
    const int before = game.map->rtSmall->renderCount();
    game.eng->RunFor(2.f);
    // Two seconds at ten a second make 20; one either way allows for where the interval starts
    // between two renders.
    EXPECT_NEAR(game.map->rtSmall->renderCount() - before, 20, 1);
    const Vec3 person = V::driverPerson->transform().position();
    const Vec3 at = game.cam->transform().position();
    EXPECT_NEAR(at.x, person.x, 0.5f);
    EXPECT_NEAR(at.z, person.z, 0.5f);
    EXPECT_FLOAT_EQ(at.y, 300);
    // Looking straight down, the top of the picture along the car's heading.
    const Vec3 up = game.cam->transform().up();
    const Vec3 heading = V::car->transform().forward();
    // The camera looks down, so its up vector shows how the picture is turned. Both vectors are
    // flattened to the ground and normalised, which makes the dot product the cosine of the angle
    // between them; above 0.99 means within about 8 degrees.
    EXPECT_GT(glm::dot(glm::normalize(Vec3(up.x, 0, up.z)), glm::normalize(Vec3(heading.x, 0, heading.z))), 0.99f);
    EXPECT_LT(game.cam->transform().forward().y, -0.99f);

    // A stopped game holds the small map.
    engine::Time::SetTimeScale(0);
    const int held = game.map->rtSmall->renderCount();
    game.eng->RunFor(1.f);
    EXPECT_EQ(game.map->rtSmall->renderCount(), held);
}

TEST(BigMap, PinchZoomAndPanStayInTheirRanges) {
    MapDrive game;
    game.Drive();
    // Far outside the big map's range on both axes, so opening the map has to pull the camera back
    // to the limits.
    game.cam->transform().SetPosition({5000, 300, -9000});
    game.OpenBigMap();
    EXPECT_FLOAT_EQ(game.cam->orthographicSize, 500);
    EXPECT_FALSE(V::isEnabledJoy) << "look input is off behind the big map";
    // At size 500 the camera is clamped to x 1200 + 2600 and z -(2000 + 2600).
    EXPECT_FLOAT_EQ(game.cam->transform().position().x, 3800);
    EXPECT_FLOAT_EQ(game.cam->transform().position().z, -4600);
    EXPECT_EQ(game.cam->targetTexture, game.map->rtBig);
    EXPECT_EQ(game.map->rtBig->height(), 1000);

    // Fingers closing zoom out, up to the largest size; spreading zooms in, down to 400.
    game.Pinch(1200, 100);
    EXPECT_FLOAT_EQ(game.cam->orthographicSize, 2700);
    game.Pinch(1200, 100);
    EXPECT_FLOAT_EQ(game.cam->orthographicSize, 3100);
    struct Pan {
        float dx, dy, x, z;
    } atLargest[] = {{-1e5f, -1e5f, 1200, 2000}, {1e5f, 1e5f, -1000, -2000}};
    for (auto p : atLargest) {
        // The drag is far longer than the range, so the camera ends at a limit wherever it began.
        // It moves against the finger: a drag to negative x and y ends at the largest x and z.
        game.Drag(p.dx, p.dy);
        EXPECT_FLOAT_EQ(game.cam->transform().position().x, p.x);
        EXPECT_FLOAT_EQ(game.cam->transform().position().z, p.z);
    }
    // Spreading by 1800 px would take 3600 off the size and go below zero, so the lower limit of
    // 400 must hold.
    game.Pinch(100, 1900);
    EXPECT_FLOAT_EQ(game.cam->orthographicSize, 400);
    // The range widens by as much as the size falls below 3100. At 400 that is 2700, so x runs
    // from -1000 - 2700 = -3700 to 1200 + 2700 = 3900, and z reaches 2000 + 2700 = 4700 either
    // way.
    struct Pan atSmallest[] = {{-1e5f, -1e5f, 3900, 4700}, {1e5f, 1e5f, -3700, -4700}};
    for (auto p : atSmallest) {
        game.Drag(p.dx, p.dy);
        EXPECT_FLOAT_EQ(game.cam->transform().position().x, p.x);
        EXPECT_FLOAT_EQ(game.cam->transform().position().z, p.z);
    }
    // A drag of 10 px at size 400 moves the camera by 400 / 3100 * 8 m per pixel.
    game.cam->transform().SetPosition({0, 300, 0});
    // Starts from the middle, where no limit interferes; the camera should move about 10.32 m
    // against the finger.
    game.Drag(10, 0);
    EXPECT_NEAR(game.cam->transform().position().x, -10 * 400.f / 3100 * 8, 0.01f);
}

TEST(BigMap, MarkerBlinksOnlyWhileOpenAndRendersEveryFrame) {
    MapDrive game;
    game.Drive();
    auto& mat = *game.map->trianlgeMat;
    game.OpenBigMap();
    const int rendered = game.map->rtBig->renderCount();
    game.eng->Step(10);
    // At least one render for each of the ten frames, unlike the small map, which is tied to game
    // time.
    EXPECT_GE(game.map->rtBig->renderCount() - rendered, 10);
    std::vector<float> shades;
    // Samples half a second apart must alternate between two shades, the first equal to the third
    // and the second to the fourth, which fits a blink that repeats every second.
    for (int i = 0; i < 4; ++i) {
        game.eng->RunFor(0.5f);
        shades.push_back(mat.color().r);
    }
    EXPECT_NE(shades[0], shades[1]);
    EXPECT_EQ(shades[0], shades[2]);
    EXPECT_EQ(shades[1], shades[3]);
    EXPECT_GT(game.map->triangle->localScale().x, 1.f) << "the marker grows with the zoom";

    V::freeDriveControl->HideBigMap();
    // Read with no frame in between, so HideBigMap itself must put back the marker's colour and
    // scale, the small map's size and the look input.
    EXPECT_EQ(mat.color(), engine::Color(0, 0, 0, 1));
    EXPECT_EQ(game.map->triangle->localScale(), Vec3(1, 1, 1));
    EXPECT_FLOAT_EQ(game.cam->orthographicSize, 150);
    EXPECT_TRUE(V::isEnabledJoy);
    game.eng->RunFor(1.f);
    EXPECT_EQ(mat.color(), engine::Color(0, 0, 0, 1)) << "no blinking on the small map";
}

TEST(MapIcons, KeepTheirKindThroughEveryRescale) {
    MapDrive game;
    game.Drive();
    engine::SceneObject* wide = Icon("wide", 2);
    engine::SceneObject* plain = Icon("plain", 1);
    V::allIconOnMap.emplace_back();  // a dead entry is skipped
    // The first call already changes the wide icon's z from 2 to 4, and later calls must still
    // take it for wide. Ending on 150 again shows that the scale depends on the size alone and
    // does not build up.
    for (float size : {150.f, 500.f, 3100.f, 150.f}) {
        game.map->zoomIcon(size);
        // The factor runs from 30 at size 0 to 500 at size 3100. At 150 it is about 52.74, so the
        // wide icon is about 316.5 by 211 and the plain one about 10.55.
        const float m = 30 + (500 - 30) * size / 3100;
        EXPECT_NEAR(wide->transform().localScale().x, 6 * m, 1e-3f) << size;
        EXPECT_NEAR(wide->transform().localScale().y, 4 * m, 1e-3f) << size;
        EXPECT_FLOAT_EQ(wide->transform().localScale().z, 4) << size;
        EXPECT_NEAR(plain->transform().localScale().x, 0.2f * m, 1e-4f) << size;
        EXPECT_FLOAT_EQ(plain->transform().localScale().z, 1) << size;
    }
    // A car icon tinted by the map gets its own material and is sized for the map at once.
    auto* datas = V::car->GetComponent<CarDatas>();
    ASSERT_TRUE(datas->MapCarIcon);
    auto* r = datas->MapCarIcon->transform().GetChild(0)->gameObject().GetComponent<engine::MeshRenderer>();
    const auto before = r->sharedMaterial();
    // Resets the scale, so the size checked below has to come from CopyAndSetColor and not from an
    // earlier rescale.
    datas->MapCarIcon->transform().SetLocalScale({1, 1, 1});
    V::mapControl->CopyAndSetColor(*datas->MapCarIcon, engine::Color(1, 0, 0, 1));
    // With the shared material left in place, the tint would recolour everything else that uses
    // it.
    EXPECT_NE(r->sharedMaterial(), before);
    EXPECT_EQ(r->sharedMaterial()->color(), engine::Color(1, 0, 0, 1));
    EXPECT_EQ(r->sharedMaterial()->shader(), before->shader());
    EXPECT_NEAR(datas->MapCarIcon->transform().localScale().x, 0.2f * (30 + 470 * 150.f / 3100), 1e-3f);
}

TEST(MapIcons, OnlineCarsArePinnedAtTheSmallMapsEdgeAndOnlyTheRivalMovesInARace) {
    MapDrive game;
    game.Drive();
    MapControl& control = *V::mapControl;
    const Vec3 person = V::driverPerson->transform().position();
    const float r = control.ClampLenthMax;
    auto onlineCar = [&](const char* name, Vec3 at) {
        auto* car = engine::CreateObject(name);
        car->transform().SetPosition(at);
        car->transform().SetEulerAngles({0, 45, 0});
        auto* datas = car->AddComponent<CarDatas>();
        // The icon is an object of its own and not a child of the car, so it follows the car only
        // if the map moves it.
        datas->MapCarIcon = engine::CreateObject(std::string(name) + " icon");
        V::carsOnlineNow.emplace_back(car);
        return car;
    };
    // One car lies half as far again as the pin distance, the other close to the person, so a
    // single run covers both the pinned and the free icon.
    engine::SceneObject* far = onlineCar("far", person + Vec3(1.5f * r, 0, 0));
    engine::SceneObject* near = onlineCar("near", person + Vec3(0, 0, 20));
    auto iconOf = [](engine::SceneObject* car) -> engine::Transform& {
        return car->GetComponent<CarDatas>()->MapCarIcon->transform();
    };
    game.eng->RunFor(0.2f);
    const Vec3 pinned = iconOf(far).position();
    // Read again after the frames have run, because the pin is measured from where the person is
    // now.
    const Vec3 personNow = V::driverPerson->transform().position();
    // Length and direction together fix the spot: on the line from the person to the car, at
    // exactly the pin distance.
    EXPECT_NEAR(glm::length(pinned - personNow), r, 0.05f);
    EXPECT_NEAR(glm::dot(glm::normalize(pinned - personNow), glm::normalize(far->transform().position() - personNow)), 1,
                1e-4f);
    EXPECT_NEAR(glm::length(iconOf(near).position() - near->transform().position()), 0, 1e-3f);
    // 45 - 90 = -45, which reads as 315.
    EXPECT_NEAR(iconOf(near).eulerAngles().y, 315, 0.01f) << "turned with the car, less a quarter";

    game.OpenBigMap();
    game.eng->RunFor(0.2f);
    // The same far car is no longer pinned: on the big map its icon sits on the car itself.
    EXPECT_NEAR(glm::length(iconOf(far).position() - far->transform().position()), 0, 1e-3f);

    // In an online race only the opponent's icon follows its car.
    V::isRaceMultiStarted = true;
    V::RacingCar2 = far;
    // Saved before both cars move by 30 m, so an icon that followed its car would show up as a
    // clear difference.
    const Vec3 nearIcon = iconOf(near).position();
    far->transform().SetPosition(far->transform().position() + Vec3(0, 0, 30));
    near->transform().SetPosition(near->transform().position() + Vec3(0, 0, 30));
    game.eng->RunFor(0.2f);
    EXPECT_NEAR(glm::length(iconOf(far).position() - far->transform().position()), 0, 1e-3f);
    EXPECT_EQ(iconOf(near).position(), nearIcon);

    // A car hidden by the online culling shows where it was last heard of.
    V::isRaceMultiStarted = false;
    V::freeDriveControl->HideBigMap();
    auto* net = far->AddComponent<MultiPlayerPosControl>();
    // Twice the pin distance behind the person, and well away from where the car object stands.
    // The icon must therefore be pinned at z - r; using the object's own position would give
    // another point.
    net->correctPlayerPos = person + Vec3(0, 0, -2 * r);
    far->SetActive(false);
    game.eng->RunFor(0.2f);
    const Vec3 lastPerson = V::driverPerson->transform().position();
    EXPECT_NEAR(iconOf(far).position().x, lastPerson.x, 0.05f);
    EXPECT_NEAR(iconOf(far).position().z, lastPerson.z - r, 0.05f);
}

TEST(FacingLabel, TurnsOnlyWithinItsDistanceAndHidesWhenClose) {
    testgame::GameFixture game(0.1f);
    auto* target = engine::CreateObject("camera");
    target->transform().SetPosition({0, 0, 0});
    struct Case {
        float distance;
        bool faces;
    } cases[] = {{199, true}, {201, false}};
    for (auto c : cases) {
        auto* label = engine::CreateObject("label");
        label->transform().SetPosition({c.distance, 0, 0});
        auto* look = label->AddComponent<AllwaysLookAtCam>();
        look->cam = &target->transform();
        game.eng->Step(3);  // the first distance check runs the frame after the start
        // The label stands on the x axis and the target at the origin, so a label that faces it
        // looks along -x. At 201 m it keeps its initial direction, whose dot product is 0.
        const float toTarget = glm::dot(label->transform().forward(), Vec3(-1, 0, 0));
        EXPECT_EQ(toTarget > 0.99f, c.faces) << c.distance;
    }

    // Hidden within 13 m, shown again at the first check beyond it (up to a second late).
    auto* close = engine::CreateObject("close");
    close->transform().SetPosition({12, 0, 0});
    auto* hide = close->AddComponent<AllwaysLookAtCam>();
    hide->cam = &target->transform();
    hide->DisableOnClose = true;
    game.eng->Step(2);
    EXPECT_FALSE(close->activeSelf());
    close->transform().SetPosition({14, 0, 0});
    // The label is switched off at this point, so the distance check has to go on running for an
    // inactive object. The extra 0.1 s covers a check that comes a full second late.
    game.eng->RunFor(1.1f);
    EXPECT_TRUE(close->activeSelf());

    // An upright label keeps its x and z angles when the target is high above.
    auto* upright = engine::CreateObject("upright");
    upright->transform().SetPosition({20, 0, 0});
    upright->transform().SetEulerAngles({0, 0, 0});
    auto* fixed = upright->AddComponent<AllwaysLookAtCam>();
    // From 20 m to the side and 100 m below, a free label would tilt up by about 79 degrees. With
    // x and z fixed only the turn about y remains, 270 degrees for looking along -x.
    target->transform().SetPosition({0, 100, 0});
    fixed->cam = &target->transform();
    fixed->FixX = fixed->FixZ = true;
    game.eng->Step(3);
    const Vec3 e = upright->transform().eulerAngles();
    EXPECT_NEAR(e.x, 0, 1e-3f);
    EXPECT_NEAR(e.z, 0, 1e-3f);
    EXPECT_NEAR(e.y, 270, 0.01f) << "it still turns towards the target";
}
