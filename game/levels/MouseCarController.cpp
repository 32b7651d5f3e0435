/*
 * Turns a lane of points into pedal and steering input for an AI car. GetInput sets throttle and
 * brake from the target speed and the stop flags; FollowLane then tracks the nearest lane point,
 * may swap the lane through TakeJunction, and steers at a point further on, overriding the pedals
 * before sharp turns. The delayed ResetAutoReverse and ResetJustEntered end the states that
 * GetInput and TakeJunction begin. In a level race the trigger handler stops the rival at its
 * lines and reports to the shared race flags in V.
 */
#include "game/levels/MouseCarController.h"
#include "game/world/TreeControll.h"
#include "game/driving/MobileCarController.h"

#include <algorithm>
#include <cmath>

#include "engine/core/ComponentRegistry.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Time.h"
#include "engine/input/Input.h"
#include "engine/math/Random.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Rigidbody.h"
#include "engine/scene/FieldVisitor.h"
#include "game/core/V.h"
#include "game/driving/Drivetrain.h"
#include "game/world/SceneControl.h"

ENGINE_REGISTER_COMPONENT(MouseCarController);

namespace {

constexpr float kDegPerRad = 57.29578f;
// A lane point with a height of 100 or more, up or down, is a junction marker whose height carries
// a record number: y = 103 and y = -103 both name record 3.
constexpr float kMarkerHeight = 100.f;

bool IsMarker(const engine::Vec3& p) { return std::abs(p.y) >= kMarkerHeight; }

// Leaves height out, so the coded heights of junction markers do not distort distances along the
// lane.
float Flat(const engine::Vec3& a, const engine::Vec3& b) { return std::hypot(a.x - b.x, a.z - b.z); }

// A lane whose ends meet (within 1.5 spacings of its first step) is driven round.
bool ClosedLoop(const std::vector<engine::Vec3>& lane) {
    if (lane.size() < 3) return false;
    // With a first step of 10 m the ends may lie up to 15 m apart. The 0.01 floor keeps the limit
    // above zero when the first two points coincide.
    return Flat(lane.front(), lane.back()) <= 1.5f * std::max(Flat(lane[0], lane[1]), 0.01f);
}

} // namespace

void MouseCarController::Fields(engine::FieldVisitor& f) {
    CarController::Fields(f);
    f("targets", targets);
    f("current_tar_index", current_tar_index);
    f("sign", sign);
    f("TargetSpeed", TargetSpeed);
    f("StopCar", StopCar);
    f("WillTurn", WillTurn);
    f("isRacingCar", isRacingCar);
    f("KeepHighRPM", KeepHighRPM);
    f("justEntered", justEntered);
    f("timer", timer);
    f("angleBetween1", angleBetween1);
    f("CurrentWay", CurrentWay);
    f("row", row);
    f("clutchAxis", clutchAxis);
    f("shiftUpButton", shiftUpButton);
    f("shiftDownButton", shiftDownButton);
    f("startEngineButton", startEngineButton);
}

int MouseCarController::LookIndex(const std::vector<engine::Vec3>& lane, int index, int ahead, int sign) {
    const int n = int(lane.size());
    if (n == 0) return 0;
    int i = index + ahead * sign;
    // The % operator keeps the sign of a negative index, hence the second round: with 10 points,
    // index 0 and two steps down, -2 becomes 8.
    if (ClosedLoop(lane)) return ((i % n) + n) % n;
    return std::clamp(i, 0, n - 1);
}

void MouseCarController::GetInput(float& throttleInput, float& brakeInput, float& steerInput, float& handbrakeInput,
                                  float& clutchInput, bool& startEngineInput, int& targetGear) {
    throttleInput = brakeInput = steerInput = handbrakeInput = clutchInput = 0;
    startEngineInput = engine::Input::GetButtonDown(startEngineButton);
    targetGear = drivetrain ? drivetrain->gear : 1;
    const float v = drivetrain ? drivetrain->velo : 0.f;

    if (StopCar) {
        brakeInput = 1;
    } else if (TargetSpeed <= 0) {
        // A target of 0 (or below) is a stop, not a division by zero.
        brakeInput = 1;
    } else {
        // Throttle shrinks as the car nears its target: at 5 m/s with a target of 10 it is 0.5, at
        // the target 0. Light braking waits until the car is more than 3 m/s too fast, so it does
        // not flicker around the target.
        throttleInput = 1 - v / TargetSpeed;
        if (v - 3 > TargetSpeed) brakeInput = 0.2f;
        const bool autoReverse = drivetrain && drivetrain->autoReverse;
        const bool followed = V::CarToFollow && V::CarToFollow.get() == &gameObject();
        // The stuck rule. A race rival is exempt unless it is also the followed car, so waiting
        // does not send it backwards. StopCar together with autoReverse marks the backing out,
        // which ResetAutoReverse ends 2 s later.
        if (v < 1 && !autoReverse && (!isRacingCar || followed)) {
            timer += engine::Time::deltaTime();
            if (timer > 4) {
                if (drivetrain) drivetrain->autoReverse = true;
                StopCar = true;
                Invoke("ResetAutoReverse", 2.f, [this] { ResetAutoReverse(); });
            }
        } else if (timer != 0) {
            timer = 0;
        }
        // Checked again because the stuck rule may have set StopCar in this same call.
        if (StopCar) brakeInput = 1;
    }

    // Comes after the stop logic and leaves the brake alone, so a rival held at the line can rev
    // with the clutch down. FollowLane can still cut the throttle afterwards.
    if (isRacingCar && KeepHighRPM) {
        clutchInput = 1;
        throttleInput = 1;
    }

    if (targets.size() < 3) {
        // Nothing to follow: stand still.
        throttleInput = 0;
        brakeInput = 1;
        steerInput = 0;
    } else {
        FollowLane(v, throttleInput, brakeInput, steerInput);
    }

    // For the same wheel angle a car backing up swings the other way, so the steering is mirrored.
    if (drivetrain && drivetrain->autoReverse) steerInput = -steerInput;
}

