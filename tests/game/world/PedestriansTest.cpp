// Pedestrians, the home's dog and the two simple movers.
#include <gtest/gtest.h>

#include "TestEngine.h"
#include "engine/anim/LookAtIk.h"
#include "engine/core/Engine.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Transform.h"
#include "engine/math/Random.h"
#include "engine/kits/CrowdStandingGroup.h"
#include "engine/kits/CrowdWalkPath.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/Rigidbody.h"
#include "engine/audio/AudioSource.h"
#include "game/cars/CarDatas.h"
#include "game/core/MainController.h"
#include "game/core/V.h"
#include "game/levels/LevelScript.h"
#include "game/levels/MouseCarController.h"
#include "game/world/DogMove.h"
#include "game/world/MoveForward.h"
#include "game/world/Movements.h"
#include "game/world/PedestrainCreate.h"
#include "game/world/TrafficCarTriger.h"
#include "game/world/TriggerScriptTrafficCar.h"

namespace {

// A component on an object that never becomes active: a registry entry without its hooks.
template <class T> T* Dormant(const char* name) {
    auto* o = engine::CreateObject(name);
    // Switched off before the component is added, because on an active object the component's
    // start-up hooks would run.
    o->SetActive(false);
    return o->AddComponent<T>();
}

// No rigidbody is added, so the box is a static collider.
engine::BoxCollider* Box(const char* name, engine::Vec3 at, engine::Vec3 size) {
    auto* o = engine::CreateObject(name);
    o->transform().SetPosition(at);
    auto* box = o->AddComponent<engine::BoxCollider>();
    box->SetSize(size);
    return box;
}

struct Dog {
    // Must stay the first member: the two objects below are created by their initialisers, which
    // need the engine to exist.
    testsupport::TestEngine eng{0.02f};
    engine::SceneObject* person = engine::CreateObject("person");
    engine::SceneObject* home = engine::CreateObject("home spot");
    DogMove* dog = nullptr;
    Dog() {
        // A fixed seed makes the dog's random choices, such as its bark pitch, the same on each
        // run.
        eng->random().Seed(3);
        home->transform().SetPosition({-50, 0, 0});
        auto* o = engine::CreateObject("Dog");
        o->AddComponent<engine::AudioSource>();
        dog = o->AddComponent<DogMove>();
        dog->middlePoint = &home->transform();
        dog->barkSound = o->GetComponent<engine::AudioSource>();
        V::driverPerson = person;
        V::OutOfCar = true;
        eng->Step(1);
    }
    // The globals outlive the engine, so the pointer to the person is dropped before the engine
    // takes the object with it.
    ~Dog() {
        V::driverPerson = nullptr;
        V::OutOfCar = false;
    }
    // The dog starts at the origin, so until it moves, z is also its distance from the person.
    void PersonAt(float z) { person->transform().SetPosition({0, 0, z}); }
};

} // namespace

TEST(Pedestrians, DogDistanceTable) {
    struct Case {
        float d;
        bool wall;
        // The state and speed before the step matter because some bands keep them: at 3 m a
        // walking dog turns idle, while a sniffing one at speed 0 goes on sniffing.
        int stateBefore;
        float speedBefore;
        int state;
        float speed;
    } cases[] = {
        {10, false, DogMove::kIdle, 0, DogMove::kRun, 3},
        {6, false, DogMove::kIdle, 0, DogMove::kWalk, 1},   // exactly 6: walks
        {4, false, DogMove::kIdle, 0, DogMove::kWalk, 1},   // exactly 4: walks
        {3, false, DogMove::kWalk, 1, DogMove::kIdle, 0},
        {3, false, DogMove::kSniff, 0, DogMove::kSniff, 0}, // already stopped: stays as it is
        {15, true, DogMove::kRun, 3, DogMove::kIdle, 0},    // a wall in between stops it even far
        {50, false, DogMove::kRun, 3, DogMove::kRun, 3},    // 20..100 m: nothing changes
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.d << (c.wall ? " behind a wall" : ""));
        Dog t;
        // Centred halfway along the line from dog to person, for 15 m at z = 7.5, and wide enough
        // to block it.
        if (c.wall) Box("wall", {0, 0.5f, c.d / 2}, {4, 2, 0.2f});
        t.eng->Step(1);
        t.PersonAt(c.d);
        // Set after the last frame and followed directly by DistanceStep, so the result is that
        // one call's and not the frame update's.
        t.dog->state = c.stateBefore;
        t.dog->Speed = c.speedBefore;
        t.dog->DistanceStep();
        EXPECT_EQ(t.dog->state, c.state);
        EXPECT_FLOAT_EQ(t.dog->Speed, c.speed);
        EXPECT_EQ(t.dog->Target.get(), &t.person->transform());
    }
}

