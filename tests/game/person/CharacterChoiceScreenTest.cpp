// The driver choice screen in the main menu, tapped as a player taps it: the row
// of persons, the highlight under a single finger, confirming and leaving.
#include <gtest/gtest.h>

#include <cmath>

#include "../core/GameFixture.h"
#include "engine/core/SceneObject.h"
#include "engine/input/InputSystem.h"
#include "engine/math/Random.h"
#include "engine/physics/Physics.h"
#include "engine/physics/RaycastHit.h"
#include "engine/prefs/Prefs.h"
#include "engine/render/Camera.h"
#include "engine/ui/Label.h"
#include "game/core/CarCameras.h"
#include "game/core/MainController.h"
#include "game/core/MenuControl.h"
#include "game/core/V.h"

using engine::Vec2;
using engine::Vec3;

namespace {

// Both are compared with V::MenuIndex. The loading number shows only between an accepted confirm
// and the return to the main screen, whose index is 0.
constexpr int kDriverScreen = 18, kLoadingScreen = 12;

// The fixture brings the main menu up with a 0.02 s step and seeds the random generator before
// entering it, so that the draws repeat from run to run. The helpers turn a person's number into a
// screen position and feed it to the input system, which makes a selection pass through the
// camera, the physics ray and the menu's touch handling. ShowSelectDriver has to run before any
// helper that takes a person's number.
struct ChoiceScreen : testgame::GameFixture {
    ChoiceScreen() : GameFixture(0.02f) {
        eng->random().Seed(3);
        Enter(testgame::kMainMenu);
        eng->RunFor(3.f);
        menu = V::mainController ? V::mainController->menuControl.get() : nullptr;
        // Each test starts with no stored choice and with skins 6 to 8 not bought. A test that
        // needs a stored value sets it after construction, because it would be deleted here.
        engine::Prefs::DeleteKey("SelectedPerson");
        for (int n = 6; n <= 8; ++n) engine::Prefs::DeleteKey("PersonBought" + std::to_string(n));
    }
    engine::InputSystem& input() { return engine::InputSystem::Get(); }
    // The index is not checked: the list has to be filled by ShowSelectDriver, and it is empty
    // again once the screen has closed after a confirm.
    engine::SceneObject* Person(int i) { return menu->personsForSelect[size_t(i)].get(); }
    // The screen pixel where the main camera sees a point (the inverse of its ray).
    Vec2 ScreenPoint(const Vec3& p) {
        auto* cam = engine::Camera::main();
        // In camera space z is the depth in front of the camera. The divisions by it below need a
        // point that is neither behind the camera nor level with it.
        const Vec3 local = glm::inverse(cam->transform().rotation()) * (p - cam->transform().position());
        const Vec2 size = cam->pixelSize();
        // The half height of the view at depth 1; the width is that times the aspect ratio. With a
        // 60 degree view on 1600 x 800 pixels, half is about 0.577, so a point 1.155 to the right
        // at depth 2 gives nx = 0.5 and pixel x = 1200.
        const float half = std::tan(glm::radians(cam->fieldOfView) * 0.5f);
        const float nx = local.x / local.z / (half * size.x / size.y), ny = local.y / local.z / half;
        return {(nx + 1) * 0.5f * size.x, (ny + 1) * 0.5f * size.y};
    }
    // A finger on the middle of a person's body; true when the camera's ray there finds it.
    bool Aim(int i, Vec2& at) {
        // The camera may still be gliding, so one step is run first and both the projection and
        // the ray use the same camera position.
        eng->Step(1);
        at = ScreenPoint(Person(i)->transform().position() + Vec3(0, 1.2f, 0));
        const engine::Ray ray = engine::Camera::main()->ScreenPointToRay({at.x, at.y, 0});
        engine::RaycastHit hit;
        // Hitting something is not enough: a neighbour standing in front takes the ray, and the
        // person then counts as out of view. The pixel in at is written in either case.
        const bool ok = engine::Physics::Raycast(ray.origin, ray.direction, hit) && hit.gameObject() == Person(i);
        return ok;
    }
    // The finger is down for one step and lifted in the next, since the selection happens on
    // release. A failed ASSERT_TRUE leaves only this helper, and the calling test goes on.
    void Tap(int i) {
        Vec2 at;
        ASSERT_TRUE(Aim(i, at)) << "person " << i << " is not in view";
        input().TouchBegin(0, at);
        eng->Step(1);
        input().TouchEnd(0);
        eng->Step(1);
    }
    // As a player reaches a person out of view: taps along the row, letting the camera
    // glide to each neighbour, then taps the person itself.
    void TapAlongTo(int i) {
        // With 17 persons at most 16 neighbour steps separate two of them, so 20 rounds are enough
        // and a camera that never arrives cannot hang the test. Going from 3 to a hidden 7 taps 4
        // first, waits, then tries 7 again.
        for (int guard = 0; guard < 20 && menu->personChoice.SelectingPersonId != i; ++guard) {
            Vec2 at;
            if (Aim(i, at)) break;
            const int now = menu->personChoice.SelectingPersonId;
            Tap(now + (i > now ? 1 : -1));
            eng->RunFor(3.f);
        }
        Tap(i);
    }
    std::string Label() { return menu->buyPersonLabel ? menu->buyPersonLabel->text() : ""; }
    MenuControl* menu = nullptr;
};

} // namespace

