// Playing parking levels: start, corners, completion with its reward and best time,
// fails, one outcome per attempt, and moving on to the next level.
#include <gtest/gtest.h>

#include "LevelDriver.h"
#include "engine/prefs/Prefs.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/Rigidbody.h"
#include "engine/core/SceneObject.h"
#include "engine/scene/Scene.h"
#include "engine/scene/Scenes.h"
#include "game/driving/MobileCarController.h"
#include "game/levels/LoadControl.h"
#include "engine/ui/Label.h"
#include "game/core/MenuLevelParent.h"
#include "game/core/V.h"
#include "game/levels/LevelScript.h"

using engine::Prefs;
using leveltest::LevelDriver;

namespace {
bool DoneMenuOpen() { return V::MenuIndex == 4; }
}

TEST(LevelPlay, ParkingOnTheTargetCompletesAndPays) {
    LevelDriver d;
    ASSERT_TRUE(d.Enter(0));
    V::money = 1000;
    ASSERT_TRUE(d.PressStart());
    EXPECT_TRUE(V::LevelStarted);
    EXPECT_EQ(V::MenuIndex, 1);
    d.DriveToTarget();
    EXPECT_TRUE(V::FLeft && V::FRight && V::RLeft && V::RRight);
    ASSERT_TRUE(d.RunUntil(DoneMenuOpen, 3));
    // 60 s level time, no countdown: 60 x 30.
    EXPECT_FLOAT_EQ(V::money, 2800);
    EXPECT_TRUE(Prefs::HasKey("bestResultID0"));
    EXPECT_FLOAT_EQ(Prefs::GetFloat("bestResultID0", -1), 0);
}

// A scripted driver completes every level of the play order; each pays and stores
// a best result. (The levels with loose cargo are left out: a car moved as a held
// body does not carry loose pieces along; LevelPhysicsTest drives those.)
TEST(LevelPlay, EveryLevelOfThePlayOrderCanBeCompleted) {
    std::vector<std::string> failed;
    for (int id : V::IDOrderLevels) {
        if (id == 43) continue;  // the free-drive entry
        if (id == 52 || id == 54 || id == 79 || id == 80 || id == 81 || id == 84 || id == 86) continue;
        LevelDriver d;
        if (!d.Enter(id)) {
            failed.push_back("level " + std::to_string(id) + " does not load");
            continue;
        }
        V::money = 0;
        if (!leveltest::CompleteLevel(d, id)) {
            failed.push_back("level " + std::to_string(id) + " not completed (menu " + std::to_string(V::MenuIndex) +
                             ", \"" + V::failString + "\")");
            continue;
        }
        if (!(V::money > 0)) failed.push_back("level " + std::to_string(id) + " paid nothing");
        if (!Prefs::HasKey("bestResultID" + std::to_string(id))) failed.push_back("level " + std::to_string(id) + " stored no best");
    }
    for (auto& f : failed) ADD_FAILURE() << f;
}