TEST(Pedestrians, DogFollowsOnFootOnlyGoesHomeWhenFarAndBarksSeldom) {
    Dog t;
    t.PersonAt(10);
    t.dog->DistanceStep();
    EXPECT_TRUE(t.dog->soundPlayed);
    // The bark locks itself and schedules its own unlocking; without the pending call the dog
    // would stay silent after one bark.
    EXPECT_TRUE(t.dog->IsInvoking("ResetSoundPlayed"));
    const float pitch = t.dog->barkSound->pitch();
    EXPECT_GE(pitch, 0.5f);
    EXPECT_LE(pitch, 1.4f + 1e-5f);
    EXPECT_NEAR(pitch * 10, std::round(pitch * 10), 1e-4f) << "pitch in steps of 0.1";
    // The pitch serves as the trace of a bark, since a new one would draw a new pitch.
    t.dog->DistanceStep();
    EXPECT_FLOAT_EQ(t.dog->barkSound->pitch(), pitch) << "a locked bark changes nothing";

    // Running at 3 m/s toward the person on foot, facing it.
    t.eng->Step(25);
    // 25 frames x 0.02 s x 3 m/s = 1.5 m. That leaves 8.5 m to the person, still in the running
    // band, so the speed holds throughout.
    EXPECT_NEAR(t.dog->transform().position().z, 25 * 0.02f * 3, 0.01f);
    EXPECT_NEAR(t.dog->transform().forward().z, 1, 1e-4f);

    // In a car the dog stands still, though its distance rules still choose a state.
    V::OutOfCar = false;
    const engine::Vec3 stood = t.dog->transform().position();
    // Forced to a full run, so that standing still below is due to the car and not to a speed of
    // 0.
    t.dog->state = DogMove::kRun;
    t.dog->Speed = 3;
    t.eng->Step(10);
    EXPECT_EQ(t.dog->transform().position(), stood);
    EXPECT_NE(t.dog->state, DogMove::kRun) << "arrived or held: it picks an idle";
    t.dog->DistanceStep();
    EXPECT_EQ(t.dog->state, DogMove::kRun);

    // Over 100 m away it waits at its home spot without moving.
    t.PersonAt(200);
    t.dog->DistanceStep();
    // No frame runs between the call and this check, so the dog is placed at home outright and
    // does not walk there.
    EXPECT_EQ(t.dog->transform().position(), engine::Vec3(-50, 0, 0));
    EXPECT_EQ(t.dog->state, DogMove::kPiss);
    EXPECT_FALSE(t.dog->canMove);
    // Called by hand here; it ends the hold that kept canMove false.
    t.dog->PissingDone();
    EXPECT_EQ(t.dog->state, DogMove::kIdle);
    EXPECT_TRUE(t.dog->canMove);

    // Without a person it heads for its home spot and looks for nobody.
    V::driverPerson = nullptr;
    // The person object still exists, about 50 m from the dog, but V no longer names it, so it
    // must not become the target. The dog already stands on its home spot, which is why it idles.
    t.person->transform().SetPosition({0, 0, 5});
    t.dog->DistanceStep();
    EXPECT_EQ(t.dog->Target.get(), &t.home->transform());
    EXPECT_EQ(t.dog->state, DogMove::kIdle);
}

