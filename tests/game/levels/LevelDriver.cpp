/*
 * Plays levels by script: it loads a level, presses its buttons and moves the car along set paths
 * until the level reports its end. Enter has to come first, since it fills the shared state in V
 * that the other calls read. Cars are made kinematic and placed step by step, so a drive depends
 * on neither throttle nor tyres. CompleteLevel runs on top of these moves and picks a racing,
 * following or parking routine by level id. Waiting is bounded by a time limit, so a level that
 * does not finish gives false.
 */
#include "LevelDriver.h"

#include <cmath>

#include "engine/core/SceneObject.h"
#include "engine/core/Time.h"
#include "engine/physics/Rigidbody.h"
#include "engine/prefs/Prefs.h"
#include "engine/scene/ResourceStore.h"
#include "engine/scene/Scene.h"
#include "engine/scene/Scenes.h"
#include "engine/ui/Button.h"
#include "game/core/V.h"
#include "game/levels/AllLevelOrder.h"
#include "game/levels/LevelScript.h"
#include "game/levels/LoadControl.h"

namespace leveltest {

std::vector<OneLevelScript> StoredList() {
    auto* order = engine::Resources::Load("AllLevelOrder")->GetComponent<AllLevelOrder>();
    auto list = order->LevelsDatas;
    for (auto& e : list) e.SceneForLoad += 1;
    return list;
}

// False means an unknown id, a scene that did not load, or no level script or player car after two
// steps. The list is read once and kept for later calls.
bool LevelDriver::Enter(int id) {
    if (list.empty()) list = StoredList();
    if (id < 0 || id >= int(list.size())) return false;
    V::CurrentLevel = std::make_shared<OneLevelScript>(list[size_t(id)]);
    // A returning player: the one-time steering window has been seen.
    engine::Prefs::SetInt("ShowDefaultSteering", 1);
    // References left from an earlier level are cleared before loading; otherwise the test of
    // V::car at the end could succeed on an old car.
    V::car = V::FirstCarLevel = V::Trailer = V::RacingCarLevel = V::CarToFollow = nullptr;
    if (!eng->scenes().LoadSceneNow(V::CurrentLevel->SceneForLoad)) return false;
    eng->Step(2);
    return V::levelScript && V::car;
}

// The path is relative to the menu root. A missing object, an object without a button and a
// refused click all give false.
bool LevelDriver::Press(const std::string& path) {
    auto* o = engine::SceneManager::GetActiveScene().Find("UI Root/Menus/" + path);
    auto* button = o ? o->GetComponent<ui::Button>() : nullptr;
    return button && button->Click();
}

// The step runs even when the press failed, so the engine moves on by one step either way.
bool LevelDriver::PressStart() {
    const bool ok = Press("First/Start");
    eng->Step(1);
    return ok;
}

// Needs a speed above zero. Without a car it returns at once and no time passes. The body stays
// kinematic afterwards.
void LevelDriver::MoveTo(const engine::Vec3& pos, float yaw, float speed) {
    auto* car = V::car ? V::car.get() : V::FirstCarLevel.get();
    if (!car) return;
    auto* body = car->GetComponent<engine::Rigidbody>();
    if (body) body->SetKinematic(true);
    const engine::Vec3 from = car->transform().position();
    const float fromYaw = car->transform().eulerAngles().y;
    // Takes the shorter way round: from 10 to 350 degrees gives 340 + 540 = 880, which leaves 160,
    // minus 180 is -20. The difference must not fall below -540, because fmod keeps the sign of a
    // negative value.
    float turn = std::fmod(yaw - fromYaw + 540.f, 360.f) - 180.f;
    const float dt = engine::Time::fixedDeltaTime();
    // The easing below is 1.5 times as fast as the average at its middle, so the factor 1.5 makes
    // `speed` the peak. With a step of 0.02 s, 15 m at 5 m/s takes about 225 steps, or 4.5 s. A
    // turn on the spot has no length and happens in one step.
    const int steps = std::max(1, int(std::ceil(1.5f * glm::length(pos - from) / (speed * dt))));
    for (int k = 1; k <= steps; ++k) {
        // Eased in and out, as a driver pulls away and brakes.
        const float u = float(k) / float(steps);
        // Runs from 0 to 1 with no slope at either end; a quarter of the steps covers only about
        // 0.16 of the way.
        const float t = u * u * (3.f - 2.f * u);
        car->transform().SetPosition(from + (pos - from) * t);
        car->transform().SetEulerAngles({0, fromYaw + turn * t, 0});
        eng->Step(1);
    }
    // The car stays where the drive left it (held, standing).
}

void LevelDriver::DriveToTarget(float speed) {
    auto& ls = *V::levelScript;
    // The corner-cube parent faces away from the parked car's nose.
    engine::Vec3 target = ls.ParkingTriggersParent ? ls.ParkingTriggersParent->position() : ls.carTargetPos;
    const float yaw = ls.ParkingTriggersParent ? ls.ParkingTriggersParent->eulerAngles().y + 180.f : ls.carTargetRot.y;
    auto* car = V::car ? V::car.get() : V::FirstCarLevel.get();
    // The car keeps its present height; only x and z come from the target.
    target.y = car->transform().position().y;
    MoveTo(target, yaw, speed);
}

// The offset is added in world axes, not along the car's nose, and the heading is kept.
void LevelDriver::DriveBy(const engine::Vec3& offset, float speed) {
    auto* car = V::car ? V::car.get() : V::FirstCarLevel.get();
    MoveTo(car->transform().position() + offset, car->transform().eulerAngles().y, speed);
}

// The condition is tested before the first step and again after each one, ahead of the clock, so
// success on the last step still counts.
bool LevelDriver::RunUntil(const std::function<bool()>& done, float seconds) {
    const float until = engine::Time::unscaledTime() + seconds;
    while (!done()) {
        if (engine::Time::unscaledTime() > until) return false;
        eng->Step(1);
    }
    return true;
}

void LevelDriver::StraightenTrailer() {
    auto* car = V::car ? V::car.get() : V::FirstCarLevel.get();
    if (!V::Trailer || !car || !V::levelScript) return;
    auto& t = V::Trailer->transform();
    if (auto* body = V::Trailer->GetComponent<engine::Rigidbody>()) body->SetKinematic(true);
    // The rotation must be set before the position, because forward() on the next line reads it to
    // put the trailer 6 m behind the car.
    t.SetEulerAngles({0, V::levelScript->RelativeTrailerANgle, 0});
    t.SetPosition(car->transform().position() - t.forward() * 6.f);
}

} // namespace leveltest

