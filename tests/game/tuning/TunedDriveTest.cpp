// A car tuned in the garage, rebuilt in a driving scene, accelerates the way its
// upgrade says.
#include <gtest/gtest.h>

#include <cmath>

#include "TuningFixture.h"
#include "engine/core/Time.h"
#include "engine/physics/Rigidbody.h"

namespace {

// Seconds from rest to 100 km/h under full throttle on flat ground (-1: never within 40 s).
float ZeroToHundred(testsupport::TestEngine& eng, int carId) {
    assembly::EnterScene(assembly::PlainScene());
    assembly::MakeGround();
    assembly::WithDriver(carId);
    PlayerDatas::LoadCarFromResource(carId, {0, 1.2f, 0});
    engine::SceneObject& car = *V::car;
    TestDriver* driver = assembly::TakeWheel(car);
    auto& body = *car.GetComponent<engine::Rigidbody>();
    eng->Step(75);  // settles on its wheels
    driver->throttlePedal = 1;
    for (int step = 0; step < 2000; ++step) {
        eng->Step(1);
        if (glm::length(body.velocity()) >= 100 / 3.6f) return float(step + 1) * 0.02f;
    }
    return -1;
}

} // namespace

TEST(TunedDrive, ABiggerEngineBoughtInTheGarageShortensZeroToHundred) {
    testsupport::TestEngine eng(0.02f);
    const float stock = ZeroToHundred(eng, 13);
    ASSERT_GT(stock, 0);
    {
        tuning::Garage g = tuning::MakeGarage(13, 50000);
        g.menu->ShowTuningMenu();
        g.Tap(5);  // 360 hp, 500 Nm against the stock 175 hp
        g.Tap(0);
        ASSERT_FLOAT_EQ(V::money, 10000);
    }
    eng.Restart();
    const float tuned = ZeroToHundred(eng, 13);
    ASSERT_GT(tuned, 0);
    EXPECT_LT(tuned, stock * 0.8f) << "stock " << stock << " s, tuned " << tuned << " s";
}