TEST(Pedestrians, StandingPeopleOfALevelBecomeItsAudience) {
    testsupport::TestEngine eng(0.02f);
    auto* level = Dormant<LevelScript>("level");
    // The point that the standing people are expected to face.
    level->parkingTriggerParentPos = {0, 0, 30};
    V::levelScript = level;
    V::isLevelScene = true;
    auto* car = Dormant<CarDatas>("car");
    car->body = engine::CreateObject("body");
    V::car = &car->gameObject();
    V::PersonAudience = {engine::CreateObject("from an earlier level")};
    // The destruction takes effect in the next frame and leaves a dead handle in the list, as a
    // level change would.
    engine::Destroy(V::PersonAudience[0].get());
    eng->Step(1);

    auto* group = engine::CreateObject("Talking")->AddComponent<engine::CrowdStandingGroup>();
    group->count = 2;
    auto* path = engine::CreateObject("Walk")->AddComponent<engine::CrowdWalkPath>();
    for (float x : {0.f, 10.f}) {
        auto* p = engine::CreateObject("p");
        p->transform().SetParent(&path->transform(), false);
        p->transform().SetPosition({x, 0, 0});
    }
    auto* maker = engine::CreateObject("Pedestrians")->AddComponent<PedestrainCreate>();
    maker->talkingPeople = {group};
    maker->walkPath = {path};
    // The maker's Start runs in this frame, so its groups and paths, and the globals it reads,
    // have to be filled in before it.
    eng->Step(1);

    ASSERT_EQ(V::PersonAudience.size(), 2u) << "the dead entry is dropped, the two people join";
    for (auto& person : V::PersonAudience) {
        ASSERT_TRUE(person);
        const engine::Vec3 f = person->transform().forward();
        const engine::Vec3 to = glm::normalize(engine::Vec3(0, 0, 30) - person->transform().position());
        EXPECT_NEAR(glm::dot(f, to), 1, 1e-3f) << "faces the parking spot";
        // They turn about the upright axis without tilting.
        EXPECT_NEAR(person->transform().eulerAngles().x, 0, 1e-3f);
        auto* look = person->GetComponent<engine::LookAtIk>();
        ASSERT_TRUE(look);
        // The head-turning is attached and aimed at the car's body but has no effect yet at weight
        // 0.
        EXPECT_EQ(look->weight, 0);
        EXPECT_EQ(look->target.get(), &car->body->transform());
    }
    EXPECT_EQ(path->par->transform().children().size(), size_t(path->count));

    // Free drive carries a level controller too, but its standing people are no audience.
    V::isLevelScene = false;
    // Emptied first, so that anything found after the second Start would have been added by it.
    V::PersonAudience.clear();
    maker->Start();
    EXPECT_TRUE(V::PersonAudience.empty());

    // At the lowest quality setting no walkers come, and the old ones go.
    V::quality = -1;
    maker->Start();
    EXPECT_FALSE(path->par);
    // These globals are shared by the whole test process and some point into this engine, so they
    // are reset before it goes.
    V::quality = 0;
    V::isLevelScene = false;
    V::car = nullptr;
    V::levelScript = nullptr;
    V::PersonAudience.clear();
}

TEST(Pedestrians, TrafficCarStopsForAWalkerOnACrossing) {
    testsupport::TestEngine eng(0.02f);
    V::isFreeDriveMode = true;
    // A traffic car waiting with its front trigger box over the crossing at x = 0.
    auto* car = engine::CreateObject("traffic");
    car->SetTag("TrafficCar");
    car->transform().SetPosition({0, 0, -6});
    car->AddComponent<engine::Rigidbody>()->SetKinematic(true);
    auto* mcc = car->AddComponent<MouseCarController>();
    // The car must not drive; its StopCar flag is used here just to read what the front trigger
    // decides.
    mcc->SetEnabled(false);
    auto* box = engine::CreateObject("Trigger");
    box->transform().SetParent(&car->transform(), false);
    // Car at z = -6 plus 4 puts the box centre at z = -2, on the walkers' line. With a depth of 3
    // it covers z from -3.5 to -0.5.
    box->transform().SetLocalPosition({0, 1, 4});
    auto* front = box->AddComponent<TriggerScriptTrafficCar>();
    front->mcc = mcc;
    auto* sensor = box->AddComponent<engine::BoxCollider>();
    sensor->SetSize({3, 2, 3});
    sensor->SetTrigger(true);

    // A walker template as the scene keeps it: tagged, with a body that follows its pose.
    auto* look = engine::CreateObject("walker");
    look->SetTag("ped");
    look->AddComponent<engine::Rigidbody>()->SetKinematic(true);
    look->AddComponent<engine::BoxCollider>()->SetSize({0.5f, 1.8f, 0.5f});
    look->SetActive(false);
    auto* path = engine::CreateObject("Crossing")->AddComponent<engine::CrowdWalkPath>();
    for (float x : {-10.f, 10.f}) {
        auto* p = engine::CreateObject("p");
        p->transform().SetParent(&path->transform(), false);
        // Half the 1.8 m height, so the walker's box stands on y = 0 and overlaps the trigger box
        // in height.
        p->transform().SetPosition({x, 0.9f, -2});
    }
    path->people = {look};
    path->count = 1;
    path->loop = false;
    // 2 m/s for 8 s is about 16 m, from x = -10 to about 6, so the walker is well clear of the box
    // by the last check.
    path->speed = 2;
    path->SpawnPeople();

    // The second flag starts true and would stay so if the walker never came near, so the first
    // one separately proves that the car stopped at all.
    bool stopped = false, stoodThroughIt = true;
    for (int f = 0; f < 400; ++f) {  // 8 s: from x = -10 past the box (x = -1.5 .. 1.5)
        eng->Step(1);
        const float x = path->par->transform().children()[0]->position().x;
        // Narrower than the box's 1.5 m, which leaves the trigger a few frames to report the
        // walker entering and leaving.
        if (std::abs(x) < 1.0f) stoodThroughIt &= mcc->StopCar;
        stopped |= mcc->StopCar;
    }
    EXPECT_TRUE(stopped);
    EXPECT_TRUE(stoodThroughIt) << "the car stands while the walker is in front";
    EXPECT_FALSE(mcc->StopCar) << "and goes on once the walker has crossed";
    V::isFreeDriveMode = false;
}

