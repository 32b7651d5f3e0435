// The person's behaviour: hands between wheel and lever, body colliders, the name
// label, far persons switched off, lane tracking and the on-foot trigger zones.
#include <gtest/gtest.h>

#include "../world/WorldFixture.h"
#include "engine/anim/Animator.h"
#include "engine/anim/HandPoser.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/CapsuleCollider.h"
#include "engine/render/TextMesh.h"
#include "engine/scene/Instantiate.h"
#include "engine/scene/ResourceStore.h"
#include "engine/ui/Label.h"
#include "game/cars/CarDatas.h"
#include "game/core/MainController.h"
#include "game/core/MenuLevelParent.h"
#include "game/driving/MobileCarController.h"
#include "game/driving/QuickCarSettings.h"
#include "game/levels/OneLevelScript.h"
#include "game/levels/SceneMenu.h"
#include "game/online/OnlineCarSpawn.h"
#include "game/person/CarOutInControl.h"
#include "game/person/DriverActionController.h"
#include "game/person/DriverController.h"
#include "game/person/PersonIk.h"
#include "game/person/PersonSkins.h"
#include "game/world/FreeDriveControl.h"
#include "game/world/TallPerson.h"

using engine::SceneObject;
using engine::Vec3;

namespace {

// Free drive with the player's person seated at the wheel; the steering it reads
// comes from a stand-in wheel input the test sets.
struct Seated : worldtest::FreeDrive {
    // Steps until the level reports the driving state, for at most 300 steps, then a little longer
    // so that the person is seated. If there is no controller by then, the pointers stay null and
    // the tests stop at their first assertion.
    Seated() : FreeDrive(0) {
        Start();
        for (int f = 0; f < 300 && V::MenuIndex != int(SceneMenu::Driving); ++f) eng->Step(1);
        eng->RunFor(0.2f);
        dac = V::driverActionController.get();
        if (!dac) return;
        auto* wheel = engine::CreateObject("wheel input");
        input = wheel->AddComponent<MobileCarController>();
        input->SetEnabled(false);
        dac->mobileCarController = input;
        ik = dac->ik.get();
    }
    // The step lets the controller read the new steering and update the weights before the test
    // looks at them.
    void Steer(float s) {
        input->steering = s;
        eng->Step(1);
    }
    DriverActionController* dac = nullptr;
    MobileCarController* input = nullptr;
    PersonIk* ik = nullptr;
};

// A person made from a skin, standing at a point, not the player's.
SceneObject* MakePerson(const Vec3& at) {
    // The skins have to be set up before the load by name below can find person3. The new person
    // gets its first update in the caller's next step.
    PersonSkins::Ensure();
    auto* p = engine::Instantiate(*engine::Resources::Load("person3"), at, engine::QuatIdentity());
    return p;
}

} // namespace

