/*
 * Produces a car's pedal, steering, clutch and gear inputs from touch, keys, tilt, self-driving
 * values or network data. Update works the on-screen wheel and leaves its angle in a member;
 * GetInput later converts that angle, or another steering source, to a value from -1 to 1. Trigger
 * callbacks do not drive the car directly: they set members such as the race state, the point to
 * follow and the self-driving pedals, which GetInput reads on later calls. Settings, touch pedals
 * and race flags are shared with the rest of the game through the globals in V.
 */
#include "game/driving/MobileCarController.h"
#include "game/world/TreeControll.h"

#include <algorithm>
#include <cmath>
#include <iterator>

#include "engine/core/ComponentRegistry.h"
#include "engine/core/DeviceProfile.h"
#include "engine/render/Display.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/input/Input.h"
#include "engine/math/Mathf.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Rigidbody.h"
#include "engine/scene/FieldVisitor.h"
#include "game/cars/CarDatas.h"
#include "game/cars/SetCar.h"
#include "game/core/MainController.h"
#include "game/core/V.h"
#include "game/driving/CarStepOrder.h"
#include "game/driving/Drivetrain.h"
#include "game/driving/QuickCarSettings.h"
#include "game/levels/LevelScript.h"
#include "game/online/MultiDragRacingControll.h"
#include "game/online/MultiPlayerPosControl.h"
#include "game/world/LevelSceneControl.h"

ENGINE_REGISTER_COMPONENT_ORDER(MobileCarController, carstep::Controller);

namespace {
constexpr float kRadToDeg = 57.2957795f;
// Selector positions.
constexpr int kPark = 1, kReverse = 2, kDrive = 4;
// Steering modes of V::steering.
constexpr int kWheelMode = 0, kTiltMode = 1, kArrowMode = 3;
// A finger this close to the wheel's centre does not turn it (pixels).
constexpr float kDeadRadius = 20;

// Angle in degrees between straight up and `v` (0..180).
float AngleFromUp(engine::Vec2 v) {
    const float len = std::sqrt(v.x * v.x + v.y * v.y);
    // A zero vector has no direction and would divide by zero, so it counts as pointing up. The
    // clamp below keeps rounding from pushing the cosine past 1, where acos gives NaN. The result
    // carries no side: (1, 0) and (-1, 0) both give 90, so callers must look at the sign of x
    // themselves.
    if (len <= 0) return 0;
    return std::acos(engine::mathf::Clamp(v.y / len, -1.f, 1.f)) * kRadToDeg;
}
} // namespace

// The wheel's rectangle, centre and finger data are left out because they are worked out again at
// run time from the screen and the touches.
void MobileCarController::Fields(engine::FieldVisitor& f) {
    CarController::Fields(f);
    f("isEnabled", isEnabled);
    f("isComp", isComp);
    f("toFollow", toFollow);
    f("ThrottleComp", ThrottleComp);
    f("BrakeComp", BrakeComp);
    f("TargetSpeed", TargetSpeed);
    f("onLineCar", onLineCar);
    f("carDatas", carDatas);
    f("HornOrHeadLights", HornOrHeadLights);
    f("SelectorState", SelectorState);
    f("state", state);
    f("ready", ready);
    f("steering2", steering2);
    f("steering3", steering3);
    f("steeringWheelTexture", steeringWheelTexture);
    f("steeringWheelMaximumSteerAngle", steeringWheelMaximumSteerAngle);
    f("steeringWheelGuiScale", steeringWheelGuiScale);
    f("steeringWheelPivotPos", steeringWheelPivotPos);
    f("steeringWheelsteerAngle", steeringWheelsteerAngle);
    f("steeringWheelIsTouching", steeringWheelIsTouching);
}

// Links that are already set are kept; the others are looked up on the car. Self-driving, the grip
// and the wheel angle are cleared, so values given to those fields before this call do not survive
// it.
void MobileCarController::Awake() {
    TakeLinks();
    if (!carDatas) carDatas = GetComponent<CarDatas>();
    if (!mppc) mppc = GetComponent<MultiPlayerPosControl>();
    steeringWheelIsTouching = false;
    isComp = false;
    steeringWheelsteerAngle = 0;
    // A first square from an 800 x 600 reference; the first frame lays it out for the screen.
    const float size = steeringWheelGuiScale;
    const float w = 800, h = 600;
    // With the default scale of 256 this gives x = 256 - 76.1 = 179.9 and y = 600 - 256 - 74.0 =
    // 270.0, measured from the top.
    ResizeGUI({size - w * 130 / 1366, h - size - h * 90 / 730, size, size});
}

