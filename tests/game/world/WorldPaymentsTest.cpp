// Speed signs, toll gates and car lifts of the free-drive world.
#include <gtest/gtest.h>

#include "WorldFixture.h"
#include "engine/core/Object.h"
#include "engine/core/Transform.h"
#include "engine/physics/BoxCollider.h"
#include "engine/prefs/Prefs.h"
#include "engine/render/TextMesh.h"
#include "engine/ui/Label.h"
#include "game/core/MainController.h"
#include "game/core/PlayerDatas.h"
#include "game/levels/SceneMenu.h"
#include "game/world/CarLifter.h"
#include "engine/physics/Rigidbody.h"
#include "engine/render/Light.h"
#include "game/core/MenuLevelParent.h"
#include "game/driving/CarTriggers.h"
#include "game/world/FreeDriveControl.h"
#include "game/world/ShakeFinishGate.h"
#include "game/world/superMarketBuilding.h"
#include "game/world/RewardBySpeed.h"
#include "game/world/TollTriger.h"
#include "game/world/TallPerson.h"
#include "game/cars/CarDatas.h"
#include "engine/audio/AudioSource.h"

using worldtest::FreeDrive;

namespace {

// Most of these tests start the whole free-drive scene through Drive, which steps up to 300
// frames, or 6 s, until the menu index says Driving. They then add their own sign, gate, lift or
// building, trigger it through the car's trigger hub, by contact or by a direct call, and read
// back money, messages, labels and stored values. Money and the current car are shared through V,
// so a test that checks pay sets a known sum first. A failed ASSERT inside Drive leaves Drive
// alone; the calling test goes on.
void Drive(FreeDrive& game) {
    game.Start();
    for (int f = 0; f < 300 && V::MenuIndex != int(SceneMenu::Driving); ++f) game.eng->Step(1);
    ASSERT_EQ(V::MenuIndex, int(SceneMenu::Driving));
}

std::string MessageText() { return V::mainController->MessageLabel->text(); }

} // namespace

TEST(WorldPayments, SpeedSignsPayByUnitAndStoreTheTargetInKmh) {
    // The target is stored in km/h whichever unit is shown. The mph figures are km/h divided by
    // 1.6 without the fraction: 100 gives 62 and 300 gives 187. The pay is 50 for each km/h shown
    // or 80 for each mph, so 62 mph pays 4960. A success raises the target by 100, and one at 400
    // stores 0 and ends the sign.
    struct Case {
        bool kph;
        int stored;       // "SpeedReward_3" before
        float speed;      // km/h
        const char* shown;
        int paid;         // 0: "Faster!"
        int storedAfter;
        const char* shownAfter;  // "" when the sign is gone
    } cases[] = {
        {true, 100, 99.4f, "100", 0, 100, "100"},
        {true, 100, 99.5f, "100", 5000, 200, "200"},   // rounds half to even: 100
        {true, 300, 310, "300", 15000, 400, "400"},
        {true, 400, 400, "400", 20000, 0, ""},
        {false, 100, 98, "62", 0, 100, "62"},          // 61 mph
        {false, 100, 100, "62", 4960, 200, "125"},
        {false, 300, 300, "187", 14960, 400, "250"},
        {false, 400, 401, "250", 20000, 0, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.kph << " " << c.stored << " " << c.speed);
        FreeDrive game(0);
        Drive(game);
        V::kph = c.kph;
        engine::Prefs::SetInt("SpeedReward_3", c.stored);
        // Zeroing the sum and adding 100 through PlayerDatas gives a fixed start, so the check
        // below is simply 100 plus the pay.
        V::money = 0;
        PlayerDatas::UpdateMoney(100);
        engine::SceneObject* signObject = engine::CreateObject("Speed Sign");
        auto* text = engine::CreateObject("Number")->AddComponent<engine::TextMesh>();
        // The sign is filled in while inactive, so its id, which selects the key SpeedReward_3,
        // and its text are set before it wakes.
        signObject->SetActive(false);
        auto* sign = signObject->AddComponent<RewardBySpeed>();
        sign->id = 3;
        sign->currentSpeedText = text;
        signObject->SetActive(true);
        engine::Ref<RewardBySpeed> alive = sign;
        game.eng->RunFor(3.1f);
        EXPECT_EQ(text->text, c.shown);
        sign->CheckSpeed(c.speed);
        game.eng->Step(1);
        EXPECT_FLOAT_EQ(V::money, 100 + c.paid);
        EXPECT_EQ(MessageText(), c.paid ? "Well Done!\n+" + std::to_string(c.paid) : std::string("Faster!"));
        // The default -1 tells a missing key from the 0 that a finished sign stores.
        EXPECT_EQ(engine::Prefs::GetInt("SpeedReward_3", -1), c.storedAfter);
        // An empty shownAfter begins with the terminating zero, so those rows expect the Ref to
        // have gone null.
        EXPECT_EQ(bool(alive), *c.shownAfter != 0) << "a finished sign is removed";
        if (*c.shownAfter) {
            EXPECT_EQ(text->text, c.shownAfter);
        }
    }
}