// State 3 has both hands on the wheel. In state 1, steering right, the right hand loosens and the
// left arm's bend weight drops to 0; state 2 is the mirror image for steering left. The change
// lies between 0.5 and 0.6 on both sides.
TEST(DriverActionController, SteeringSweepMovesTheHandsThroughTheHoldStates) {
    Seated game;
    ASSERT_TRUE(game.dac && game.ik && game.dac->LeftHandPoser && game.dac->RightHandPoser);
    EXPECT_EQ(game.dac->car.get(), V::car.get());
    EXPECT_FALSE(game.dac->RightHanded);
    auto& L = game.ik->effectors[PersonIk::LeftHand];
    auto& R = game.ik->effectors[PersonIk::RightHand];
    auto bend = [&](PersonIk::Chain c) { return game.ik->chains[size_t(c)].weight; };
    struct {
        float s;
        int state;
        // The loosened hand's finger weight follows 1.2 minus the amount of steering: 0.8 gives
        // 0.4, -0.7 gives 0.5 and full lock gives 0.2. Its position weight is 0.95 at 0.6 and 0.85
        // from 0.7 on, with no rotation weight at all.
        float rPos, rRot, rPoser, lPos, lRot, lPoser, lBend, rBend;
    } sweep[] = {
        {0, 3, 1, 1, 1, 1, 1, 1, 1, 1},          {0.5f, 3, 1, 1, 1, 1, 1, 1, 1, 1},
        {0.8f, 1, 0.85f, 0, 0.4f, 1, 1, 1, 0, 1}, {1, 1, 0.85f, 0, 0.2f, 1, 1, 1, 0, 1},
        {0.6f, 1, 0.95f, 0, 0.6f, 1, 1, 1, 0, 1}, {-0.5f, 3, 1, 1, 1, 1, 1, 1, 1, 1},
        {-1, 2, 1, 1, 1, 0.85f, 0, 0.2f, 1, 0},   {-0.7f, 2, 1, 1, 1, 0.85f, 0, 0.5f, 1, 0},
        {-0.6f, 2, 1, 1, 1, 0.95f, 0, 0.6f, 1, 0}, {0.2f, 3, 1, 1, 1, 1, 1, 1, 1, 1},
    };
    for (const auto& c : sweep) {
        SCOPED_TRACE(c.s);
        game.Steer(c.s);
        EXPECT_EQ(game.dac->oldstate, c.state);
        EXPECT_NEAR(R.positionWeight, c.rPos, 1e-5);
        EXPECT_NEAR(R.rotationWeight, c.rRot, 1e-5);
        EXPECT_NEAR(game.dac->RightHandPoser->weight, c.rPoser, 1e-5);
        EXPECT_NEAR(L.positionWeight, c.lPos, 1e-5);
        EXPECT_NEAR(L.rotationWeight, c.lRot, 1e-5);
        EXPECT_NEAR(game.dac->LeftHandPoser->weight, c.lPoser, 1e-5);
        EXPECT_NEAR(bend(PersonIk::LeftArm), c.lBend, 1e-5);
        EXPECT_NEAR(bend(PersonIk::RightArm), c.rBend, 1e-5);
    }
    // Touching the gear selector at full right lock keeps the right hand's full grip.
    ASSERT_TRUE(V::quickCarSettings);
    // The same steering of 1 gave the weights 0.85 and 0.2 in the sweep, so the full weights below
    // come from the touch alone.
    V::quickCarSettings->isTouching = true;
    game.Steer(1);
    EXPECT_FLOAT_EQ(R.positionWeight, 1);
    EXPECT_FLOAT_EQ(game.dac->RightHandPoser->weight, 1);
    V::quickCarSettings->isTouching = false;
}

TEST(DriverActionController, GearTouchTakesTheHandToTheLeverAndBackToItsGrip) {
    Seated game;
    ASSERT_TRUE(game.dac && game.dac->Shifter);
    game.Steer(0);
    auto* dac = game.dac;
    // The touch first drops the finger weight to 0, then brings it back with the lever's pose,
    // while the hand point itself travels to the lever. The test follows these stages in time.
    dac->Shiftgear();
    ASSERT_TRUE(dac->RightHand) << "the wheel hand points are taken at the first gear touch";
    // This is the hand point's place on the wheel, in its parent's space. GripWheel later brings
    // the hand back to it.
    const Vec3 grip = dac->RightHandPosWheel;
    EXPECT_NE(grip, Vec3(0));
    EXPECT_FLOAT_EQ(dac->RightHandPoser->weight, 0);
    game.eng->RunFor(0.1f);
    EXPECT_FLOAT_EQ(dac->RightHandPoser->weight, 1) << "the finger pose of the lever after 0.07 s";
    // The finger pose is taken from the lever's first child, so the lever object needs at least
    // one child.
    EXPECT_EQ(dac->RightHandPoser->poseRoot.get(), dac->Shifter->children()[0]);
    game.eng->RunFor(1.f);
    EXPECT_TRUE(dac->isReached);
    EXPECT_LT(glm::length(dac->RightHand->position() - dac->Shifter->position()), 0.002f);
    // The gear touch leaves the distance switch running (the map icon keeps following).
    EXPECT_TRUE(dac->IsInvoking("checkDistanceIkEnable"));
    // The way back has the same stages: the fingers open at once, close in the wheel's pose within
    // 0.4 s, and the hand point needs longer to settle in its grip.
    dac->GripWheel();
    EXPECT_FLOAT_EQ(dac->RightHandPoser->weight, 0);
    game.eng->RunFor(0.4f);
    EXPECT_FLOAT_EQ(dac->RightHandPoser->weight, 1);
    EXPECT_EQ(dac->RightHandPoser->poseRoot.get(), dac->RightHand.get());
    game.eng->RunFor(2.f);
    EXPECT_LT(glm::length(dac->RightHand->localPosition() - grip), 1e-3f);
    EXPECT_EQ(dac->RightHandPosWheel, grip) << "the grip is recorded once";
    // A lever more than 0.5 m from the hand: the hand stays and never arrives.
    dac->Shifter->SetPosition(dac->Shifter->position() + Vec3(0, 1, 0));
    const Vec3 hand = dac->RightHand->localPosition();
    dac->Shiftgear();
    game.eng->RunFor(1.f);
    // The flag was true after the first touch, so false here also shows that the earlier arrival
    // does not linger.
    EXPECT_FALSE(dac->isReached);
    EXPECT_LT(glm::length(dac->RightHand->localPosition() - hand), 1e-4f);
}