void MouseCarController::FollowLane(float v, float& throttleInput, float& brakeInput, float& steerInput) {
    const int n = int(targets.size());
    current_tar_index = std::clamp(current_tar_index, 2, n - 2);
    if (current_tar_index < 1 || current_tar_index >= n - 1) return;

    const engine::Vec3 here = transform().position();
    const int i = current_tar_index;
    const float d0 = Flat(here, targets[size_t(i)]);
    const float dPrev = Flat(here, targets[size_t(i - 1)]);
    const float dNext = Flat(here, targets[size_t(i + 1)]);
    const float m = std::min({d0, dPrev, dNext});

    // Looks one point ahead in the driving direction. While justEntered is set markers are
    // ignored, so one junction does not cause a draw on every call.
    const int ahead = std::clamp(i + sign, 0, n - 1);
    if (V::isFreeDriveMode && !justEntered && IsMarker(targets[size_t(ahead)]))
        TakeJunction(int(std::abs(targets[size_t(ahead)].y) - kMarkerHeight));

    // The index moves by at most one point per call towards the nearest of the three; if both
    // neighbours tie for nearest, the two steps cancel out.
    if (m == dPrev) --current_tar_index;
    if (m == dNext) ++current_tar_index;
    // Reads the size afresh instead of using n, because TakeJunction may have replaced the lane.
    current_tar_index = std::clamp(current_tar_index, 0, int(targets.size()) - 1);

    int h = (v > 20 && !V::isFreeDriveMode) ? 2 : 1;
    // A rival looks further ahead as it gets faster: two points at 40 m/s, three at 70.
    if (isRacingCar) h = v > 60 ? 3 : v > 30 ? 2 : h;

    const int look = LookIndex(targets, current_tar_index, h, sign);
    const engine::Vec3 local = transform().InverseTransformPoint(targets[size_t(look)]);
    angleBetween1 = std::atan2(local.x, local.z) * kDegPerRad;

    if (WillTurn) {
        if (v < 20) {
            WillTurn = false;
        } else {
            throttleInput = 0;
            brakeInput = 1;
        }
    }
    if (std::abs(angleBetween1) > 20 && v > 10) {
        throttleInput = 0;
        brakeInput = 1;
    }

    // Full lock is reached at 40 degrees of heading error; 20 degrees gives 0.5.
    steerInput = std::clamp(angleBetween1 / 40.f, -1.f, 1.f);
    // Softens a rival's steering at high speed: with a 0.02 s frame the factor is 1 at 30 m/s, 0.6
    // at 100 and 0 from 130 up.
    if (isRacingCar) steerInput *= std::clamp(engine::Time::deltaTime() * (130 - v), 0.f, 1.f);
}

void MouseCarController::TakeJunction(int record) {
    engine::Log::Info(record, "traffic car inded");
    // Set before the checks below, so a marker that leads nowhere is also ignored for the next
    // second.
    justEntered = true;
    Invoke("ResetJustEntered", 1.f, [this] { ResetJustEntered(); });
    SceneControl* sc = V::sceneControl.get();
    if (!sc || record < 0 || record >= int(sc->waypointsData.size())) return;
    const SceneControl::WaypointData& way = sc->waypointsData[size_t(record)];
    int k = 0;
    if (way.currentTarget.size() >= 2) k = engine::Engine::Current().random().Range(0, int(way.sign.size()));
    // A draw past the record's entries keeps the lane, as a 0 entry does.
    if (k >= int(way.currentTarget.size()) || k >= int(way.sign.size()) || k >= int(way.directions.size())) return;
    const int next = way.currentTarget[size_t(k)];
    const int lane = way.directions[size_t(k)];
    if (next == 0) return;
    if (lane < 0 || lane >= int(V::rowTrafficArrays.size())) return;
    const auto& points = V::rowTrafficArrays[size_t(lane)];
    if (next < 0 || next >= int(points.size())) return;
    // Every check comes before these three writes, so direction, index and lane change together or
    // not at all.
    sign = way.sign[size_t(k)];
    current_tar_index = next;
    targets = points;
}

// Ends the backing out begun by GetInput and clears the timer, so the next stuck count starts from
// zero.
void MouseCarController::ResetAutoReverse() {
    StopCar = false;
    if (drivetrain) {
        drivetrain->autoReverse = false;
        drivetrain->gear = 2;
    }
    timer = 0;
}

void MouseCarController::OnTriggerEnter(engine::Collider& other) {
    if (!isRacingCar || V::isFreeDriveMode || V::RacingCarLevel.get() != &gameObject()) return;
    const std::string& name = other.gameObject().name();
    if (name == "stop" && !V::RaceStarted) {
        if (body) {
            body->SetVelocity({0, 0, 0});
            body->SetAngularVelocity({0, 0, 0});
        }
        StopCar = true;
        V::isReadyMultRaceCar2 = true;
        // The second car at its line starts the lights of a level race.
        auto* player = V::car ? V::car->GetComponent<MobileCarController>() : nullptr;
        // The lights start from here only if the player's car is already waiting at its line.
        if (player && player->ready && V::treeControll) V::treeControll->OnBothCarOnStartLine();
    } else if (name == "Finish") {
        StopCar = true;
        V::car2Finished = true;
    }
}