// Keeps the rectangle and its centre in step. The rectangle counts y from the top but touches
// count from the bottom, so the centre is flipped: on a 600 pixel screen, y 270 with height 256
// gives a centre at 600 - 270 - 128 = 202. Without a running engine the height is taken as 600.
void MobileCarController::ResizeGUI(const engine::Vec4& rect) {
    steeringWheelTextureRect = rect;
    const float H = engine::Engine::HasCurrent() ? float(engine::Engine::Current().device().screenHeight) : 600.f;
    steeringWheelWheelCenter = {rect.x + rect.z / 2, H - rect.y - rect.w / 2};
}

// The drivetrain's speed wins when there is one; the controller's own value is the fallback.
float MobileCarController::Speed() const { return drivetrain ? drivetrain->velo : velo; }

// The wheel belongs to the one car that V::car points to, compared by transform, so other enabled
// cars do not react to the same finger. Self-driving, another steering mode or towing also turns
// it off.
bool MobileCarController::WheelActive() const {
    if (isComp || !V::ShowSteeringWheel || !isEnabled || V::steering != kWheelMode) return false;
    if (!V::car || &V::car->transform() != &transform()) return false;
    return !(carDatas && carDatas->Towing);
}

void MobileCarController::LayoutWheel(int W, int H) {
    // An empty screen size would divide by zero below; the previous layout stays in place.
    if (W <= 0 || H <= 0) return;
    // The ratio is a whole number, 0 in portrait: taken as at least 1 there.
    koffRatio = std::max(1, W / H);
    // Multiplication comes before division because these are integers: 290 / 1366 alone would be
    // 0. On a 1460 x 730 screen the ratio is 2, the size 309, the left edge 128 and the top edge
    // 470 / 2 + 50 = 285, which puts the centre at (282.5, 290.5) in touch coordinates.
    const int size = std::min(W * 290 / 1366, 450);
    rectX = W * 120 / 1366;
    rectY = (H * 470 / 730) / koffRatio + H * 50 / 730;
    steeringWheelTextureRect = {float(rectX), float(rectY), float(size), float(size)};
    steeringWheelWheelCenter = {float(rectX + size / 2.f), float(H - rectY - size / 2.f)};
}

// Works in two stages. While nothing grips the wheel, it looks for a finger that has just gone
// down inside the square, so a finger sliding in from outside cannot take hold. Once gripped, only
// that finger, known by its id, turns the wheel; the turning starts on the call after the grip.
void MobileCarController::SteeringWheelControlling() {
    const float H = float(engine::Engine::Current().device().screenHeight);
    const auto& rect = steeringWheelTextureRect;
    if (!steeringWheelIsTouching) {
        for (const engine::Touch& t : engine::Input::touches()) {
            if (t.phase != engine::TouchPhase::Began) continue;
            // The touch is flipped to count from the top, like the rectangle it is tested against.
            const float topDownY = H - t.position.y;
            if (t.position.x < rect.x || t.position.x > rect.x + rect.z || topDownY < rect.y ||
                topDownY > rect.y + rect.w)
                continue;
            steeringWheelIsTouching = true;
            touchId = t.fingerId;
            touchPos = t.position;
            // The starting angle is taken at the grip so that the first movement is measured from
            // there and the wheel does not jump to the finger.
            steeringWheelOldAngle = AngleFromUp(t.position - steeringWheelWheelCenter);
            break;
        }
        return;
    }
    for (const engine::Touch& t : engine::Input::touches()) {
        if (t.fingerId != touchId) continue;
        touchPos = t.position;
        // Letting go leaves the angle as it is; ReturnWheel, which runs next in Update, brings it
        // back.
        if (t.phase == engine::TouchPhase::Ended || t.phase == engine::TouchPhase::Canceled) {
            steeringWheelIsTouching = false;
            touchId = -1;
            return;
        }
    }
    const engine::Vec2 d = touchPos - steeringWheelWheelCenter;
    const float angle = AngleFromUp(d);
    if (std::sqrt(d.x * d.x + d.y * d.y) > kDeadRadius) {
        // The angle from straight up has no sign, so the side decides the direction. Moving
        // clockwise from 30 to 50 degrees on the right gives -20, and from 50 to 30 on the left
        // also gives -20: clockwise is negative on both sides.
        const float change = d.x > 0 ? -(angle - steeringWheelOldAngle) : angle - steeringWheelOldAngle;
        steeringWheelsteerAngle = engine::mathf::Clamp(steeringWheelsteerAngle + change,
                                                       -steeringWheelMaximumSteerAngle,
                                                       steeringWheelMaximumSteerAngle);
    }
    // Stored even inside the dead radius, so a finger coming out of it continues from its latest
    // angle instead of adding the whole skipped turn at once.
    steeringWheelOldAngle = angle;
}