TEST(DriverActionController, FarPersonsLoseAnimatorAndSolver) {
    testsupport::TestEngine eng;
    auto* me = MakePerson(Vec3(0));
    // Distances are measured from the player's person, which stands at the origin, so d is simply
    // the other person's x.
    V::driverPerson = me;
    // d: distance; inside: seated in a car; animator, ik: enabled afterwards.
    struct {
        // On foot the solver is off at every distance tried and the animator stays on up to and
        // including 100 m. In a car both are on at 5 m and both off at 50 m.
        float d;
        bool inside;
        bool animator, ik;
    } cases[] = {
        {10, false, true, false},  {10.5f, false, true, false}, {100, false, true, false},
        {100.5f, false, false, false}, {5, true, true, true},   {50, true, false, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.d << (c.inside ? " in a car" : " on foot"));
        auto* other = MakePerson(Vec3(c.d, 0, 0));
        SceneObject* car = nullptr;
        if (c.inside) {
            car = engine::CreateObject("car");
            car->transform().SetPosition(Vec3(c.d, 0, 0));
            // A seated person is both named in the car's data and attached below the car, as it
            // would be in play.
            car->AddComponent<CarDatas>()->CurrentPerson = other;
            other->transform().SetParent(&car->transform(), true);
        }
        eng->Step(1);
        auto* dac = other->GetComponent<DriverActionController>();
        dac->ik = other->GetComponent<PersonIk>();
        EXPECT_EQ(dac->InsideCar(), c.inside);
        // Switched on beforehand, so that a solver found off afterwards was switched off by the
        // check itself.
        dac->ik->SetEnabled(true);
        // Called directly instead of waiting for its repeating timer, which makes each row
        // independent of when that timer fires.
        dac->checkDistanceIkEnable();
        EXPECT_EQ(other->GetComponent<engine::Animator>()->enabled(), c.animator);
        EXPECT_EQ(dac->ik->enabled(), c.ik);
        // The seated person is a child of the car and goes with it. The step below completes the
        // removal before the next row creates its own person.
        engine::Destroy(car ? car : other);
        eng->Step(1);
    }
}

