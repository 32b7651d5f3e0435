// Buying the home and the businesses with the action button, and a business's
// earnings on the fixed clock, with what survives a restart.
#include <gtest/gtest.h>

#include "WorldFixture.h"
#include "engine/core/Object.h"
#include "engine/prefs/Prefs.h"
#include "engine/render/TextMesh.h"
#include "engine/ui/Label.h"
#include "engine/ui/TweenPosition.h"
#include "game/core/MainController.h"
#include "game/core/MenuLevelParent.h"
#include "game/core/PlayerDatas.h"
#include "game/levels/SceneMenu.h"
#include "game/world/ProfitControl.h"

using worldtest::FreeDrive;

namespace {

// Gives an empty string when there is no main controller or no message label, so it also works in
// a test that runs on a bare engine.
std::string MessageText() {
    auto* label = V::mainController ? V::mainController->MessageLabel.get() : nullptr;
    return label ? label->text() : "";
}

// A missing menu root or button counts as hidden, so a false result alone does not prove that a
// button exists.
bool ButtonShown() {
    auto* root = V::menuLelveParent.get();
    return root && root->ActionButton && root->ActionButton->activeSelf();
}

// Free drive started and handed over to driving (the clock runs).
void Drive(FreeDrive& game) {
    game.Start();
    // The limit of 300 frames turns a start that never reaches driving into a failed check instead
    // of an endless loop.
    for (int f = 0; f < 300 && V::MenuIndex != int(SceneMenu::Driving); ++f) game.eng->Step(1);
    ASSERT_EQ(V::MenuIndex, int(SceneMenu::Driving));
}

} // namespace

TEST(Economy, PurchasesNeedTheWholePriceAndChargeOnce) {
    // The home costs 500000 and a business 200000. The rows with money to spare reveal a double
    // charge: 1200000 must end at 700000, not 200000, and 450000 at 250000, not 50000. The rows
    // one short of the price must leave the money as it was.
    struct Case {
        int code;             // the action button's code for the place
        float money;          // before the taps
        bool bought;
        float moneyAfter;     // after two taps
        const char* message;
    } cases[] = {
        {0, 500000, true, 0, "You have a house :)"},
        {0, 499999, false, 499999, "Not enough money :("},
        {0, 1200000, true, 700000, "You have a house :)"},
        {2, 200000, true, 0, "You have a business :)"},
        {9, 199999, false, 199999, "Not enough money :("},
        {8, 450000, true, 250000, "You have a business :)"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.code);
        FreeDrive game(0);
        Drive(game);
        // V outlives each round's game, so ownership and money left by the previous row are
        // cleared before the new balance is set.
        V::homeOpen = false;
        V::money = 0;
        PlayerDatas::UpdateMoney(c.money);
        FreeDriveControl& fdc = *V::freeDriveControl;
        fdc.ShowActionButton(c.code, "offer");
        EXPECT_TRUE(ButtonShown());
        fdc.OnActionButtonPressed();
        fdc.OnActionButtonPressed();  // a second tap before the button hides
        EXPECT_FLOAT_EQ(V::money, c.moneyAfter);
        // The default of -1 cannot be mistaken for a balance, so a missing entry fails even in the
        // rows that end at 0.
        EXPECT_FLOAT_EQ(engine::Prefs::GetFloat("money", -1), c.moneyAfter);
        EXPECT_EQ(MessageText(), c.message);
        EXPECT_FALSE(ButtonShown()) << "hidden after a purchase and after the money window opens";
        // The action code is not the building number: code 2 belongs to building 1, code 8 to
        // building 3 and code 9 to building 4. These keys hold the ownership that is read at the
        // next start.
        const std::string key = c.code == 0 ? "homeOpen" : c.code == 2 ? "FastFoodBuilding1"
                                : c.code == 8                          ? "FastFoodBuilding3"
                                                                       : "FastFoodBuilding4";
        // A refused purchase may leave the key unwritten; the default 0 makes that equal to not
        // owned.
        EXPECT_EQ(engine::Prefs::GetInt(key, 0), c.bought ? 1 : 0);
        if (!c.bought) {
            EXPECT_EQ(V::MenuIndex, int(SceneMenu::Money)) << "the money window";
        }
        if (c.code == 0) {
            EXPECT_EQ(V::homeOpen, c.bought);
        }
    }
}