TEST(Pedestrians, MoversFlyAheadInWorldSpaceAndSpinNearTheCamera) {
    testsupport::TestEngine eng(0.02f);
    // A mover under a turned parent: its own forward is world +x.
    auto* parent = engine::CreateObject("parent");
    parent->transform().SetPosition({100, 0, 0});
    // A yaw of 90 degrees turns forward from +z to +x. A mover that advanced in its parent's space
    // instead of the world's would show up as movement in z.
    parent->transform().SetEulerAngles({0, 90, 0});
    auto* prop = engine::CreateObject("plane");
    prop->transform().SetParent(&parent->transform(), false);
    auto* mover = prop->AddComponent<MoveForward>();
    mover->maxDistance = 10;
    eng->Step(1);
    EXPECT_GE(mover->speed, 40);
    EXPECT_LE(mover->speed, 99);
    const engine::Vec3 start = mover->initPos;
    EXPECT_EQ(start, engine::Vec3(100, 0, 0));
    eng->Step(5);  // six frames in all
    const engine::Vec3 moved = prop->transform().position() - start;
    // At speed 40 a frame covers 0.8 m; from 50 up the cap of 1 m applies. Six frames make 4.8 to
    // 6 m, still short of maxDistance, so no return to the start disturbs the sum.
    EXPECT_NEAR(moved.x, std::min(mover->speed * 0.02f, 1.f) * 6, 1e-3f) << "at most a metre a frame";
    EXPECT_NEAR(moved.z, 0, 1e-4f);
    // Another 50 frames would carry it at least 40 m on, so being within 10 m means it was sent
    // back.
    eng->RunFor(1.f);
    EXPECT_LT(glm::length(prop->transform().position() - start), 10) << "back at the start after the distance step";

    auto* main = Dormant<MainController>("Main Camera");
    // Far beyond the 70 m within which the fan spins.
    main->transform().SetPosition({0, 0, 500});
    V::mainController = main;
    auto* spinner = engine::CreateObject("fan")->AddComponent<Movements>();
    eng->Step(1);
    EXPECT_FLOAT_EQ(spinner->DistanceStartMove, 70);
    const float first = spinner->transform().eulerAngles().y;
    eng->Step(20);
    const float yaw = spinner->transform().eulerAngles().y - first;
    EXPECT_NEAR(yaw, spinner->speed * 0.02f * 20, 0.01f) << "spins at once: the first distance is 0";
    // Long enough for the distance to the camera to be measured again; 500 m then stops the spin,
    // and the yaw read next must hold.
    eng->RunFor(1.2f);
    const float held = spinner->transform().eulerAngles().y;
    eng->Step(20);
    EXPECT_FLOAT_EQ(spinner->transform().eulerAngles().y, held) << "the camera is 500 m away";
    // Cleared while the engine still exists, so no later test finds a pointer to a destroyed
    // camera.
    V::mainController = nullptr;
}