TEST(WorldPayments, ATollGateClosesAfterFiveSecondsAndChargesFivePerEntry) {
    FreeDrive game(0);
    Drive(game);
    V::money = 0;
    PlayerDatas::UpdateMoney(100);
    engine::SceneObject* booth = engine::CreateObject("Toll Gate");
    // The booth stands on the car, so the trigger, a box scaled to 8 by 4 by 1, already contains
    // the car when it is switched on.
    booth->transform().SetPosition(V::car->transform().position() + engine::Vec3{0, 0, 0});
    engine::SceneObject* red = engine::CreateObject("Red");
    engine::SceneObject* green = engine::CreateObject("Green");
    engine::SceneObject* trigger = engine::CreateObject("Tall");
    trigger->transform().SetParent(&booth->transform(), false);
    trigger->transform().SetLocalScale({8, 4, 1});
    trigger->AddComponent<engine::BoxCollider>()->SetTrigger(true);
    trigger->SetActive(false);
    auto* gate = trigger->AddComponent<TollTriger>();
    gate->RedLight = &red->transform();
    gate->GreenLight = &green->transform();
    trigger->SetActive(true);
    game.eng->Step(2);  // the car stands in the trigger
    EXPECT_TRUE(gate->OpenNow);
    EXPECT_TRUE(green->activeSelf());
    EXPECT_FALSE(red->activeSelf());
    EXPECT_FLOAT_EQ(V::money, 95);
    EXPECT_EQ(MessageText(), "-5");
    // The gate adds this child to its parent by itself; the booth worker's test finds its
    // TallPerson there.
    ASSERT_NE(booth->transform().Find("TollP"), nullptr) << "the booth slot";
    // With the two frames above, the gate has been open for about 4.84 s at the first check and
    // 5.14 s at the second, one on each side of the limit.
    game.eng->RunFor(4.8f);
    EXPECT_TRUE(gate->OpenNow);
    game.eng->RunFor(0.3f);
    EXPECT_FALSE(gate->OpenNow) << "closed at 5 s";
    EXPECT_TRUE(red->activeSelf());
    // Leave and come back while it is open: charged again, opened once.
    trigger->SetActive(false);
    game.eng->Step(2);
    trigger->SetActive(true);
    game.eng->Step(2);
    gate->Open(*V::car);  // a second car while it is open changes nothing
    EXPECT_FLOAT_EQ(V::money, 90);
    EXPECT_TRUE(gate->OpenNow);
}

TEST(WorldPayments, ALiftRefusesToMoveWhileBlockedAndStopsAtItsTarget) {
    testsupport::TestEngine eng(0.02f);
    V::isFreeDriveMode = true;
    engine::SceneObject* platform = engine::CreateObject("Lift");
    engine::SceneObject* probe = engine::CreateObject("Under");
    probe->transform().SetPosition({0, 0.3f, 0});
    platform->SetActive(false);
    auto* lift = platform->AddComponent<CarLifter>();
    lift->DownPos = {0, 0, 0};
    lift->UpPos = {0, 1.8f, 0};
    lift->raycastPos = &probe->transform();
    platform->SetActive(true);
    engine::SceneObject* car = engine::CreateObject("Car Body");
    // The car's box is centred on the probe point and lies on the car layer, so the lift's test at
    // that point finds it.
    car->SetLayer(CarLifter::kCarLayer);
    car->transform().SetPosition({0, 0.3f, 0});
    car->AddComponent<engine::BoxCollider>();
    eng->RunFor(2.1f);  // the first test of the box
    ASSERT_TRUE(lift->CarUnder);
    // The order is accepted while the way is blocked: Lifting turns true although the platform
    // stays at 0. It starts to rise later without a second call, once a test finds the space free.
    lift->ChangeMoveDirection();
    EXPECT_TRUE(lift->Lifting);
    eng->RunFor(2);
    EXPECT_FLOAT_EQ(platform->transform().position().y, 0) << "frozen while blocked";
    engine::Destroy(car);
    eng->RunFor(0.6f);  // the next test finds the box free
    EXPECT_FALSE(lift->CarUnder);
    float last = platform->transform().position().y;
    // The 200 frames are 4 s, while 1.8 m at 1 m/s takes 1.8 s, so the loop also watches the lift
    // standing at the top.
    for (int f = 0; f < 200; ++f) {
        eng->Step(1);
        const float y = platform->transform().position().y;
        EXPECT_LE(y - last, 1.f * 0.02f + 1e-4f) << "1 m/s";
        EXPECT_LE(y, 1.8f + 1e-5f) << "never past the top";
        last = y;
    }
    EXPECT_NEAR(last, 1.8f, 0.01f);
    // The label names the next move, so a raised lift offers Down.
    EXPECT_STREQ(lift->Label(), "Down");
}