void MobileCarController::ReturnWheel(float dt) {
    if (steeringWheelIsTouching || steeringWheelsteerAngle == 0) return;
    // At 10 m/s the rate is 300 degrees per second, or 6 degrees in a 0.02 s frame. At a
    // standstill the step is 0 and the wheel stays where it was let go.
    steeringWheelResetPosSpeed = Speed() * 30;
    const float step = steeringWheelResetPosSpeed * dt;
    // The last step lands exactly on 0; subtracting a full 6 from an angle of 4 would overshoot
    // and make the wheel swing about the centre.
    if (std::fabs(steeringWheelsteerAngle) <= step)
        steeringWheelsteerAngle = 0;
    else
        steeringWheelsteerAngle -= std::copysign(step, steeringWheelsteerAngle);
}

// The grip is dropped too, so a finger still on the screen must be lifted and put down again
// before it can turn the wheel.
void MobileCarController::ResetWheel() {
    steeringWheelsteerAngle = 0;
    steeringWheelIsTouching = false;
    touchId = -1;
}

// The layout comes first because both the touch test and the drawing use its rectangle. While the
// wheel is inactive its angle and grip are left unchanged, not reset.
void MobileCarController::Update() {
    if (WheelActive() && engine::Engine::HasCurrent()) {
        const auto& device = engine::Engine::Current().device();
        LayoutWheel(device.screenWidth, device.screenHeight);
        SteeringWheelControlling();
        ReturnWheel(engine::Time::deltaTime());
        DrawWheel(float(device.screenHeight));
    }
    CarController::Update();
}

void MobileCarController::DrawWheel(float screenHeight) {
    auto* display = engine::Display::Find();
    if (!display || !display->isOpen()) return;
    // The name is passed on every frame, so a change of steeringWheelTexture is picked up without
    // further calls.
    wheelPicture_.SetName(steeringWheelTexture);
    auto picture = wheelPicture_.get();
    if (!picture) return;
    // The rectangle is laid out from the top of the screen; the overlay counts from the
    // bottom. The picture turns about the rectangle's centre plus the pivot offset (also
    // measured downwards), clockwise as the wheel turns right (a negative angle).
    const auto& r = steeringWheelTextureRect;
    const engine::Vec2 pivot{r.x + r.z / 2 + steeringWheelPivotPos.x,
                             screenHeight - (r.y + r.w / 2 + steeringWheelPivotPos.y)};
    const engine::Vec2 bottomLeft{r.x, screenHeight - r.y - r.w};
    const float a = glm::radians(steeringWheelsteerAngle);
    const float c = std::cos(a), s = std::sin(a);
    const auto turned = [&](engine::Vec2 p) {
        const engine::Vec2 d = p - pivot;
        return pivot + engine::Vec2(c * d.x - s * d.y, s * d.x + c * d.y);
    };
    engine::OverlayItem item;
    // Corners run bottom left, top left, top right, bottom right. All four turn about the same
    // pivot, so the square keeps its shape.
    item.quad.corners = {turned(bottomLeft), turned(bottomLeft + engine::Vec2(0, r.w)),
                         turned(bottomLeft + engine::Vec2(r.z, r.w)), turned(bottomLeft + engine::Vec2(r.z, 0))};
    item.quad.texture = std::move(picture);
    display->DrawOnTop(std::move(item));
}

float MobileCarController::SmoothSteer(float target, float current) {
    // The value leaves its side of the centre: positive moving down, or negative moving up.
    const bool leaving = (current > 0 && target < current) || (current < 0 && target > current);
    const bool staysOnSide = leaving && (current > 0 ? target >= 0 : target <= 0);
    const float Tv = leaving ? 0.009f : 0.03f;
    const float T = staysOnSide ? 0.1f : 0.2f;
    float rate = 1.f / (T + Tv * Speed());
    // When the target lies on the other side of the centre the rate is raised by the difference of
    // the two magnitudes; the added 1 keeps it from falling to 0 when they are equal, as with 0.5
    // and -0.5.
    if (target * current < 0) rate *= steerCorrectionFactor * std::fabs(std::fabs(current) - std::fabs(target)) + 1;
    return engine::mathf::MoveTowards(current, target, rate * engine::Time::deltaTime());
}

