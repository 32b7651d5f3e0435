// A wheel's forces act at its visual wheel's mount. The step knows without reading
// the visual wheel that it still sits where the frame placed it, until something
// else changes it: each such change must move the point the forces act at.
#include <gtest/gtest.h>

#include <functional>

#include "ReferenceCar.h"
#include "TestEngine.h"
#include "engine/core/Transform.h"
#include "engine/physics/Rigidbody.h"
#include "game/driving/Wheel.h"

namespace {

constexpr float kStep = 0.02f;
using Change = std::function<void(engine::Transform& visual)>;

// The body's angular velocity one step after `change` acted on the front-left visual
// wheel of a car settled on flat ground (no change when empty).
engine::Vec3 SpinAfter(const Change& change) {
    testsupport::TestEngine eng{kStep};
    refcar::MakeGround("track", 0, 0);
    refcar::Car car = refcar::Spawn(refcar::RestPosition(0, 0), engine::QuatIdentity());
    eng->Step(50);
    engine::Transform* visual = car.wheel(0)->model.get();
    EXPECT_NE(visual, nullptr);
    if (visual && change) change(*visual);
    eng->Step(1);
    return car.body->angularVelocity();
}

} // namespace

TEST(WheelMount, ForcesFollowEveryOutsideChangeOfTheVisualWheel) {
    const engine::Vec3 unchanged = SpinAfter({});
    struct Case {
        const char* what;
        Change change;
        bool movesTheMount;
    };
    const Case cases[] = {
        {"moved out 10 cm", [](engine::Transform& v) { v.SetLocalPosition(v.localPosition() + engine::Vec3(-0.1f, 0, 0)); }, true},
        {"moved ahead 10 cm", [](engine::Transform& v) { v.SetLocalPosition(v.localPosition() + engine::Vec3(0, 0, 0.1f)); }, true},
        {"moved in the world", [](engine::Transform& v) { v.SetPosition(v.position() + engine::Vec3(0.1f, 0, 0)); }, true},
        {"scaled (the mount stays)", [](engine::Transform& v) { v.SetLocalScale({2, 2, 2}); }, false},
    };
    for (const Case& c : cases) {
        const engine::Vec3 spin = SpinAfter(c.change);
        if (c.movesTheMount) {
            EXPECT_GT(glm::length(spin - unchanged), 1e-4f) << c.what;
        } else {
            EXPECT_EQ(spin, unchanged) << c.what;
        }
    }
}
