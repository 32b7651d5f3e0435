// A copy of another player's car steers as its owner steers and sounds the horn
// while the owner's lamp state says so; the player's own car ignores both.
#include <gtest/gtest.h>

#include "TestEngine.h"
#include "engine/core/SceneObject.h"
#include "game/core/V.h"
#include "game/driving/LightController.h"
#include "game/driving/MobileCarController.h"
#include "game/online/MultiPlayerPosControl.h"

namespace {

TEST(RemoteCopy, TakesSteeringAndHornFromItsNetworkComponent) {
    testsupport::TestEngine eng;
    auto* car = engine::CreateObject("car13");
    car->AddComponent<LightController>();
    auto* net = car->AddComponent<MultiPlayerPosControl>();
    auto* mb = car->AddComponent<MobileCarController>();
    net->viewID = 2001;
    V::steering = 3;  // arrows, untouched
    V::LeftRightInput = 0;
    float th, br, st, hb, cl;
    bool start;
    int gear;
    auto read = [&] { mb->GetInput(th, br, st, hb, cl, start, gear); };

    struct Case {
        const char* what;
        bool remote;
        float received;
        const char* lamps;  // the owner's lamp state: indicator digit, headlight digit
        bool hornPressedHere;
        float steering;
        bool horn;
    } cases[] = {
        {"remote, steering left, far lights with the horn", true, -0.62f, "03", false, -0.62f, true},
        {"remote, full right, far lights only", true, 1.f, "52", false, 1.f, false},
        {"remote, straight, horn again", true, 0.f, "03", false, 0.f, true},
        {"own car: the player's arrows and horn button", false, -0.62f, "03", true, 0.f, true},
        {"own car, horn button up", false, 0.5f, "03", false, 0.f, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        mb->onLineCar = c.remote;
        mb->isEnabled = !c.remote;
        net->steering = c.received;
        net->SendValueStr(MessageCode::CarLights, "2001", c.lamps);
        V::HornPressed = c.hornPressedHere;
        read();
        EXPECT_FLOAT_EQ(st, c.steering);
        EXPECT_EQ(mb->HornOrHeadLights, c.horn);
    }
}

} // namespace