TEST(DriverActionController, CollidersComeOnAfterGettingOutAndGoOffAtOnce) {
    testsupport::TestEngine eng(0.02f);
    auto* person = MakePerson(Vec3(0, 50, 0));
    auto* dac = person->GetComponent<DriverActionController>();
    dac->ik = person->GetComponent<PersonIk>();
    auto* cap = engine::CreateObject("cap");
    cap->transform().SetParent(&person->transform(), false);
    dac->capToHide = cap;
    eng->Step(1);
    // An empty slot counts as a failure for either value, so both outcomes also require every
    // collider in the list to exist.
    auto allOn = [&](bool on) {
        for (auto& c : dac->allColliders)
            if (!c || c->enabled() != on) return false;
        return true;
    };
    ASSERT_TRUE(dac->allColliders[1] && dac->allColliders[2]) << "the calf capsules";
    EXPECT_TRUE(allOn(false)) << "off from the start";
    dac->EnableDisableAllColliders(true);
    // The cap follows the call at once in both directions; only switching the colliders on is
    // delayed.
    EXPECT_TRUE(cap->activeSelf());
    // 0.26 s and then 0.06 s more make 0.32 s, which brackets the 0.3 s delay with a margin of at
    // least one 0.02 s step on each side.
    eng->RunFor(0.26f);
    EXPECT_TRUE(allOn(false));
    eng->RunFor(0.06f);
    EXPECT_TRUE(allOn(true)) << "0.3 s after getting out";
    dac->EnableDisableAllColliders(false);
    EXPECT_TRUE(allOn(false));
    EXPECT_FALSE(cap->activeSelf());
    // Getting in again before the 0.3 s are up cancels the pending switch-on.
    dac->EnableDisableAllColliders(true);
    eng->RunFor(0.1f);
    dac->EnableDisableAllColliders(false);
    // Together with the 0.1 s before it this is 0.6 s, well past the moment when the first call
    // would have switched the colliders on.
    eng->RunFor(0.5f);
    EXPECT_TRUE(allOn(false));
    // A calf without its own capsule gets one along x.
    auto& calf = dac->ik->bones[PersonIk::LeftLeg][1];
    engine::Destroy(calf->gameObject().GetComponent<engine::CapsuleCollider>());
    // Destruction takes effect with the step. Without it SetColliders could still find the old
    // capsule and would not add one.
    eng->Step(1);
    dac->SetColliders();
    auto* added = calf->gameObject().GetComponent<engine::CapsuleCollider>();
    ASSERT_NE(added, nullptr);
    EXPECT_EQ(added->direction(), 0);
    // With a height of 0.63 around -0.18 the capsule reaches from x = -0.495 to x = 0.135, so it
    // lies mostly on the negative side of the knee joint.
    EXPECT_EQ(added->center(), Vec3(-0.18f, 0, 0));
    EXPECT_FLOAT_EQ(added->radius(), 0.06f);
    EXPECT_FLOAT_EQ(added->height(), 0.63f);
}

TEST(DriverActionController, OtherPlayersGetANameLabelInOnlineFreeDrive) {
    // The second child's width grows with the name, 0.1 for each letter: the four letters of Alex
    // give 0.4, and an empty name shrinks it to 0.
    struct {
        const char* name;
        float width;
    } names[] = {{"Alex", 0.4f}, {"", 0}};
    for (const auto& n : names) {
        SCOPED_TRACE(n.name);
        testsupport::TestEngine eng;
        PersonSkins::Ensure();
        // Set before the person is created and cleared at the end of the pass, so that the offline
        // check further down runs without it.
        V::isMultiFree = true;
        auto* other = OnlineCarSpawn::Current().Instantiate("person5", Vec3(0), engine::QuatIdentity(), 0, {});
        ASSERT_NE(other, nullptr);
        // The name is given before the first step, so that it is there when the label is built.
        // The label then starts hidden and appears only through ShowPersonLabel.
        OnlineCarSpawn::Current().SetOwnerNickName(*other, n.name);
        eng->Step(1);
        auto* dac = other->GetComponent<DriverActionController>();
        ASSERT_TRUE(dac->PersonLabel);
        auto& label = dac->PersonLabel->transform();
        EXPECT_EQ(label.parent(), &other->transform());
        EXPECT_EQ(label.localPosition(), Vec3(0, 2.05f, 0));
        EXPECT_FALSE(dac->PersonLabel->activeSelf());
        EXPECT_EQ(dac->PersonLabel->GetComponent<engine::TextMesh>()->text, n.name);
        ASSERT_GE(label.children().size(), 2u);
        EXPECT_NEAR(label.children()[1]->localScale().x, n.width, 1e-5);
        ASSERT_TRUE(dac->speakingLabel);
        EXPECT_FALSE(dac->speakingLabel->activeSelf());
        dac->ShowPersonLabel();
        EXPECT_TRUE(dac->PersonLabel->activeSelf());
        dac->HidePersonLabel();
        EXPECT_FALSE(dac->PersonLabel->activeSelf());
        V::isMultiFree = false;
    }
    // Offline nobody gets a label.
    testsupport::TestEngine eng;
    auto* p = MakePerson(Vec3(0));
    eng->Step(1);
    EXPECT_FALSE(p->GetComponent<DriverActionController>()->PersonLabel);
}

