// Lane tracking: the player's nearest point on the main loop and on the big
// mountain loop, one point at a time every 0.05 s, and which loop is the player's.
#include <cmath>

#include "engine/core/SceneObject.h"
#include "engine/core/Log.h"
#include "game/cars/CarDatas.h"
#include "game/core/V.h"
#include "game/world/FreeDriveControl.h"

namespace {

constexpr float kFar = 200.f;  // the distance reported for a point that is not there

float Flat(const engine::Vec3& a, const engine::Vec3& b) { return std::hypot(a.x - b.x, a.z - b.z); }

} // namespace

void FreeDriveControl::StartUpdateCurrentRow() {
    if (!V::isFreeDriveMode) return;
    targetsMountainBig = V::MountainRoadRoundBig;
    targetsMainLoop = V::row4TrafficArray;
    if (targetsMainLoop.empty() && !laneWarned_) {
        engine::Log::Warning("free drive: no lanes published; lane tracking reports every point far");
        laneWarned_ = true;
    }
    if (V::CurrentEnvironment == kMainCity) {
        current_tar_index = 830;
        current_tar_indexMountain = 150;
    } else if (V::CurrentEnvironment == kMountain) {
        current_tar_index = 1000;
        current_tar_indexMountain = 150;
    }
    CancelInvoke("UpdateCurrentRow");
    InvokeRepeating("UpdateCurrentRow", 0.f, 0.05f, [this] { UpdateCurrentRow(); });
}

engine::Vec3 FreeDriveControl::MainPointPosition() const {
    if (V::driverPerson) return V::driverPerson->transform().position();
    if (V::car) return V::car->transform().position();
    return transform().position();
}

float FreeDriveControl::FindClose() {
    const auto& P = targetsMainLoop;
    const int n = int(P.size());
    int& i = current_tar_index;
    if (i <= 1) i = 2;
    // Too short a lane, or an index at its end, reports far and moves nothing.
    if (n < 4 || i >= n - 1) return kFar;
    const engine::Vec3 at = MainPointPosition();
    const float d0 = Flat(at, P[size_t(i)]), dm = Flat(at, P[size_t(i - 1)]), dp = Flat(at, P[size_t(i + 1)]);
    const float m = std::min({d0, dm, dp});
    if (m == d0) return m;
    if (m == dm) {
        DirectionMainLoop = -1;
        --i;
    } else if (i < n - 2) {
        DirectionMainLoop = 1;
        ++i;
    }
    return m;
}

float FreeDriveControl::FindCloseMountain() {
    const auto& P = targetsMountainBig;
    const int n = int(P.size());
    int& i = current_tar_indexMountain;
    if (n < 5) return kFar;
    // The loop is closed: an index off either end wraps to the same place on the loop.
    if (i < 2) i = n - 2;
    else if (i > n - 2) i = 2;
    const engine::Vec3 at = MainPointPosition();
    const float d0 = Flat(at, P[size_t(i)]), dm = Flat(at, P[size_t(i - 1)]), dp = Flat(at, P[size_t(i + 1)]);
    const float m = std::min({d0, dm, dp});
    if (m == d0) return m;
    if (m == dm) {
        DirectionMountain = -1;
        --i;
        if (i <= 1) i = n - 2;
    } else {
        DirectionMountain = 1;
        ++i;
        if (i > n - 2) i = 2;
    }
    return m;
}

void FreeDriveControl::UpdateCurrentRow() {
    smallest = FindClose();
    smallest2 = FindCloseMountain();
    if (V::car)
        if (auto* cd = V::car->GetComponent<CarDatas>()) cd->smallest = smallest;
    if (smallest < 20 && smallest2 < 20) {
        if (V::CurrentEnvironment == kMountain && V::CloserMountain) TargetToInnerLoop();
        else TargetToOuterLoop();
    } else if (smallest < 100 || smallest2 < 100) {
        if (smallest2 < smallest) TargetToInnerLoop();
        else TargetToOuterLoop();
    } else if (V::CurrentEnvironment == kMountain && smallest > 100 && smallest2 > 100) {
        TargetToInnerLoop();
    }
}

void FreeDriveControl::TargetToOuterLoop() {
    V::CurrentIndexArrayPositionCar = current_tar_index;
    V::DirectionCar = DirectionMainLoop;
    V::CloserMountain = false;
    V::nearIsland = false;
}

void FreeDriveControl::TargetToInnerLoop() {
    V::CurrentIndexArrayPositionCar = current_tar_indexMountain;
    V::DirectionCar = DirectionMountain;
    V::CloserMountain = true;
    V::nearIsland = false;
}