TEST(Economy, TheActionButtonHidesAfterSevenSeconds) {
    FreeDrive game(0);
    Drive(game);
    V::freeDriveControl->ShowActionButton(2, "Buy&Get Profit!\n$200000");
    // The two runs end at 6.9 s and 7.1 s, one on each side of the seven-second limit.
    game.eng->RunFor(6.9f);
    EXPECT_TRUE(ButtonShown());
    EXPECT_EQ(V::menuLelveParent->ActionButtonText->text(), "Buy&Get Profit!\n$200000");
    game.eng->RunFor(0.2f);
    EXPECT_FALSE(ButtonShown());
    // This is more than the 200000 price, so only the hidden button can be what stops the
    // purchase.
    V::money = 300000;
    V::freeDriveControl->OnActionButtonPressed();
    EXPECT_FLOAT_EQ(V::money, 300000) << "a press after the hide buys nothing";
}

namespace {

// Plain pointers to the pieces of one test business. The struct owns nothing: letting it go out of
// scope destroys no engine object.
struct Business {
    engine::SceneObject* root = nullptr;
    engine::SceneObject* building = nullptr;
    engine::SceneObject* buy = nullptr;
    ProfitControl* control = nullptr;
    engine::TextMesh* label = nullptr;
};

// Builds a business by hand, without a loaded world part. The label sits on the building, so it is
// hidden along with it while the business is not owned.
Business MakeBusiness(int id) {
    Business b;
    b.root = engine::CreateObject("Business");
    b.building = engine::CreateObject("Building");
    b.building->transform().SetParent(&b.root->transform(), false);
    b.buy = engine::CreateObject("BuyFastFoodBuilding" + std::to_string(id));
    b.buy->transform().SetParent(&b.root->transform(), false);
    b.label = b.building->AddComponent<engine::TextMesh>();
    b.root->SetActive(false);  // fields first, then creation
    b.control = b.root->AddComponent<ProfitControl>();
    b.control->idOfBuilding = id;
    b.control->textLabel = b.label;
    b.control->TrigerBuy = b.buy;
    b.control->building = b.building;
    // Activation is the moment at which ProfitControl reads its store, and the keys it reads
    // contain idOfBuilding. Stored values must therefore be written before this function is
    // called, and they show up without any step.
    b.root->SetActive(true);
    return b;
}

} // namespace

