// An online drag or loop race as the player's car reports it: the start line
// (the opponent is told while connected), checkpoints and laps, the finish of the
// agreed distance with its outcome and stake, and leaving the race area.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "TestEngine.h"
#include "engine/core/SceneObject.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/Rigidbody.h"
#include "engine/prefs/Prefs.h"
#include "engine/scene/Scenes.h"
#include "engine/ui/Label.h"
#include "game/cars/CarDatas.h"
#include "game/core/MainController.h"
#include "game/core/MenuLevelParent.h"
#include "game/core/V.h"
#include "game/driving/CarTriggers.h"
#include "game/driving/MobileCarController.h"
#include "game/online/MultiDragRacingControll.h"
#include "game/online/MultiPlayer.h"
#include "game/online/OnlineConnection.h"

namespace {

using engine::RigidbodyConstraints;

// The free-drive scene (empty) with the race controller, the online controller, a
// HUD with the lap label, and the player's car.
class OnlineRace : public ::testing::Test {
public:
    testsupport::TestEngine eng;
    MultiDragRacingControll* race = nullptr;
    MultiPlayer* online = nullptr;
    std::vector<MultiPlayer::ValueStr> sent;
    MenuLevelParent* hud = nullptr;
    engine::SceneObject* car = nullptr;
    MobileCarController* mb = nullptr;
    engine::Rigidbody* body = nullptr;

