// The drag field finds its finger by id, not by its place in the touch list.
#include <gtest/gtest.h>

#include "TestEngine.h"
#include "engine/core/SceneObject.h"
#include "engine/input/InputSystem.h"
#include "game/core/V.h"
#include "game/person/TouchField.h"

TEST(TouchField, MeasuresTheDragOfItsOwnFingerWhateverItsPlaceInTheList) {
    testsupport::TestEngine eng;
    V::OutOfCar = true;  // the field listens on foot
    auto* field = engine::CreateObject("drag field")->AddComponent<TouchField>();
    auto& input = engine::InputSystem::Get();
    // Finger 5 goes down first, then finger 2 presses the field: finger 2 is at index 1.
    input.TouchBegin(5, {10, 10});
    input.TouchBegin(2, {300, 200});
    eng->Step(1);
    field->OnPointerDown(2, {300, 200});
    struct {
        int finger;
        engine::Vec2 to;
        engine::Vec2 dist;
    } moves[] = {
        {2, {320, 190}, {20, -10}},  // its own finger
        {5, {90, 90}, {0, 0}},       // another finger: no drag
        {2, {320, 250}, {0, 60}},
    };
    for (auto& m : moves) {
        input.TouchMove(m.finger, m.to);
        eng->Step(1);
        EXPECT_FLOAT_EQ(field->TouchDist.x, m.dist.x) << m.finger;
        EXPECT_FLOAT_EQ(field->TouchDist.y, m.dist.y) << m.finger;
    }
    field->OnPointerUp();
    eng->Step(1);
    EXPECT_EQ(field->TouchDist, engine::Vec2(0, 0));
    V::OutOfCar = false;
}