namespace leveltest {

namespace {

engine::SceneObject* PlayerCarObject() { return V::car ? V::car.get() : V::FirstCarLevel.get(); }

// Unlike MoveTo, this moves at constant speed and leaves the rotation alone. It returns only on
// arrival, so two calls run one after the other.
void MoveKinematic(engine::SceneObject& car, const engine::Vec3& to, float speed, LevelDriver& d) {
    auto* body = car.GetComponent<engine::Rigidbody>();
    if (body) body->SetKinematic(true);
    const engine::Vec3 from = car.transform().position();
    const int steps = std::max(1, int(std::ceil(glm::length(to - from) / (speed * engine::Time::fixedDeltaTime()))));
    for (int k = 1; k <= steps; ++k) {
        car.transform().SetPosition(from + (to - from) * (float(k) / float(steps)));
        d.eng->Step(1);
    }
}

} // namespace

// Expects a level already set up by Enter. It counts as complete once V::MenuIndex is 4; a failed
// start or a timeout gives false.
bool CompleteLevel(LevelDriver& d, int id) {
    auto done = [] { return V::MenuIndex == 4; };
    if (!d.PressStart()) return false;
    if (V::OutOfCar) {
        // Getting in: the level's car becomes the player's car again.
        V::car = V::FirstCarLevel;
        V::OutOfCar = false;
    }
    if (id >= 57 && id <= 60) {
        auto* car = PlayerCarObject();
        auto* rival = V::RacingCarLevel.get();
        if (!car || !rival) return false;
        // Both roll to their start lines, the lights count down, then the player wins.
        const float line = 797.9724f - 15.f;
        // Both stop at z = 782.47, half a metre short of 782.97. The rival goes first and stands
        // waiting while the player's car rolls up.
        MoveKinematic(*rival, {rival->transform().position().x, rival->transform().position().y, line - 0.5f}, 3, d);
        MoveKinematic(*car, {car->transform().position().x, car->transform().position().y, line - 0.5f}, 3, d);
        if (!d.RunUntil([] { return V::RaceStarted; }, 8)) return false;
        // From the line to z = 390 is about 392 m, or roughly 6.5 s at 60 m/s. The rival is not
        // moved from here.
        MoveKinematic(*car, {car->transform().position().x, car->transform().position().y, 390.f}, 60, d);
        return d.RunUntil(done, 3);
    }
    if (id == V::NotParkingSceneID) {
        // Stay 10 m behind the red car until the countdown has run out.
        auto* car = PlayerCarObject();
        if (!car || !V::CarToFollow) return false;
        if (auto* body = car->GetComponent<engine::Rigidbody>()) body->SetKinematic(true);
        const float until = engine::Time::unscaledTime() + 130.f;
        while (!done()) {
            if (engine::Time::unscaledTime() > until) return false;
            auto& red = V::CarToFollow->transform();
            // The place is worked out anew each step from the red car's current heading, so the
            // gap stays 10 m through bends. The player's own rotation is not changed.
            car->transform().SetPosition(red.position() - red.forward() * 10.f);
            d.eng->Step(1);
        }
        return true;
    }
    d.DriveToTarget();
    // A relative angle of 0 leaves the trailer wherever the drive brought it.
    if (V::Trailer && V::levelScript->RelativeTrailerANgle != 0) {
        d.StraightenTrailer();
        V::isShowNewMessage = true;
    }
    return d.RunUntil(done, 4);
}

} // namespace leveltest