    void SetUp() override {
        eng->scenes().LoadSceneFromJson({{"objects", nlohmann::json::array()}}, "free drive", V::FreeDriveIndex,
                                        engine::LoadSceneMode::Single);
        auto* cam = engine::CreateObject("Main Camera");
        race = cam->AddComponent<MultiDragRacingControll>();
        online = cam->AddComponent<MultiPlayer>();
        online->transport = [this](const MultiPlayer::ValueStr& v) { sent.push_back(v); };
        auto* ui = engine::CreateObject("UI Root");
        hud = ui->AddComponent<MenuLevelParent>();
        auto* lap = engine::CreateObject("lap");
        hud->loopCountLabel = lap->AddComponent<ui::Label>();
        hud->exitRaceButton = engine::CreateObject("exit race");
        car = engine::CreateObject("car13");
        body = car->AddComponent<engine::Rigidbody>();
        mb = car->AddComponent<MobileCarController>();
        car->AddComponent<CarTriggers>();
        V::car = car;
        V::isFreeDriveMode = true;
        V::money = 10000;
        eng->Step(1);
    }
    engine::Collider& Trigger(const std::string& name) {
        auto* obj = engine::CreateObject(name);
        auto* box = obj->AddComponent<engine::BoxCollider>();
        box->SetTrigger(true);
        return *box;
    }
    void Enter(engine::Collider& trigger) { mb->OnTriggerEnter(trigger); }
    void Enter(const std::string& name) { Enter(Trigger(name)); }
    // The green light has been given for the agreed distance.
    void Racing(int distance) {
        V::RacingGameMode = V::RaceStarted = true;
        V::carOnFinish = false;
        V::SelectedDistance = distance;
        V::TimeMultiRaceCarFinish = 0;
    }
};

TEST_F(OnlineRace, StartLineHoldsTheCarAndTellsTheOpponentOnlyWhileConnected) {
    auto& connection = eng->system<OnlineConnection>();
    V::RacingGameMode = true;
    V::RaceStarted = false;
    V::LastInvitationReceivedId = 4021;
    for (bool connected : {true, false}) {
        SCOPED_TRACE(connected ? "connected" : "not connected");
        sent.clear();
        connection.SetConnected(connected);
        mb->ready = false;
        mb->state = 2;
        body->SetConstraints(RigidbodyConstraints::None);
        body->SetVelocity({0, 0, 4});
        Enter("stop");
        EXPECT_EQ(mb->state, 1);
        EXPECT_TRUE(mb->ready);
        EXPECT_FLOAT_EQ(body->velocity().z, 0);
        EXPECT_EQ(body->constraints() & RigidbodyConstraints::FreezePosition, RigidbodyConstraints::FreezePosition);
        ASSERT_EQ(sent.size(), connected ? 1u : 0u);
        if (connected) {
            EXPECT_EQ(sent[0].code, MessageCode::RaceAtStartLine);
            EXPECT_EQ(sent[0].b, "4021");
            EXPECT_EQ(sent[0].name, "");
            EXPECT_EQ(sent[0].view.get(), car);
        }
        // Once at the line, the trigger again sends nothing more.
        Enter("stop");
        EXPECT_EQ(sent.size(), connected ? 1u : 0u);
    }
}

TEST_F(OnlineRace, TrackOneCountsTwoLapsOfFourCheckpoints) {
    std::vector<engine::Collider*> checkPoints;
    for (int i = 0; i < 4; ++i) {
        checkPoints.push_back(&Trigger("CheckPoint"));
        race->allCheckPoints.push_back(&checkPoints.back()->gameObject());
    }
    race->CheckPointOverAll = 4;
    race->loopOverAll = 2;
    Racing(1);
    auto& finish = Trigger("Finish1000");
    auto passCheckPoints = [&](int count) {
        for (int i = 0; i < count; ++i) Enter(*checkPoints[size_t(i)]);
    };

    // Another car through a checkpoint counts nothing and leaves it in place.
    V::car = engine::CreateObject("car9");
    Enter(*checkPoints[0]);
    EXPECT_EQ(race->checkPointCount, 0);
    EXPECT_TRUE(checkPoints[0]->gameObject().activeSelf());
    V::car = car;
    // Three of four checkpoints: the finish line does nothing.
    passCheckPoints(3);
    EXPECT_EQ(race->checkPointCount, 3);
    EXPECT_FALSE(checkPoints[0]->gameObject().activeSelf());
    Enter(finish);
    EXPECT_EQ(race->loopCount, 0);
    // The fourth: the first lap counts, its checkpoints come back, the label reads 2/2.
    Enter(*checkPoints[3]);
    Enter(finish);
    EXPECT_EQ(race->loopCount, 1);
    EXPECT_EQ(race->checkPointCount, 0);
    for (auto* c : checkPoints) EXPECT_TRUE(c->gameObject().activeSelf());
    EXPECT_TRUE(hud->loopCountLabel->gameObject().activeSelf());
    EXPECT_EQ(hud->loopCountLabel->text(), "[99ff00][u]2[-][/u]/2");
    EXPECT_FLOAT_EQ(V::money, 10000);
    // The other distances' finish lines are not this race's.
    passCheckPoints(4);
    Enter("Finish500");
    Enter("FinishLoop");
    EXPECT_EQ(race->loopCount, 1);
    // The second lap finishes: held, slowed to two thirds, paid and counted.
    body->SetVelocity({0, 0, 30});
    Enter(finish);
    EXPECT_EQ(mb->state, 1);
    EXPECT_TRUE(V::carFinished);
    EXPECT_NEAR(body->velocity().z, 20, 1e-4f);
    EXPECT_FLOAT_EQ(V::money, 15000);
    EXPECT_EQ(engine::Prefs::GetInt("RaceWin", 0), 1);
    EXPECT_FALSE(hud->loopCountLabel->gameObject().activeSelf());
}

TEST_F(OnlineRace, FinishOfTheAgreedDistanceDecidesTheOutcome) {
    struct Case {
        const char* what;
        int distance;
        const char* trigger;
        bool raceStarted, alreadyFinished, playersCar;
        float opponentTime;
        float moneyChange;
        int wins, losses;
    } cases[] = {
        {"402 m won: no result of the opponent yet", 0, "Finish500", true, false, true, 0, 5000, 1, 0},
        {"1600 m lost: the opponent's time arrived first", 1, "Finish1000", true, false, true, 31.2f, -2500, 0, 1},
        {"track 2 won", 2, "FinishLoop", true, false, true, 0, 5000, 1, 0},
        {"another distance's finish", 0, "Finish1000", true, false, true, 0, 0, 0, 0},
        {"before the green light", 0, "Finish500", false, false, true, 0, 0, 0, 0},
        {"after the own finish", 0, "Finish500", true, true, true, 0, 0, 0, 0},
        {"another car crosses it", 0, "Finish500", true, false, false, 0, 0, 0, 0},
    };
    auto* other = engine::CreateObject("car9");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        engine::Prefs::DeleteAll();
        V::money = 10000;
        V::car = c.playersCar ? car : other;
        Racing(c.distance);
        V::RaceStarted = c.raceStarted;
        V::carOnFinish = c.alreadyFinished;
        V::carFinished = false;
        V::TimeMultiRaceCarFinish = c.opponentTime;
        mb->state = 3;
        Enter(c.trigger);
        EXPECT_FLOAT_EQ(V::money - 10000, c.moneyChange);
        EXPECT_EQ(engine::Prefs::GetInt("RaceWin", 0), c.wins);
        EXPECT_EQ(engine::Prefs::GetInt("RaceLose", 0), c.losses);
        EXPECT_EQ(V::carFinished, c.moneyChange != 0);
        EXPECT_EQ(mb->state, c.moneyChange != 0 ? 1 : 3);
    }
}

