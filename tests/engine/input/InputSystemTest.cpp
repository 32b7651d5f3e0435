#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "engine/core/Log.h"
#include "engine/input/Input.h"
#include "engine/input/InputSystem.h"
#include "engine/input/Permissions.h"
#include "support/TestEngine.h"

namespace {

using engine::Input;
using engine::InputSystem;
using engine::KeyCode;
using engine::TouchPhase;
using engine::Vec2;

TEST(Touches, GoThroughTheirPhasesOneFrameAtATime) {
    testsupport::TestEngine eng;
    auto& in = InputSystem::Get();
    in.TouchBegin(4, {100, 200});
    in.TouchMove(4, {130, 190});  // waits for the next frame
    in.TouchEnd(4);
    EXPECT_EQ(Input::touchCount(), 0);  // nothing before the frame

    struct Expect {
        TouchPhase phase;
        Vec2 position, delta;
    } frames[] = {
        {TouchPhase::Began, {100, 200}, {0, 0}},
        {TouchPhase::Moved, {130, 190}, {30, -10}},
        {TouchPhase::Ended, {130, 190}, {0, 0}},
    };
    for (const auto& f : frames) {
        eng->Step();
        ASSERT_EQ(Input::touchCount(), 1);
        const auto t = Input::GetTouch(0);
        EXPECT_EQ(t.fingerId, 4);
        EXPECT_EQ(t.phase, f.phase);
        EXPECT_EQ(t.position, f.position);
        EXPECT_EQ(t.deltaPosition, f.delta);
    }
    eng->Step();
    EXPECT_EQ(Input::touchCount(), 0);

    // A finger held still is stationary; two fingers are two touches in order.
    in.TouchBegin(0, {1, 1});
    eng->Step();
    in.TouchBegin(1, {2, 2});
    eng->Step();
    ASSERT_EQ(Input::touchCount(), 2);
    EXPECT_EQ(Input::GetTouch(0).phase, TouchPhase::Stationary);
    EXPECT_EQ(Input::GetTouch(1).phase, TouchPhase::Began);
    EXPECT_NEAR(Input::GetTouch(0).deltaTime, 0, 1e-6);  // unchanged since it began
}

TEST(Touches, BadIndicesAndUnknownFingersGiveALogLineAndADefault) {
    testsupport::TestEngine eng;
    engine::LogCapture log;
    const auto t = Input::GetTouch(0);
    EXPECT_EQ(t.fingerId, -1);
    EXPECT_EQ(t.phase, TouchPhase::Canceled);
    EXPECT_TRUE(log.Contains("out of range"));

    InputSystem::Get().TouchMove(7, {1, 1});
    InputSystem::Get().TouchEnd(8);
    eng->Step();
    EXPECT_EQ(Input::touchCount(), 0);
    EXPECT_EQ(log.Count(engine::LogLevel::Warning), 2);
}

TEST(Keys, AreDownInOneFrameHeldAndUpInAnother) {
    testsupport::TestEngine eng;
    auto& in = InputSystem::Get();
    in.KeyPress(KeyCode::C);
    eng->Step();
    EXPECT_TRUE(Input::GetKeyDown(KeyCode::C));
    EXPECT_TRUE(Input::GetKey("c"));
    EXPECT_FALSE(Input::GetKeyUp(KeyCode::C));
    eng->Step();
    EXPECT_FALSE(Input::GetKey(KeyCode::C));
    EXPECT_TRUE(Input::GetKeyUp(KeyCode::C));
    eng->Step();
    EXPECT_FALSE(Input::GetKeyUp(KeyCode::C));

    in.KeyDown(KeyCode::I);
    eng->Step(3);
    EXPECT_TRUE(Input::GetKey(KeyCode::I));
    EXPECT_FALSE(Input::GetKeyDown(KeyCode::I));  // held, not pressed again

    engine::LogCapture log;
    EXPECT_FALSE(Input::GetKey("no such key"));
    EXPECT_TRUE(log.Contains("no such key"));
}

TEST(Axes, MoveTowardsTheirKeysAndBack) {
    testsupport::TestEngine eng;  // 60 frames a second; sensitivity and gravity 3 per second
    auto& in = InputSystem::Get();
    in.KeyDown(KeyCode::RightArrow);
    eng->Step(10);
    EXPECT_NEAR(Input::GetAxis("Horizontal"), 0.5f, 1e-4);
    EXPECT_EQ(Input::GetAxisRaw("Horizontal"), 1.f);
    eng->Step(20);
    EXPECT_EQ(Input::GetAxis("Horizontal"), 1.f);

    // The other way starts from zero (snap).
    in.KeyUp(KeyCode::RightArrow);
    in.KeyDown(KeyCode::A);
    eng->Step();
    EXPECT_NEAR(Input::GetAxis("Horizontal"), -0.05f, 1e-4);
    in.KeyUp(KeyCode::A);
    eng->Step(60);
    EXPECT_EQ(Input::GetAxis("Horizontal"), 0.f);

    // Axes the game sets up, and names nobody set up.
    engine::AxisSpec throttle;
    throttle.positive = {KeyCode::W};
    in.DefineAxis("Throttle", throttle);
    in.DefineButton("ShiftUp", {KeyCode::E});
    in.KeyPress(KeyCode::E);
    in.KeyDown(KeyCode::W);
    eng->Step();
    EXPECT_TRUE(Input::GetButtonDown("ShiftUp"));
    EXPECT_EQ(Input::GetAxisRaw("Throttle"), 1.f);
    EXPECT_TRUE(Input::GetButton("Throttle"));
    engine::LogCapture log;
    EXPECT_EQ(Input::GetAxis("Clutch"), 0.f);
    EXPECT_EQ(Input::GetAxis("Clutch"), 0.f);
    EXPECT_EQ(log.Count(engine::LogLevel::Warning), 1);
}

TEST(Tilt, TakesEffectNextFrameAndRefusesNonFiniteValues) {
    testsupport::TestEngine eng;
    auto& in = InputSystem::Get();
    in.SetAcceleration({0.3f, 0, -0.95f});
    EXPECT_EQ(Input::acceleration().x, 0.f);
    eng->Step();
    EXPECT_EQ(Input::acceleration().x, 0.3f);
    engine::LogCapture log;
    in.SetAcceleration({std::numeric_limits<float>::quiet_NaN(), 0, 0});
    eng->Step();
    EXPECT_EQ(Input::acceleration().x, 0.3f);
    EXPECT_EQ(log.Count(engine::LogLevel::Warning), 1);
}

TEST(Mouse, MovesFeedTheMouseAxesForOneFrame) {
    testsupport::TestEngine eng;
    auto& in = InputSystem::Get();
    in.MouseMove({100, 100});
    eng->Step();
    in.MouseMove({150, 80});
    in.MouseButton(1, true);
    eng->Step();
    EXPECT_FLOAT_EQ(Input::GetAxis("Mouse X"), 5.f);
    EXPECT_FLOAT_EQ(Input::GetAxis("Mouse Y"), -2.f);
    EXPECT_TRUE(Input::GetMouseButtonDown(1));
    eng->Step();
    EXPECT_EQ(Input::GetAxis("Mouse X"), 0.f);
    EXPECT_TRUE(Input::GetMouseButton(1));
}

TEST(Permissions, RequestsAreRecordedAndAnsweredAsSet) {
    testsupport::TestEngine eng;
    using engine::Permissions;
    auto& perms = engine::PermissionSystem::Get();
    EXPECT_FALSE(Permissions::HasUserAuthorizedPermission(Permissions::ExternalStorageWrite));
    Permissions::Request(Permissions::ExternalStorageWrite);  // no answer set: declined
    EXPECT_FALSE(Permissions::HasUserAuthorizedPermission(Permissions::ExternalStorageWrite));

    perms.SetAnswer(Permissions::Microphone, true);
    EXPECT_FALSE(Permissions::HasUserAuthorizedPermission(Permissions::Microphone));  // not asked yet
    Permissions::Request(Permissions::Microphone);
    EXPECT_TRUE(Permissions::HasUserAuthorizedPermission(Permissions::Microphone));
    EXPECT_EQ(perms.RequestCount(Permissions::Microphone), 1);
    EXPECT_EQ(perms.requests().size(), 2u);

    engine::LogCapture log;
    Permissions::Request("");
    EXPECT_EQ(perms.requests().size(), 2u);
    EXPECT_EQ(log.Count(engine::LogLevel::Warning), 1);
}

} // namespace