namespace {

// Free drive with the player's person out of the car and standing.
struct Walker : worldtest::FreeDrive {
    // Drives in as the seated fixture does, then takes the person out of the car. The 0.5 s
    // afterwards covers the 0.3 s delay before the body colliders come on.
    Walker() : FreeDrive(0) {
        Start();
        for (int f = 0; f < 300 && V::MenuIndex != int(SceneMenu::Driving); ++f) eng->Step(1);
        eng->RunFor(0.2f);
        V::carOutInControl->OutCar(V::driverPerson.get(), V::car.get());
        eng->RunFor(0.5f);
        person = V::driverPerson.get();
        dac = person->GetComponent<DriverActionController>();
    }
    // A trigger zone with a name (and a tag) at the person.
    SceneObject* Zone(const std::string& name, const std::string& tag = "") {
        // The zone sits at the person's position, but the tests pass its collider to the trigger
        // handlers themselves. That fixes the order of entering and leaving without relying on
        // physics contacts.
        auto* z = engine::CreateObject(name);
        if (!tag.empty()) z->SetTag(tag);
        z->transform().SetPosition(person->transform().position());
        auto* box = z->AddComponent<engine::BoxCollider>();
        box->SetTrigger(true);
        return z;
    }
    // Gives an empty string when there is no message label, which then looks the same as a cleared
    // message.
    std::string message() { return V::mainController->MessageLabel ? V::mainController->MessageLabel->text() : ""; }
    SceneObject* person = nullptr;
    DriverActionController* dac = nullptr;
};

} // namespace

TEST(DriverActionController, OnFootZonesOfFreeDrive) {
    Walker game;
    ASSERT_TRUE(game.dac && V::freeDriveControl);
    auto* fdc = V::freeDriveControl.get();
    struct {
        const char* name;
        int action;
        const char* text;
    } buttons[] = {
        {"BuyHome", FreeDriveControl::kBuyHome, "Buy Home!\n$500000"},
        {"BuyFastFoodBuilding1", 2, "Buy&Get Profit!\n$200000"},
        {"BuyFastFoodBuilding4", 9, "Buy&Get Profit!\n$200000"},
    };
    for (const auto& b : buttons) {
        SCOPED_TRACE(b.name);
        // Reset for each row, so that an index left by the previous zone cannot pass for the new
        // one.
        fdc->actionIndex = -1;
        auto* zone = game.Zone(b.name);
        game.dac->OnTriggerEnter(*zone->GetComponent<engine::Collider>());
        EXPECT_EQ(fdc->actionIndex, b.action);
        ASSERT_TRUE(V::menuLelveParent->ActionButtonText);
        EXPECT_EQ(V::menuLelveParent->ActionButtonText->text(), b.text);
        engine::Destroy(zone);
    }
    // Leaving the home's trigger hides the button.
    auto* home = game.Zone("BuyHome");
    game.dac->OnTriggerEnter(*home->GetComponent<engine::Collider>());
    game.dac->OnTriggerExit(*home->GetComponent<engine::Collider>());
    EXPECT_FALSE(V::menuLelveParent->ActionButton->activeSelf());
    // Another person walking in changes nothing for the player.
    auto* other = MakePerson(game.person->transform().position());
    // The second person needs its first update before its handler is called. It stands in the same
    // spot, so only its not being the player's person sets it apart.
    game.eng->Step(1);
    fdc->actionIndex = -1;
    other->GetComponent<DriverActionController>()->OnTriggerEnter(*home->GetComponent<engine::Collider>());
    EXPECT_EQ(fdc->actionIndex, -1);
    // Nothing reacts in the follow-the-car level.
    auto keep = V::CurrentLevel;
    V::CurrentLevel = std::make_shared<OneLevelScript>();
    V::CurrentLevel->id = V::NotParkingSceneID;
    // Cleared first, so that a message shown by the handler would be noticed as well as a changed
    // action.
    V::isShowNewMessage = false;
    game.dac->OnTriggerEnter(*home->GetComponent<engine::Collider>());
    EXPECT_EQ(fdc->actionIndex, -1);
    EXPECT_FALSE(V::isShowNewMessage);
    V::CurrentLevel = keep;
}