// 0 is straight ahead and positive is to the right, matching the sign of the steering input. A
// target at local (10, 0, 10) gives 45 degrees; one behind the car approaches 180 or -180.
float MobileCarController::BearingToTarget() const {
    const engine::Vec3 local = transform().InverseTransformPoint(toFollow);
    return std::atan2(local.x, local.z) * kRadToDeg;
}

void MobileCarController::ShowSelector(int position) {
    // The selector puts the gearbox and the knob in step; without a panel only the state changes.
    if (V::quickCarSettings && V::car.get() == &gameObject()) V::quickCarSettings->SetGearSelf(position);
    else SelectorState = position;
}

// The steps run in order of priority, and a later one overwrites what an earlier one chose:
// pedals, towing, online copy, self-driving or the player's steering, lane keeping, park, race
// hold and finally steering3. Moving a block changes which source wins.
void MobileCarController::GetInput(float& throttleIn, float& brakeIn, float& steerIn, float& handbrakeIn,
                                   float& clutchIn, bool& startEngineIn, int& targetGear) {
    using engine::Input;
    Drivetrain* dr = drivetrain.get();
    const float speed = Speed();
    const bool towed = carDatas && carDatas->Towing;
    const float dt = engine::Time::deltaTime();
    startEngineIn = false;
    // The kept value is the default for cases below that choose no steering of their own.
    steerIn = steering2;

    if (isEnabled) {
        // Touch pedals and the desktop keys, whichever is pressed harder.
        throttleIn = std::max(V::throttleInput, Input::GetAxisRaw("Throttle"));
        brakeIn = std::max(V::brakeInput, Input::GetAxisRaw("Brake"));
        handbrakeIn = std::max(V::handbrakeInput, Input::GetButton("Handbrake") ? 1.f : 0.f);
        const bool racingLevel = V::levelScript && V::levelScript->RacingLevel;
        if (dr && V::isLevelScene && !racingLevel) {
            // The car creeps like an automatic: the clutch stays closed while the throttle is
            // pressed at walking speed. An open clutch is first closed by the automatic clutch,
            // or a car standing with its clutch open could never move off.
            dr->autoClutch = !(throttleIn > 0 && speed <= 2 && dr->clutchPosition >= 1);
            // Checked after the throttle, so braking wins when both pedals are down.
            if (brakeIn > 0) {
                dr->autoClutch = true;
                dr->engaging = false;
            }
        }
    } else {
        // A car the player does not control gets no pedals, but one left in park or under tow is
        // held by its brake.
        throttleIn = brakeIn = handbrakeIn = 0;
        if (SelectorState == kPark || towed) brakeIn = 1;
    }
    if (dr) targetGear = dr->gear;
    startEngineIn = V::StarterInput;
    clutchIn = 0;
    if (towed) clutchIn = brakeIn = 1;
    if (onLineCar) {
        // A copy of another player's car steers and sounds its horn as the owner does.
        if (!mppc) mppc = GetComponent<MultiPlayerPosControl>();
        if (mppc) {
            steerIn = mppc->steering;
            HornOrHeadLights = mppc->HornReceived();
        }
    }
    // Cars not under control are finished here; selector, race hold and the player's horn below do
    // not touch them.
    if (!isEnabled) return;

    if (isComp) {
        if (V::RacingGameMode) {
            // Full lock is reached at 40 degrees off the nose; a bearing of 20 gives 0.5.
            const float wanted = engine::mathf::Clamp(BearingToTarget() / 40, -1.f, 1.f);
            steerIn = engine::mathf::Lerp(steerIn, wanted, dt * (130 - speed));
            // Kept so that the next call, which starts from steering2, goes on blending from here.
            steering2 = steerIn;
        } else {
            // The throttle shrinks as the car nears its target: with a target of 10 m/s it is 1 at
            // rest, 0.2 at 8 m/s and 0 at 10.
            throttleIn = TargetSpeed != 0 ? 1 - speed / TargetSpeed : ThrottleComp;
            brakeIn = BrakeComp;
        }
    } else if (!V::OutOfCar) {
        steeringChangingByPlayer = false;
        const float keys = Input::GetAxisRaw("Horizontal");
        const float leftRight = V::LeftRightInput != 0 ? V::LeftRightInput : keys;
        // A pressed key takes this branch in every steering mode, so the keyboard works even with
        // the wheel or tilt selected. When both are in use, the touch arrows win over the keys.
        if (V::steering == kArrowMode || keys != 0) {
            if (leftRight != 0) steeringChangingByPlayer = true;
            steerIn = SmoothSteer(leftRight, steering2);
            steering2 = steerIn;
        } else if (V::steering == kWheelMode) {
            // Higher sensitivity means less turning to full lock: 0.5 gives 0.8 * 270 = 216
            // degrees, and 1 gives 81. The sign is flipped below because the wheel's right is
            // negative: at 216, an angle of -108 steers 0.5. The new limit also bounds the wheel
            // on its next turn.
            const float fullLock = (1 - V::SWsensitivity + 0.3f) * 270;
            steeringWheelMaximumSteerAngle = fullLock;
            steerIn = engine::mathf::Clamp(-steeringWheelsteerAngle / fullLock, -1.f, 1.f);
            if (steeringWheelIsTouching) steeringChangingByPlayer = true;
        } else if (V::steering == kTiltMode) {
            const float c = engine::mathf::Clamp(speed, 0.f, 100.f);
            float x = Input::acceleration().x;
            // Small tilts count as holding the device level, which keeps the car straight and does
            // not mark the player as steering.
            if (std::fabs(x) < 0.02f)
                x = 0;
            else
                steeringChangingByPlayer = true;
            // The gain falls with speed: at sensitivity 0.5 and 30 m/s it is 1.8 - 0.3 = 1.5, so a
            // tilt of 0.4 steers 0.6. Capping the speed at 100 keeps the gain at sensitivity + 0.3
            // or more.
            steerIn = engine::mathf::Clamp(x * (V::SWsensitivity + 1.3f - c / 100), -1.f, 1.f);
        } else {
            steerIn = steering2;  // the analogue stick writes steering2
        }
        if (V::KeepRow) {
            // The player's steering is used here to notice the moment of release; the flag makes
            // the lane choice happen once per release. The value sent to the car is then replaced
            // by the bearing to toFollow.
            if (steerIn != 0) UpdatKeepRow = true;
            if (steerIn == 0 && UpdatKeepRow) {
                // The player let go of the wheel: pick the nearest lane again.
                if (carDatas) carDatas->SetClosestRow();
                UpdatKeepRow = false;
            }
            const float angle = BearingToTarget();
            steerIn = engine::mathf::Clamp(angle / 40, -1.f, 1.f);
            // Beyond 120 degrees the target is well behind the car, and following it would mean
            // turning round.
            if (std::fabs(angle) > 120 && !V::RacingGameMode) {
                // The panel switches the assistance and its button off; without one only the flag goes.
                if (V::quickCarSettings)
                    V::quickCarSettings->DisableKeepLane();
                else
                    V::KeepRow = false;
            }
        }
    }

    HornOrHeadLights = V::HornPressed;
    if (V::PRND && dr) {
        // Follows gear changes made elsewhere: gear 0 moves the selector from D to R, and a gear
        // above 1 moves it from R to D. Gear 1 moves it neither way.
        if (SelectorState == kDrive && dr->gear == 0) ShowSelector(kReverse);
        if (SelectorState == kReverse && dr->gear > 1) ShowSelector(kDrive);
        if (SelectorState == kPark) brakeIn = 1;
    }
    // Placed after all pedal sources so that no player or self-driving input can release the hold.
    // The throttle is left as it was.
    if (V::RacingGameMode) {
        if (state == 1) {
            brakeIn = handbrakeIn = clutchIn = 1;
            if (dr) dr->autoReverse = false;
        } else if (state == 2 && speed > 5) {
            brakeIn = clutchIn = 1;
        }
    }
    // Read again because ShowSelector may have changed the gear since the first reading.
    if (dr) targetGear = dr->gear;
    if ((V::isMainMenu || V::driftMode) && steering3 != 0) steerIn = steering3;
}