TEST(CharacterChoiceScreen, ShowsTheRowAndStartsOnASkinTwoToFiveWithoutAMarker) {
    ChoiceScreen game;
    ASSERT_TRUE(game.menu && game.menu->InitialPointPersons);
    // This creates the persons, so the checks on personsForSelect can only follow it.
    game.menu->ShowSelectDriver();
    game.eng->Step(1);
    EXPECT_EQ(V::MenuIndex, kDriverScreen);
    ASSERT_EQ(game.menu->personsForSelect.size(), 17u);
    const Vec3 first = game.menu->InitialPointPersons->position();
    for (int i = 0; i <= 16; ++i) {
        SCOPED_TRACE(i);
        auto* p = game.Person(i);
        ASSERT_NE(p, nullptr);
        EXPECT_EQ(p->name(), std::to_string(i));
        EXPECT_EQ(p->tag(), "DriverPerson");
        // Outside the garage the row runs along z, 1.2 m apart, each person facing the car.
        EXPECT_LT(glm::length(p->transform().position() - (first + Vec3(0, 0, 1.2f * i))), 1e-3f);
        const Vec3 toCar = V::car->transform().position() - p->transform().position();
        const Vec3 facing = p->transform().forward();
        // The height is dropped from the direction to the car, so persons stay upright even if the
        // car sits higher or lower. A dot product of 0.999 allows about 2.6 degrees of error.
        EXPECT_GT(glm::dot(glm::normalize(Vec3(toCar.x, 0, toCar.z)), facing), 0.999f);
        EXPECT_NEAR(facing.y, 0.f, 1e-5);
    }
    const int chosen = game.menu->personChoice.SelectingPersonId;
    EXPECT_GE(chosen, 2);
    EXPECT_LE(chosen, 5);
    // The marker belongs to a stored or tapped choice; a skin picked at random does not get it.
    EXPECT_FALSE(game.menu->personTopIndicator->activeSelf());
    EXPECT_EQ(game.Label(), "Select");
    auto* cams = V::carCameras.get();
    EXPECT_EQ(cams->target.get(), game.menu->tempTarget.get());
    EXPECT_FLOAT_EQ(cams->distance, 3);
    EXPECT_FLOAT_EQ(cams->xAngle, 78);
    EXPECT_FLOAT_EQ(cams->yAngle, 11);
    // Confirming at once stores the skin shown.
    game.menu->ClosePersonsAndChanePerson();
    EXPECT_EQ(engine::Prefs::GetInt("SelectedPerson", -1), chosen);
}