TEST(Economy, ABusinessEarnsOnTheClockPaysOutAndKeepsItsStoreOverARestart) {
    testsupport::TestEngine eng(0.02f);
    {
        // Number 2 is used here so that its keys stay apart from those of number 3, which the rest
        // of the test stores and reads.
        Business unowned = MakeBusiness(2);
        eng->Step(1);
        EXPECT_TRUE(unowned.buy->activeSelf());
        EXPECT_FALSE(unowned.building->activeSelf());
    }
    engine::Prefs::SetInt("FastFoodBuilding3", 1);
    engine::Prefs::SetInt("FastFoodBuildingMoneyHas3", 40);
    V::money = 1000;
    Business b = MakeBusiness(3);
    EXPECT_FALSE(b.buy->activeSelf());
    EXPECT_TRUE(b.building->activeSelf());
    EXPECT_EQ(b.control->MoneyHas, 40) << "the stored earnings";
    // Nothing is added before 3 s, so the stored 40 must still stand one tenth of a second
    // earlier.
    eng->Step(145);  // 2.9 s
    EXPECT_EQ(b.control->MoneyHas, 40);
    eng->Step(5);  // 3.0 s
    EXPECT_EQ(b.control->MoneyHas, 41);
    EXPECT_EQ(b.label->text, "+41");
    EXPECT_EQ(engine::Prefs::GetInt("FastFoodBuildingMoneyHas3", 0), 41) << "stored at 3 s";
    // 740 steps are 14.8 s, in which 98 whole intervals of 0.15 s fit, so 41 becomes 139.
    eng->Step(740);  // to 17.8 s: 98 more steps of 0.15 s
    EXPECT_EQ(b.control->MoneyHas, 139);
    // The store is written less often than the count grows. From 3 s to 13 s there are 66 whole
    // intervals, and 41 + 66 = 107; the 32 earned after that exist only in memory.
    EXPECT_EQ(engine::Prefs::GetInt("FastFoodBuildingMoneyHas3", 0), 107) << "last stored at 13 s";
    // The restart drops those 32. A new business is built afterwards, because the pointers in b
    // belong to the objects from before.
    eng.Restart();
    EXPECT_EQ(engine::Prefs::GetInt("FastFoodBuilding3", 0), 1) << "ownership survives";
    Business again = MakeBusiness(3);
    EXPECT_EQ(again.control->MoneyHas, 107) << "the earnings of the last store survive";
    // Collecting moves the whole amount into the player's money, 1000 + 107 = 1107, and clears the
    // count, the label and the stored earnings together. If the store kept its 107, another
    // restart would pay it out again.
    again.control->OnMoneyCollect();
    EXPECT_FLOAT_EQ(V::money, 1107);
    EXPECT_FLOAT_EQ(engine::Prefs::GetFloat("money", 0), 1107);
    EXPECT_EQ(MessageText(), "") << "no message line in this fixture";
    EXPECT_EQ(again.control->MoneyHas, 0);
    EXPECT_EQ(again.label->text, "+0");
    // With -1 as the default, only a zero that was really written passes.
    EXPECT_EQ(engine::Prefs::GetInt("FastFoodBuildingMoneyHas3", -1), 0);
}

TEST(Economy, TheSupermarketOpensAndTheHomeSellingSignIsMadeOnce) {
    FreeDrive game(0);
    Drive(game);
    SceneControl* world = V::sceneControl.get();
    auto* front = engine::CreateObject("Front");
    auto* inside = engine::CreateObject("Inside");
    // Both halves start hidden, so seeing them active later proves that the call switched them on.
    front->SetActive(false);
    inside->SetActive(false);
    auto* door = engine::CreateObject("Door");
    auto* tween = door->AddComponent<ui::TweenPosition>();
    tween->from = {0, 0, 0};
    tween->to = {2, 0, 0};
    tween->duration = 1;
    // The tween is disabled so that the door waits for the call instead of sliding on its own.
    // Each run of 1.2 s then covers its one-second duration with a little to spare.
    tween->SetEnabled(false);
    world->SuperMarketFront = front;
    world->SuperMarketOther = inside;
    world->SuperMarketDoor = tween;
    world->ShowSuperMarketOther();
    EXPECT_TRUE(front->activeSelf());
    EXPECT_TRUE(inside->activeSelf());
    game.eng->RunFor(1.2f);
    EXPECT_NEAR(door->transform().localPosition().x, 2, 1e-3f) << "the door slid open";
    world->OpenDoor(false);
    game.eng->RunFor(1.2f);
    EXPECT_NEAR(door->transform().localPosition().x, 0, 1e-3f) << "and shut";

    auto* sign = engine::CreateObject("For Sale");
    sign->SetActive(false);
    world->HomeSelling = sign;
    world->LoadHome();
    // The second call is the point of the check: it must not make another sign.
    world->LoadHome();
    game.eng->Step(1);
    int copies = 0;
    // A copy carries the suffix "(Clone)", so the original sign is not counted. Only root objects
    // are searched, which is where the copy is expected.
    for (auto* root : game.eng->scenes().activeScene().GetRootGameObjects()) copies += root->name() == "For Sale(Clone)";
    EXPECT_EQ(copies, 1);
}