// Holds the car at once with state 1, which also makes a repeated "Finish" trigger do nothing,
// then releases it after 0.45 s, just before the result menu at 0.5 s.
void MobileCarController::FinishLevelRace() {
    Invoke("ReleaseBrake", 0.45f, [this] { state = 3; });
    // Decided at the moment of crossing, not when the menu opens, so a second car arriving within
    // the half second does not turn a win into a loss.
    if (V::car2Finished) {
        Invoke("openLevelFail", 0.5f, [] {
            V::failString = "#2\nTune or Change car";
            if (V::levelScript) V::levelScript->OpenFailMenu();
        });
    } else {
        Invoke("openLevelDone", 0.5f, [] {
            if (V::levelScript) V::levelScript->OpenLevelDoneMenu();
        });
    }
    state = 1;
}

// Chooses the reaction by the trigger object's name. The exact "Finish" of level races is tested
// before the prefix test, so longer names such as "Finish500" go on to the online race.
void MobileCarController::OnTriggerEnter(engine::Collider& other) {
    engine::SceneObject& obj = other.gameObject();
    const std::string& name = obj.name();
    const bool isPlayersCar = V::car && &V::car->transform() == &transform();
    if (name == "next target") {
        // The main-menu car turns toward the presenter's third point.
        if (setCar && setCar->Objects.size() > 2 && setCar->Objects[2])
            toFollow = setCar->Objects[2]->transform().position();
    } else if (name == "StopHere") {
        if (V::mainController) V::mainController->OnCarStopped();
        // With TargetSpeed at 0, GetInput uses ThrottleComp, so both values must be cleared for
        // the self-driving car to stop accelerating. Switching the trigger off keeps it from
        // firing again.
        ThrottleComp = 0;
        BrakeComp = 0.6f;
        TargetSpeed = 0;
        if (drivetrain) drivetrain->autoReverse = false;
        obj.SetActive(false);
    } else if (name == "stop") {
        // The ready flag makes the start line count once per car, and a race already running
        // ignores it.
        if (ready || V::RaceStarted || !isPlayersCar || !V::RacingGameMode) return;
        state = 1;
        ready = true;
        if (body) {
            body->SetVelocity({0, 0, 0});
            // The freeze is added to the constraints already set, so the others stay in force.
            body->SetConstraints(body->constraints() | engine::RigidbodyConstraints::FreezePosition);
        }
        // An online race tells the opponent; the second car at its line starts the lights of a level race.
        if (V::multiDragRacingControll) V::multiDragRacingControll->onReachedStartLine();
        if (!V::isFreeDriveMode && V::isReadyMultRaceCar2 && V::treeControll) V::treeControll->OnBothCarOnStartLine();
    } else if (name == "Finish") {
        if (V::isFreeDriveMode || !V::RacingCarLevel || state == 1 || !isPlayersCar || V::OutOfCar) return;
        FinishLevelRace();
    } else if (isPlayersCar && (name == "CheckPoint" || name.starts_with("Finish"))) {
        OnlineRaceTrigger(obj);
    } else if ((name == "inside parking" || name == "outside parking") && isPlayersCar) {
        ParkingBuildingEntered(name == "inside parking");
    }
}

