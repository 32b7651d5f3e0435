// A window's events as the game receives them: the left mouse button as a finger,
// keys by name, a resize as the screen's new size, closing as quitting.
#include <gtest/gtest.h>

#include "TestEngine.h"
#include "engine/core/DeviceProfile.h"
#include "engine/input/InputSystem.h"
#include "engine/input/WindowInput.h"

using namespace engine;
using Kind = WindowEvent::Kind;

TEST(WindowInput, TheLeftButtonIsAFingerThatTouchesMovesAndLifts) {
    testsupport::TestEngine eng;
    auto& input = InputSystem::Get();
    WindowInput window;
    struct Step {
        WindowEvent event;
        TouchPhase phase;  // of finger 0 in the next frame
        Vec2 at;
    } steps[] = {
        {{.kind = Kind::MouseDown, .position = {100, 50}, .button = 0}, TouchPhase::Began, {100, 50}},
        {{.kind = Kind::MouseMove, .position = {140, 60}}, TouchPhase::Moved, {140, 60}},
        {{.kind = Kind::MouseUp, .position = {140, 60}, .button = 0}, TouchPhase::Ended, {140, 60}},
    };
    for (const auto& s : steps) {
        window.Apply(s.event, input);
        eng->Step(1);
        ASSERT_EQ(input.touchCount(), 1);
        EXPECT_EQ(input.GetTouch(0).fingerId, WindowInput::kMouseFinger);
        EXPECT_EQ(input.GetTouch(0).phase, s.phase);
        EXPECT_EQ(input.GetTouch(0).position, s.at);
    }
    eng->Step(1);
    EXPECT_EQ(input.touchCount(), 0);

    // The right button and moves without a button are the mouse's only.
    window.Apply({.kind = Kind::MouseMove, .position = {10, 10}}, input);
    window.Apply({.kind = Kind::MouseDown, .position = {10, 10}, .button = 1}, input);
    eng->Step(1);
    EXPECT_EQ(input.touchCount(), 0);
    EXPECT_TRUE(input.GetMouseButton(1));
    EXPECT_EQ(input.mousePosition(), Vec2(10, 10));
}

TEST(WindowInput, KeysResizeAndClose) {
    testsupport::TestEngine eng;
    auto& input = InputSystem::Get();
    WindowInput window;
    struct Case {
        const char* name;
        KeyCode key;
    } keys[] = {{"A", KeyCode::A}, {"Space", KeyCode::Space}, {"LeftControl", KeyCode::LeftControl},
                {"Up", KeyCode::UpArrow}, {"Escape", KeyCode::Escape}, {"7", KeyCode::Alpha7}};
    for (const auto& k : keys) {
        window.Apply({.kind = Kind::KeyDown, .key = k.name}, input);
        eng->Step(1);
        EXPECT_TRUE(input.GetKeyDown(k.key)) << k.name;
        window.Apply({.kind = Kind::KeyUp, .key = k.name}, input);
        eng->Step(1);
        EXPECT_TRUE(input.GetKeyUp(k.key)) << k.name;
    }
    window.Apply({.kind = Kind::Resized, .width = 800, .height = 600}, input);
    EXPECT_EQ(eng->device().screenWidth, 800);
    EXPECT_EQ(eng->device().screenHeight, 600);
    EXPECT_FALSE(eng->quitRequested());
    window.Apply({.kind = Kind::Close}, input);
    EXPECT_TRUE(eng->quitRequested());
}