TEST(WorldPayments, TheActionButtonWorksTheNearestOfTheThreeLifts) {
    FreeDrive game(0);
    Drive(game);
    FreeDriveControl* fdc = V::freeDriveControl.get();
    // The world's own lift leaves the three slots to these.
    for (auto& lift : V::sceneControl->carLifters) engine::Destroy(&lift->gameObject());
    // The destroyed lift needs this frame to leave the manager's list before the new ones join it;
    // otherwise the count of three below would not hold.
    game.eng->Step(1);
    std::vector<CarLifter*> lifts;
    for (int k = 0; k < 3; ++k) {
        auto* o = engine::CreateObject("Lift " + std::to_string(k));
        auto* lift = o->AddComponent<CarLifter>();
        lift->UpPos = {0, 1000, 0};
        lifts.push_back(lift);
    }
    game.eng->Step(1);
    ASSERT_EQ(V::sceneControl->carLifters.size(), 3u) << "each lift joined the world manager's three";
    // Around the camera (it follows the car): lifts 0 and 1 both 10 whole metres away.
    auto place = [&](float lift0) {
        // Distances are compared in whole metres. Lift 1 is always 10.9 m away and counts as 10,
        // so lift 0 at 10.2 m ties with it although it is nearer, and at 9.9 m it counts as 9 and
        // wins.
        const engine::Vec3 cam = fdc->transform().position();
        lifts[0]->transform().SetPosition(cam + engine::Vec3(lift0, 0, 0));
        lifts[1]->transform().SetPosition(cam + engine::Vec3(0, 0, 10.9f));
        lifts[2]->transform().SetPosition(cam + engine::Vec3(-12, 0, 0));
        // The target moves along with the lift, so the lift stays where it was put instead of
        // travelling to an earlier target.
        for (auto* l : lifts) l->target = l->transform().position();
    };
    place(10.2f);
    EXPECT_EQ(fdc->closestLifter(), lifts[1]) << "the tie goes to lift 1";
    place(9.9f);
    EXPECT_EQ(fdc->closestLifter(), lifts[0]);

    // The car drives onto the lift's trigger: "Lift", and the button stays past 7 s.
    auto* trigger = engine::CreateObject("action1")->AddComponent<engine::BoxCollider>();
    trigger->SetTrigger(true);
    auto* hub = V::car->GetComponent<CarTriggers>();
    ASSERT_TRUE(hub);
    hub->OnTriggerEnter(*trigger);
    auto* label = V::menuLelveParent->ActionButtonText.get();
    EXPECT_EQ(fdc->actionIndex, FreeDriveControl::kLift);
    EXPECT_EQ(label->text(), "Lift");
    game.eng->RunFor(8);
    EXPECT_TRUE(V::menuLelveParent->ActionButton->activeSelf());
    // The camera may have moved during the 8 s, so the lifts are set around it again before the
    // button picks the nearest.
    place(10.2f);
    fdc->OnActionButtonPressed();
    EXPECT_TRUE(lifts[1]->Lifting);
    EXPECT_FALSE(lifts[0]->Lifting);
    EXPECT_FALSE(lifts[2]->Lifting);
    // Entering again writes the label anew, this time from lift 1, which has been sent up in the
    // meantime.
    hub->OnTriggerEnter(*trigger);
    EXPECT_EQ(label->text(), "Down") << "the nearest lift is up";
    hub->OnTriggerExit(*trigger);
    EXPECT_FALSE(V::menuLelveParent->ActionButton->activeSelf());
    EXPECT_EQ(fdc->actionIndex, -1);
}