TEST_F(OnlineRace, LeavingTheRaceAreaAfterTheGreenLightCostsTheStakeAndEndsTheRace) {
    auto& border = Trigger("OutOfRacePlace");
    auto* triggers = car->GetComponent<CarTriggers>();
    auto* datas = car->AddComponent<CarDatas>();
    auto* message = engine::CreateObject("message")->AddComponent<ui::Label>();
    engine::CreateObject("controller")->AddComponent<MainController>()->MessageLabel = message;
    eng->Step(1);
    V::money = 10000;
    // Before the green light it costs nothing and the race goes on.
    V::RacingGameMode = true;
    V::RaceStarted = false;
    triggers->OnTriggerEnter(border);
    EXPECT_FLOAT_EQ(V::money, 10000);
    EXPECT_TRUE(V::RacingGameMode);

    Racing(0);
    mb->isComp = true;
    race->checkPointCount = 2;
    V::RacingCar2 = engine::CreateObject("opponent");
    hud->exitRaceButton->SetActive(true);
    body->SetConstraints(RigidbodyConstraints::FreezePosition | RigidbodyConstraints::FreezeRotationZ);
    // A passed checkpoint, the opponent's finish already in, the drift aid off for the race.
    auto* passed = engine::CreateObject("CheckPoint");
    passed->SetActive(false);
    race->allCheckPoints.push_back(passed);
    V::TimeMultiRaceCarFinish = 31.2f;
    V::driftMode = true;
    triggers->OnTriggerEnter(border);
    EXPECT_EQ(message->text(), "Race wasted!\n-2500");
    EXPECT_FLOAT_EQ(V::money, 7500);
    EXPECT_EQ(engine::Prefs::GetInt("RaceLose", 0), 0);  // a loss is not counted
    EXPECT_FALSE(V::RacingGameMode);
    EXPECT_FALSE(V::RaceStarted);
    EXPECT_FALSE(mb->isComp);
    EXPECT_EQ(race->checkPointCount, 0);
    EXPECT_FALSE(V::RacingCar2);
    EXPECT_FALSE(hud->exitRaceButton->activeSelf());
    EXPECT_EQ(body->constraints(), RigidbodyConstraints::FreezeRotationZ);
    // The next race starts clean: checkpoints back, no opponent's time, the drift aid on.
    EXPECT_TRUE(passed->activeSelf());
    EXPECT_EQ(V::TimeMultiRaceCarFinish, 0);
    EXPECT_TRUE(datas->driftModeOn);
    // Once ended, the border costs nothing more.
    triggers->OnTriggerEnter(border);
    EXPECT_FLOAT_EQ(V::money, 7500);
}

} // namespace