void MobileCarController::OnlineRaceTrigger(engine::SceneObject& trigger) {
    MultiDragRacingControll* race = V::multiDragRacingControll.get();
    const std::string& name = trigger.name();
    if (name == "CheckPoint") {
        if (race) ++race->checkPointCount;
        // Switched off so that the same checkpoint is not counted twice.
        trigger.SetActive(false);
        return;
    }
    // Each agreed race distance has its own finish line: 0 the 402 m, 1 the 1600 m or
    // track 1, 2 track 2.
    static constexpr const char* kFinishOfDistance[] = {"Finish500", "Finish1000", "FinishLoop"};
    const int distance = V::SelectedDistance;
    // The range is tested before the table is indexed. With distance 1 only "Finish1000" passes;
    // the finish lines of other distances are ignored.
    if (distance < 0 || distance >= int(std::size(kFinishOfDistance)) || name != kFinishOfDistance[distance]) return;
    if (!V::RaceStarted || V::carOnFinish || !race) return;
    race->onReachedFinishLine();
}

void MobileCarController::ParkingBuildingEntered(bool inside) {
    // In a level with a parking building the building shows while the car is in it,
    // and the scene's light takes the building's colours; leaving it counts only once
    // the level has started (the car may start inside).
    auto* level = V::levelScript.get();
    if (!level || !level->ParkingBuilding) return;
    if (!inside && !V::LevelStarted) return;
    level->ParkingBuilding->SetActive(inside);
    if (V::levelSceneControl) V::levelSceneControl->SetLightsParking(inside);
}