// Every way a level fails shows its reason on the fail menu, pays nothing, and a
// later completion of the same attempt pays nothing either.
TEST(LevelPlay, FailPathsShowTheirReasonAndEndTheAttempt) {
    struct Case {
        int id;
        const char* what;
        std::function<void(LevelDriver&)> act;
        const char* reason;
    } cases[] = {
        {0, "pedestrian",
         [](LevelDriver& d) {
             auto* ped = engine::CreateObject("Pedestrian");
             ped->SetTag("ped");
             ped->transform().SetPosition(V::car->transform().position() + engine::Vec3(0, 0.9f, 6));
             ped->AddComponent<engine::BoxCollider>()->SetSize({0.5f, 1.8f, 0.5f});
             ped->AddComponent<engine::Rigidbody>()->SetMass(70);
             d.DriveBy({0, 0, 10}, 6);
         },
         "Avoid inadequate pedestrian :)"},
        {81, "trailer crash",
         [](LevelDriver& d) {
             // A crate falls hard onto the rear of the trailer, clear of its cargo.
             auto* crate = engine::CreateObject("Crate");
             auto& trailer = V::Trailer->transform();
             crate->transform().SetPosition(trailer.position() - trailer.forward() * 3.f + engine::Vec3(0, 3, 0));
             crate->AddComponent<engine::BoxCollider>()->SetSize({1, 1, 1});
             auto* body = crate->AddComponent<engine::Rigidbody>();
             body->SetMass(200);
             body->SetVelocity({0, -12, 0});
             d.eng->RunFor(0.5f);
         },
         "Trailer Damaged!"},
        {54, "lost cargo",
         [](LevelDriver& d) {
             d.eng->RunFor(0.7f);  // the cargo is let go 0.5 s after the start
             auto& piece = V::loadControl->loads[0].childs[0];
             piece->SetPosition(V::car->transform().position() + engine::Vec3(3, 0.3f, 0));
             d.eng->RunFor(0.2f);
             V::loadControl->loads[0].childs[1]->SetPosition(V::car->transform().position() + engine::Vec3(-3, 0.3f, 0));
         },
         "Load Lost!"},
        {42, "falling behind the red car",
         [](LevelDriver& d) {
             if (auto* body = V::car->GetComponent<engine::Rigidbody>()) body->SetKinematic(true);
             V::car->transform().SetPosition(V::CarToFollow->transform().position() + engine::Vec3(0, 0, -70.2f));
             V::CarToFollow->GetComponent<engine::Rigidbody>()->SetKinematic(true);
         },
         "Drive Faster!"},
        {59, "rival first",
         [](LevelDriver& d) {
             d.eng->RunFor(0.1f);
             V::RaceStarted = true;  // the lights have gone green
             V::car2Finished = true;
             auto* mobile = V::car->GetComponent<MobileCarController>();
             mobile->state = 3;
             d.DriveBy({0, 0, 400.f - V::car->transform().position().z}, 80);
         },
         "#2\nTune or Change car"},
    };
    for (auto& c : cases) {
        SCOPED_TRACE(c.what);
        LevelDriver d;
        ASSERT_TRUE(d.Enter(c.id));
        V::money = 500;
        ASSERT_TRUE(d.PressStart());
        c.act(d);
        ASSERT_TRUE(d.RunUntil([] { return V::MenuIndex == 5; }, 3)) << "menu " << V::MenuIndex;
        EXPECT_EQ(V::failString, c.reason);
        d.eng->RunFor(0.7f);  // the fail label is written after 0.6 s
        EXPECT_EQ(V::menuLelveParent->FailLabel->text(), c.reason);
        V::levelScript->OpenLevelDoneMenu();  // a late completion of the failed attempt
        EXPECT_EQ(V::MenuIndex, 5);
        EXPECT_FLOAT_EQ(V::money, 500) << "nothing paid";
        EXPECT_FALSE(Prefs::HasKey("bestResultID" + std::to_string(c.id)));
    }
}

TEST(LevelPlay, ASecondCompletionOfOneAttemptPaysNothingAndReplayStartsAfresh) {
    LevelDriver d;
    ASSERT_TRUE(d.Enter(54));
    ASSERT_TRUE(d.PressStart());
    d.eng->RunFor(0.7f);
    // A piece falls, and the player replays at once: the pending fail is dropped.
    V::loadControl->loads[0].childs[0]->SetPosition(V::car->transform().position() + engine::Vec3(3, 0.3f, 0));
    d.eng->RunFor(0.5f);
    ASSERT_TRUE(V::loadColidedInvoked);
    ASSERT_TRUE(d.Press("Driving/Pause"));
    ASSERT_TRUE(d.Press("Pause/Replay"));
    d.eng->RunFor(1.f);
    EXPECT_EQ(V::MenuIndex, 1) << "still playing after the replay";
    V::money = 0;
    V::levelScript->OpenLevelDoneMenu();
    V::levelScript->OpenLevelDoneMenu();
    d.eng->RunFor(0.7f);
    ASSERT_TRUE(d.Press("Level Done/Replay"));
    EXPECT_FLOAT_EQ(V::money, 2700) << "paid once: 90 s x 30";
}

// "Next" takes the next id of the play order: in the same scene the level restarts
// in place, in another scene that scene loads.
TEST(LevelPlay, NextLoadsTheNextLevelOfThePlayOrder) {
    struct Case {
        int from, to;
        bool sameScene;
    } cases[] = {{0, 1, true}, {28, 30, false}};
    for (auto c : cases) {
        LevelDriver d;
        ASSERT_TRUE(d.Enter(c.from));
        ASSERT_TRUE(leveltest::CompleteLevel(d, c.from));
        auto* scene = &engine::SceneManager::GetActiveScene();
        const int sceneIndex = scene->buildIndex();
        ASSERT_TRUE(d.Press("Level Done/Next"));
        d.eng->Step(5);
        EXPECT_EQ(V::CurrentLevel->id, c.to);
        EXPECT_EQ(engine::SceneManager::GetActiveScene().buildIndex() == sceneIndex, c.sameScene);
        EXPECT_EQ(V::MenuIndex, 0) << "the first menu of level " << c.to;
        ASSERT_TRUE(V::car);
        EXPECT_NEAR(glm::length(V::car->transform().position() - V::levelScript->carInitialPos), 0, 0.5f);
    }
}