TEST(CharacterChoiceScreen, ASingleFingerLiftedOverAPersonHighlightsIt) {
    ChoiceScreen game;
    game.menu->ShowSelectDriver();
    game.eng->RunFor(1.f);
    Vec2 at;
    ASSERT_TRUE(game.Aim(3, at));
    const int before = game.menu->personChoice.SelectingPersonId;
    // The finger down selects nothing yet; two fingers lifting together select nothing.
    game.input().TouchBegin(0, at);
    // The second finger lands in a corner, away from the aimed person. Both are lifted before the
    // same step, so no release of a single finger is seen.
    game.input().TouchBegin(1, {50, 50});
    game.eng->Step(1);
    EXPECT_EQ(game.menu->personChoice.SelectingPersonId, before);
    game.input().TouchEnd(0);
    game.input().TouchEnd(1);
    game.eng->Step(2);
    EXPECT_EQ(game.menu->personChoice.SelectingPersonId, before);
    // Skin 7 is not bought, yet it can be highlighted; only its label differs. Availability
    // matters at the confirm, not at the tap.
    struct {
        int skin;
        const char* label;
    } taps[] = {{3, "Select"}, {7, "Locked"}, {10, "Select"}};
    for (const auto& t : taps) {
        SCOPED_TRACE(t.skin);
        game.TapAlongTo(t.skin);
        EXPECT_EQ(game.menu->personChoice.SelectingPersonId, t.skin);
        EXPECT_EQ(game.Label(), t.label);
        auto& marker = game.menu->personTopIndicator->transform();
        EXPECT_TRUE(marker.gameObject().activeSelf());
        // As a child of the person the marker keeps its fixed offset above the head, whichever
        // person it moves to.
        EXPECT_EQ(marker.parent(), &game.Person(t.skin)->transform());
        EXPECT_EQ(marker.localPosition(), Vec3(0, 2.01f, 0));
        // The follow point jumps to the person at once and can be compared exactly, while
        // tempTarget only approaches it and needs time and a tolerance.
        EXPECT_EQ(game.menu->tempTargetFollowPoint->position(),
                  game.Person(t.skin)->transform().position() + Vec3(0, 1.2f, 0));
    }
    // The camera's target glides to the highlighted person.
    game.eng->RunFor(5.f);
    EXPECT_LT(glm::length(game.menu->tempTarget->position() - game.menu->tempTargetFollowPoint->position()), 0.05f);
}

TEST(CharacterChoiceScreen, ALockedSkinIsRefusedAndABoughtOneIsSeatedAfterTheReload) {
    ChoiceScreen game;
    game.menu->ShowSelectDriver();
    game.eng->RunFor(0.5f);
    game.TapAlongTo(7);
    game.menu->ClosePersonsAndChanePerson();
    game.eng->Step(1);
    EXPECT_EQ(engine::Prefs::GetInt("SelectedPerson", -1), -1) << "skin 7 is not bought";
    EXPECT_EQ(V::MenuIndex, kDriverScreen) << "the screen stays";
    // The purchase is written while the screen is open. The person is then tapped again, and the
    // label is checked only after that tap.
    engine::Prefs::SetInt("PersonBought7", 1);
    game.eng->RunFor(3.f);
    game.Tap(7);
    EXPECT_EQ(game.Label(), "Select");
    game.menu->ClosePersonsAndChanePerson();
    game.eng->Step(1);
    EXPECT_EQ(engine::Prefs::GetInt("SelectedPerson", -1), 7);
    EXPECT_EQ(V::MenuIndex, kLoadingScreen);
    game.eng->RunFor(1.f);
    EXPECT_EQ(V::MenuIndex, 0) << "back on the main screen 0.8 s later";
    // The persons of the row are gone by now, so the highlighted one can no longer be used; the
    // driver checked below is the one seated in the car.
    EXPECT_TRUE(game.menu->personsForSelect.empty());
    EXPECT_EQ(V::carCameras->target.get(), &V::car->transform());
    ASSERT_TRUE(V::driverPerson);
    EXPECT_EQ(V::driverPerson->name(), "person7(Clone)") << "the reloaded car seats the new driver";
}

TEST(CharacterChoiceScreen, LeavingWithoutConfirmingKeepsTheOldChoice) {
    ChoiceScreen game;
    // Stored after the fixture has cleared the key and before the screen opens, because opening is
    // when the stored choice is picked up.
    engine::Prefs::SetInt("SelectedPerson", 4);
    game.menu->ShowSelectDriver();
    game.eng->RunFor(0.5f);
    EXPECT_TRUE(game.menu->personTopIndicator->activeSelf()) << "a stored choice wears the marker";
    EXPECT_EQ(game.menu->personChoice.SelectingPersonId, 4);
    // Person 6 is only highlighted. ClosePersons without a confirm must drop that highlight and
    // bring driver 4 back with the car.
    game.TapAlongTo(6);
    game.menu->ClosePersons();
    game.eng->RunFor(1.f);
    EXPECT_EQ(engine::Prefs::GetInt("SelectedPerson", -1), 4);
    EXPECT_EQ(V::MenuIndex, 0);
    ASSERT_TRUE(V::driverPerson);
    EXPECT_EQ(V::driverPerson->name(), "person4(Clone)");
}