TEST(DriverActionController, TollBoothsAreWorkedOneAtATime) {
    Walker game;
    ASSERT_TRUE(game.dac);
    auto* first = game.Zone("TollP");
    auto* firstBooth = first->AddComponent<TallPerson>();
    auto* second = game.Zone("TollP");
    auto* secondBooth = second->AddComponent<TallPerson>();
    // Starts at 2, so that a camera left alone can be told from one handed to the person, which
    // ends at 1.
    V::personCamIndex = 2;
    game.dac->OnTriggerEnter(*first->GetComponent<engine::Collider>());
    EXPECT_EQ(firstBooth->person.get(), game.person);
    EXPECT_EQ(V::tallPerson.get(), firstBooth);
    EXPECT_EQ(game.message(), "You are working");
    // Preset 0 on the person: the camera's hand-over to the person then counts it on to 1.
    EXPECT_EQ(V::personCamIndex, 1);
    // The second booth: its person too, no message, no camera change.
    V::mainController->SetMessage("", 1);
    V::personCamIndex = 2;
    game.dac->OnTriggerEnter(*second->GetComponent<engine::Collider>());
    EXPECT_EQ(secondBooth->person.get(), game.person);
    // The newest booth becomes the current one, while the first keeps its person. Two booths can
    // therefore hold the same person at once.
    EXPECT_EQ(V::tallPerson.get(), secondBooth);
    EXPECT_EQ(firstBooth->person.get(), game.person);
    EXPECT_EQ(game.message(), "");
    EXPECT_EQ(V::personCamIndex, 2);
    // Leaving a booth whose person is someone else clears nothing; leaving one's own does.
    auto* someone = engine::CreateObject("someone");
    // A booth is released only by the person it holds. With someone else in the first booth, the
    // player's leaving must touch neither that person nor the current booth, which is the second.
    firstBooth->person = someone;
    game.dac->OnTriggerExit(*first->GetComponent<engine::Collider>());
    EXPECT_EQ(firstBooth->person.get(), someone);
    EXPECT_EQ(V::tallPerson.get(), secondBooth);
    game.dac->OnTriggerExit(*second->GetComponent<engine::Collider>());
    EXPECT_FALSE(secondBooth->person);
    EXPECT_FALSE(V::tallPerson);
}

TEST(DriverActionController, LaneTrackingFollowsTheNearestOfThreePoints) {
    Walker game;
    ASSERT_TRUE(game.dac);
    std::vector<SceneObject*> points;
    // Six points, 10 m apart, at x = 0 to 50, so a person's x divided by 10 tells which one is
    // nearest.
    for (int i = 0; i < 6; ++i) {
        auto* p = engine::CreateObject("lane point");
        p->transform().SetPosition(Vec3(10.f * i, 0, 0));
        points.push_back(p);
        game.dac->targets.push_back(&p->transform());
    }
    // index before, person's x (and a height that does not count) -> index, direction after.
    struct {
        // From 0 at x = 21, point 2 wins although it is two steps on, and the height of 30 changes
        // nothing. From 3 at x = 12 the index goes only to 2, although point 1 is nearer. Indices
        // 4 and 5 stay put near the end of the row, even with x = 49 beside point 5.
        int index;
        float x, y;
        int after, direction;
    } cases[] = {
        {0, 21, 30, 2, 1},  {2, 29, 0, 3, 1},  {3, 12, 0, 2, -1},
        {3, 39, 0, 4, 1},   {4, 49, 0, 4, 1},  {5, 30, 0, 5, 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.index);
        game.dac->current_tar_index = c.index;
        // Preset to 1, so that -1 can only come from this call moving the index backwards. Where
        // the index does not change, the direction stays as it was.
        game.dac->carDirection = 1;
        game.person->transform().SetPosition(Vec3(c.x, c.y, 0));
        // Called right after the move without a step between, so gravity and the person's own
        // movement cannot shift the position being tested.
        game.dac->UpdateCurrentRow();
        EXPECT_EQ(game.dac->current_tar_index, c.after);
        EXPECT_EQ(game.dac->carDirection, c.direction);
    }
}
