#pragma once
// Plays parking levels in tests: enters a level as the level list does, presses the
// start button, and drives the car kinematically along a path to its target while
// the car's trigger hub sets the corner flags.
#include <string>
#include <vector>

#include "TestEngine.h"
#include "engine/math/Vec.h"
#include "game/levels/OneLevelScript.h"

namespace leveltest {

// The stored level list, with the build indices as the scene controller raises them.
std::vector<OneLevelScript> StoredList();

class LevelDriver {
public:
    explicit LevelDriver(float frameTime = 1.f / 50.f) : eng(frameTime) {}
    // Loads the scene of level `id` with that level chosen; false when it does not load.
    bool Enter(int id);
    // The start button of the first menu, pressed as a player presses it.
    bool PressStart();
    // Presses the button at `path` (below "UI Root/Menus/").
    bool Press(const std::string& path);
    // Moves the car from where it stands to the level's target pose at `speed` m/s,
    // turning on the way, one physics step at a time; the body is kinematic meanwhile.
    void DriveToTarget(float speed = 4.f);
    // Moves the car by `offset` (world), the same way.
    void DriveBy(const engine::Vec3& offset, float speed = 4.f);
    // Plays frames until `done` holds or `seconds` of game time have passed.
    bool RunUntil(const std::function<bool()>& done, float seconds);
    // Sets the truck's trailer at the yaw the level asks for, behind the car.
    void StraightenTrailer();

    testsupport::TestEngine eng;
    std::vector<OneLevelScript> list;

private:
    void MoveTo(const engine::Vec3& pos, float yaw, float speed);
};

} // namespace leveltest

namespace leveltest {

// Completes the current level as a player would, each kind of level its own way:
// parking (on foot first into the car), trailer straight, the drag race to the
// finish, and following the red car until the countdown ends.
bool CompleteLevel(LevelDriver& d, int id);

} // namespace leveltest
