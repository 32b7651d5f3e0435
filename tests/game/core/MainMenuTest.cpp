// The main menu's intro car: its run to the stop point and the hand-over to the
// camera, the fallback for a car that never gets there, and the change to another
// owned car.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "GameFixture.h"
#include "engine/audio/AudioListener.h"
#include "engine/core/Time.h"
#include "engine/physics/Rigidbody.h"
#include "engine/prefs/Prefs.h"
#include "engine/ui/Panel.h"
#include "game/cars/CarDatas.h"
#include "game/cars/SetCar.h"
#include "game/core/CarCameras.h"
#include "game/core/MainController.h"
#include "game/core/MenuControl.h"
#include "game/core/V.h"
#include "game/driving/Drivetrain.h"
#include "game/driving/MobileCarController.h"
#include "game/driving/PoliceLightControl.h"

using engine::Prefs;
using testgame::GameFixture;

namespace {

MainController& Controller() { return *V::mainController; }

// Plays frames until `done` holds or `seconds` of game time have passed; returns the time it held (-1 when never).
template <class F> float RunUntil(GameFixture& game, float seconds, F done) {
    const float until = engine::Time::time() + seconds;
    while (engine::Time::time() < until) {
        game.eng->Step(1);
        if (done()) return engine::Time::time();
    }
    return -1;
}

} // namespace

TEST(MainMenuIntroCar, DrivesToItsStopThenTheCameraLocksOnASecondLater) {
    GameFixture game;
    Prefs::SetFloat("volume", 1);
    game.Enter(testgame::kMainMenu);
    const float started = engine::Time::time();
    ASSERT_TRUE(V::car);
    EXPECT_EQ(V::carId, V::firstFreeCar);
    auto* controller = V::car->GetComponent<MobileCarController>();
    ASSERT_TRUE(controller);
    EXPECT_TRUE(controller->isComp);
    EXPECT_FLOAT_EQ(controller->TargetSpeed, 5);
    EXPECT_FALSE(V::car->GetComponent<Drivetrain>()->canStall);
    EXPECT_FLOAT_EQ(engine::AudioListener::volume(), 0);

    const float stoppedAt = RunUntil(game, 6, [] { return V::TurnOn; });
    ASSERT_GT(stoppedAt, started) << "the car never reached its stop";
    EXPECT_LT(stoppedAt - started, 5.f);
    // At the stop: interface and sound at full, the camera framing the car, not yet locked on.
    EXPECT_FLOAT_EQ(Controller().uiRoot->alpha(), 1);
    EXPECT_FLOAT_EQ(engine::AudioListener::volume(), V::volume);
    EXPECT_FLOAT_EQ(Controller().carCameras->distance, 5);
    EXPECT_FLOAT_EQ(Controller().carCameras->height, 0.55f);
    EXPECT_TRUE(V::FixedCameraAndLookAt);

    const float lockedAt = RunUntil(game, 2, [] { return !V::FixedCameraAndLookAt; });
    EXPECT_NEAR(lockedAt - stoppedAt, 1, 0.02);
    EXPECT_EQ(Controller().carCameras->target.get(), &V::car->transform());
    EXPECT_TRUE(Controller().carCameras->isDistanceDamping);

    // Past the 6 s fallback: the car stands where it braked, between the spawn and the face points.
    RunUntil(game, 8 - (engine::Time::time() - started), [] { return false; });
    const float z = V::car->transform().position().z;
    EXPECT_GT(z, 6.f);
    EXPECT_LT(z, 9.f);
    EXPECT_LT(std::fabs(V::car->GetComponent<engine::Rigidbody>()->velocity().z), 0.05f);
}

TEST(MainMenuIntroCar, ACarThatNeverStopsIsPutAtItsDefaultPlaceAtSixSeconds) {
    GameFixture game;
    game.Enter(testgame::kMainMenu);
    const float started = engine::Time::time();
    game.Find("StopHere")->SetActive(false);
    const float stoppedAt = RunUntil(game, 7, [] { return V::TurnOn; });
    EXPECT_NEAR(stoppedAt - started, 6, 0.05);
    EXPECT_EQ(V::car->transform().position(), Controller().defaultPosCar);
    EXPECT_FLOAT_EQ(Controller().uiRoot->alpha(), 1);
    EXPECT_FLOAT_EQ(V::car->GetComponent<MobileCarController>()->BrakeComp, 0.6f);
}