TEST(WorldPayments, TheCarLightsTheSupermarketAndSwingsTheBanner) {
    FreeDrive game(0);
    Drive(game);
    auto* hub = V::car->GetComponent<CarTriggers>();
    auto* shop = engine::CreateObject("Supermarket")->AddComponent<superMarketBuilding>();
    auto* lamp = engine::CreateObject("lamp")->AddComponent<engine::Light>();
    shop->lights = {lamp};
    // The trigger's name selects the reaction, and its parent is the building whose lights are to
    // change. The banner's trigger below is set up in the same way.
    auto* zone = engine::CreateObject("supermarket");
    zone->transform().SetParent(&shop->transform(), false);
    auto* zoneBox = zone->AddComponent<engine::BoxCollider>();
    zoneBox->SetTrigger(true);
    auto* banner = engine::CreateObject("Finish Banner")->AddComponent<ShakeFinishGate>();
    auto* gate = engine::CreateObject("ShakeFinishGate");
    gate->transform().SetParent(&banner->transform(), false);
    auto* gateBox = gate->AddComponent<engine::BoxCollider>();
    gateBox->SetTrigger(true);
    game.eng->Step(1);
    EXPECT_FALSE(lamp->enabled());
    hub->OnTriggerEnter(*zoneBox);
    EXPECT_TRUE(lamp->enabled());
    hub->OnTriggerExit(*zoneBox);
    EXPECT_FALSE(lamp->enabled());

    // The velocity is set right before the call with no frame between, so friction or the car's
    // own control cannot change the 30 m/s first.
    V::car->GetComponent<engine::Rigidbody>()->SetVelocity({0, 0, 30});
    hub->OnTriggerEnter(*gateBox);
    EXPECT_NEAR(banner->speedShake, 5, 0.01f) << "30 m/s / 6";
}

TEST(WorldPayments, TheBoothWorkerEarnsFromCarsThatOpenTheGateNearHim) {
    FreeDrive game(0);
    Drive(game);
    engine::SceneObject* booth = engine::CreateObject("Toll Gate");
    engine::SceneObject* trigger = engine::CreateObject("Tall");
    trigger->transform().SetParent(&booth->transform(), false);
    // This gate has no collider, so cars reach it through the Open calls below and nothing is
    // charged by contact.
    auto* gate = trigger->AddComponent<TollTriger>();
    game.eng->Step(1);
    auto* worker = booth->transform().Find("TollP")->gameObject().GetComponent<TallPerson>();
    ASSERT_TRUE(worker);
    // The worker is tied to the driver's figure, and the cars below are placed by their distance
    // from that figure. V::tallPerson makes this worker the current one.
    worker->person = V::driverPerson;
    V::tallPerson = worker;
    const engine::Vec3 person = V::driverPerson->transform().position();
    // The car stays inactive and serves as data: its CarDatas says whether it is traffic, and its
    // position gives the distance.
    auto car = [&](bool traffic, float metres) {
        auto* o = engine::CreateObject(traffic ? "traffic" : "other car");
        o->SetActive(false);
        o->AddComponent<CarDatas>()->isTraffiCar = traffic;
        o->transform().SetPosition(person + engine::Vec3(metres, 0, 0));
        return o;
    };
    auto* coin = V::freeDriveControl->coinCollect.get();
    ASSERT_TRUE(coin) << "the free-drive scene's coin sound";
    // A traffic car pays 50 and another car 100. The rows at 49 m and 51 m bracket the distance
    // beyond which nothing is paid.
    struct Case { bool traffic; float metres; int paid; } cases[] = {
        {true, 20, 50}, {false, 49, 100}, {true, 51, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << (c.traffic ? "traffic car " : "car ") << c.metres << " m");
        V::money = 1000;
        // Stopping the sound and closing the gate makes each row independent: a coin still playing
        // would pass for a new one, and a gate left open pays nothing.
        coin->Stop();
        gate->Close();
        gate->Open(*car(c.traffic, c.metres));
        EXPECT_FLOAT_EQ(V::money, 1000 + c.paid);
        EXPECT_EQ(coin->isPlaying(), c.paid > 0);
    }
    V::money = 1000;
    // The last row opened the gate although it paid nothing, so this near car, which would
    // otherwise earn 50, meets an open gate.
    gate->Open(*car(true, 5));  // the gate is still open: no second pay
    EXPECT_FLOAT_EQ(V::money, 1000);
    V::tallPerson = nullptr;
}
