// Keep lane and race following: the player's car keeps its controller's point to
// follow a few points ahead along the chosen lane or along the race's points. The
// controller itself steers toward that point.
#include <cmath>

#include "engine/core/Log.h"
#include "engine/core/Transform.h"
#include "game/cars/CarDatas.h"
#include "game/core/PlayerDatas.h"
#include "game/core/V.h"
#include "game/driving/Drivetrain.h"
#include "game/driving/MobileCarController.h"

namespace {

using Points = std::vector<engine::Vec3>;

// The index is signed so that a negative one is caught here, before callers cast it to size_t.
bool Inside(const Points& row, int i) { return i >= 0 && i < int(row.size()); }

// Points ahead to aim at: three above 60 m/s, else two.
int LookAhead(const Drivetrain* dr) { return dr && dr->velo > 60 ? 3 : 2; }

// Height is left out, so a slope does not affect which race point counts as nearest.
float GroundDistance(const engine::Vec3& a, const engine::Vec3& b) { return std::hypot(a.x - b.x, a.z - b.z); }

// The city lanes the road has at a main-loop index, by its number of lanes.
std::pair<int, int> CityLanes(int index) {
    // Narrower roads use the middle of the eight lane numbers: six lanes are 1 to 6, four are 2 to
    // 5. Any other count falls back to 3 and 4.
    switch (PlayerDatas::GetRowNumber(index)) {
    case 8: return {0, 7};
    case 6: return {1, 6};
    case 4: return {2, 5};
    default: return {3, 4};
    }
}

} // namespace

// Picks the lane whose next point lies nearest to a spot 2 units in front of the car, and returns
// a copy of its points. KeepLaneRowIndex changes only on success; an empty result means no lane
// was near enough.
std::vector<engine::Vec3> CarDatas::GetClosest() {
    const bool mountain = V::CloserMountain;
    std::vector<const Points*> slots;
    if (mountain) {
        slots = {&V::MountainRoadRoundBig, &V::MountainRoadRoundBig2, &V::MountainRoadRoundBig3,
                 &V::MountainRoadRoundBig4};
    } else {
        // Lanes the road lacks stay null instead of being left out, so a slot's position is still
        // its lane number, which getEqualTargetIndex needs.
        slots.assign(8, nullptr);
        const auto [first, last] = CityLanes(V::CurrentIndexArrayPositionCar);
        for (int k = first; k <= last; ++k)
            if (k < int(V::rowTrafficArrays.size())) slots[size_t(k)] = &V::rowTrafficArrays[size_t(k)];
    }
    const engine::Vec3 ahead = transform().position() + transform().forward() * 2.f;
    const int next = V::CurrentIndexArrayPositionCar + V::DirectionCar;
    int best = -1;
    float bestDistance = 0;
    for (int k = 0; k < int(slots.size()); ++k) {
        // A lane without a usable point keeps 100, which is over the limit of 40 below. If all
        // lanes do, lane 0 is best at 100 and is still refused.
        float distance = 100;
        if (const Points* row = slots[size_t(k)]) {
            const int i = mountain ? next : PlayerDatas::getEqualTargetIndex(next, k);
            if (Inside(*row, i)) distance = glm::length((*row)[size_t(i)] - ahead);
        }
        if (best < 0 || distance < bestDistance) {  // ties keep the lower lane
            best = k;
            bestDistance = distance;
        }
    }
    if (best < 0 || bestDistance >= 40) {
        engine::Log::Info("distance to far");
        return {};
    }
    KeepLaneRowIndex = best;
    return *slots[size_t(best)];
}

// On failure RowToFollow is left empty, which stops UpdateCurrentRow from following a lane. True
// means a lane was found, not that the point to follow has moved.
bool CarDatas::SetClosestRow() {
    RowToFollow = GetClosest();
    if (RowToFollow.empty()) return false;
    UpdateKeepRowToFollow();
    return true;
}

// Relies on RowToFollow and KeepLaneRowIndex belonging together, as GetClosest leaves them.
// Whenever an index falls outside the row, the controller keeps its previous point.
void CarDatas::UpdateKeepRowToFollow() {
    const Points& row = RowToFollow;
    const int i = V::CurrentIndexArrayPositionCar;
    const int dir = V::DirectionCar;
    const int look = LookAhead(drivetrain.get());
    int t = 0;
    if (V::CloserMountain) {
        if (!Inside(row, i) || !Inside(row, i + dir)) return;
        const float d = glm::length(row[size_t(i)] - row[size_t(i + dir)]);
        int steps = look - 1;
        // Closely spaced points need more steps to aim far enough ahead. At index 100, direction 1
        // and low speed, a spacing of 4 gives 2 + 2 steps and point 104; a spacing of 10 gives
        // point 101.
        if (d < 5) {
            engine::Log::Info("distance less 1 ", d);
            steps = look + 2;
        }
        t = i + steps * dir;
    } else {
        const int a = PlayerDatas::getEqualTargetIndex(i, KeepLaneRowIndex);
        if (!Inside(row, a) || !Inside(row, a + dir)) return;
        const float d = glm::length(row[size_t(a)] - row[size_t(a + dir)]);
        // Points more than 25 apart are far enough with one step.
        const int steps = d > 25 ? 1 : look;
        // The steps are counted on the main-loop index and then converted to the lane's own index,
        // as was done for the current point.
        t = PlayerDatas::getEqualTargetIndex(i + steps * dir, KeepLaneRowIndex);
    }
    if (t > 0 && t < int(row.size()) && mb) mb->toFollow = row[size_t(t)];
}

void CarDatas::UpdateCurrentRow() {
    const bool playersCar = V::car && V::car.get() == &gameObject();
    // driverPerson is tested first, so that two empty references do not count as a match.
    const bool riddenAsPassenger = V::driverPerson && CurrentPassanger.get() == V::driverPerson.get();
    if (playersCar && !riddenAsPassenger) {
        if (V::RacingGameMode) {
            const Points& targets = RacingTargets;
            // Starting at 1 guarantees that the index has a point before it to compare.
            if (current_tar_index == 0) current_tar_index = 1;
            int i = current_tar_index;
            if (!Inside(targets, i - 1) || !Inside(targets, i + 1)) return;
            const engine::Vec3 p = transform().position();
            const float previous = GroundDistance(p, targets[size_t(i - 1)]);
            const float here = GroundDistance(p, targets[size_t(i)]);
            const float following = GroundDistance(p, targets[size_t(i + 1)]);
            // With distances of 30, 20 and 10 the index moves forward by one; if the current point
            // ties for the smallest, it stays.
            smallest = std::min({previous, here, following});
            // The index moves at most one point per call, toward the car.
            if (here != smallest) i += previous <= following ? -1 : 1;
            // Stored before the target is checked, so progress still counts near the end of the
            // race, where the point ahead may not exist.
            current_tar_index = i;
            // At index 10 with RaceToAddForFollow at 1 and low speed, the target is point 12, or
            // 11 on the mountain road.
            const int target = i + RaceToAddForFollow * (LookAhead(drivetrain.get()) - (V::CloserMountain ? 1 : 0));
            if (!Inside(targets, target)) return;
            if (mb) mb->toFollow = targets[size_t(target)];
        } else if (V::KeepRow && !RowToFollow.empty()) {
            UpdateKeepRowToFollow();
        }
    }
    // Runs for every car, not just the player's: one with nobody in CurrentPerson loses its driver
    // flag, except the car held in RacingCarLevel.
    if (!CurrentPerson && !(V::RacingCarLevel && V::RacingCarLevel.get() == &gameObject())) HasDriver = false;
}