TEST(MainMenuCarChange, NextAndPreviousStepThroughTheOwnedCarsWithOneSpawnEach) {
    GameFixture game;
    Prefs::SetInt("car2", 1);
    Prefs::SetInt("car59", 1);
    game.Enter(testgame::kMainMenu);
    auto* presenter = game.Find("Main Camera")->GetComponent<SetCar>();
    const int first = V::firstFreeCar;
    std::vector<int> owned{2, 59, first};
    std::sort(owned.begin(), owned.end());
    EXPECT_EQ(Controller().AvailableCars, owned);

    auto index = [&](int car) { return int(std::find(owned.begin(), owned.end(), car) - owned.begin()); };
    struct Case { bool next; int expected; };
    const int n = int(owned.size());
    const int at = index(first);
    const Case cases[] = {{true, owned[size_t((at + 1) % n)]}, {false, first}, {false, owned[size_t((at + n - 1) % n)]}};
    for (const auto& c : cases) {
        engine::SceneObject* old = V::car.get();
        c.next ? presenter->NextCar() : presenter->PreviousCar();
        // A second request behind the same loading screen is refused.
        presenter->NextCar();
        EXPECT_EQ(V::MenuIndex, 12);
        RunUntil(game, 0.6f, [] { return false; });
        EXPECT_EQ(V::carId, c.expected);
        EXPECT_EQ(Prefs::GetInt("LastCarId", -1), c.expected);
        EXPECT_EQ(V::MenuIndex, 19);
        EXPECT_NE(V::car.get(), old);
        int cars = 0;
        for (auto* root : game.eng->scenes().activeScene().GetRootGameObjects())
            if (root->name().rfind("car", 0) == 0 && root->activeSelf()) ++cars;
        EXPECT_EQ(cars, 1) << "one car in the scene after the change to " << c.expected;
    }
}

TEST(MainMenuCarChange, ChangedCarHeightAndTheInteriorFlagCar) {
    // 0.7 m above the old car, within 0.6..1.9 m.
    const std::pair<float, float> heights[] = {{-3, 0.6f}, {0, 0.7f}, {0.5f, 1.2f}, {1.2f, 1.9f}, {5, 1.9f}};
    for (auto [old, expected] : heights) EXPECT_FLOAT_EQ(SetCar::ChangedCarHeight(old), expected) << old;
    EXPECT_EQ(SetCar::InteriorFlagCar(63), 64);
    EXPECT_EQ(SetCar::InteriorFlagCar(64), 64);
    EXPECT_EQ(SetCar::InteriorFlagCar(13), 13);
}

// The police version of the menu car: on, its light bar flashes for half a second and
// the choice is stored for the car; the button turns it off again.
TEST(MainMenuCarChange, PoliceVersionFlashesItsLightsAndIsStored) {
    GameFixture game;
    game.Enter(testgame::kMainMenu);
    game.eng->RunFor(1.f);
    auto* presenter = V::mainController->GetComponent<SetCar>();
    ASSERT_TRUE(presenter);
    presenter->ChangeCar(12);  // a car with a light bar
    game.eng->RunFor(1.f);
    ASSERT_TRUE(V::car);
    ASSERT_EQ(V::carId, 12);
    auto* datas = V::car->GetComponent<CarDatas>();
    ASSERT_TRUE(datas);
    const std::string key = "CarPoliceSet" + std::to_string(V::carId);
    presenter->EnableDisablePoliceCar(true);
    EXPECT_TRUE(datas->PoliceCar);
    EXPECT_EQ(Prefs::GetInt(key, -1), 1);
    ASSERT_TRUE(datas->policeLights) << "the police version carries a light bar";
    EXPECT_TRUE(datas->policeLights->Blink);
    game.eng->RunFor(0.6f);
    EXPECT_FALSE(datas->policeLights->Blink) << "a short flash";
    presenter->EnableDisablePoliceCarButton();
    EXPECT_FALSE(datas->PoliceCar);
    EXPECT_EQ(Prefs::GetInt(key, -1), 0);
}
