// What a wheel shows of itself: the skid marks it lays while it slips, its tyre
// smoke (sand smoke on soft ground), and its visual wheel and brake calliper.
#include <algorithm>
#include <cmath>

#include "engine/anim/ParticleSystem.h"
#include "engine/core/Engine.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/math/Mathf.h"
#include "engine/math/Random.h"
#include "game/cars/CarDatas.h"
#include "game/driving/MobileCarController.h"
#include "game/driving/Skidmarks.h"
#include "game/driving/Wheel.h"

namespace {

constexpr float kSlipScale = 15;          // m/s of slip beyond the threshold for a full mark or smoke
constexpr float kSmokeStart = 1;          // s of slip before smoke shows
constexpr float kThickSmoke = 6;          // s of slip before the extra puffs beside the wheel
constexpr float kTrailingSmoke = 9;       // s above which smoke keeps rising after the slip ends
constexpr float kLocalSmokeMax = 12;
constexpr float kRemoteSmokeMax = 13;
constexpr float kRemoteThirdPuff = 11;
constexpr float kRemoteAmount = 0.5f;
constexpr float kRemotePuffSize = 1.3f;
constexpr float kRemoteMarkStep = 0.05f;  // a remote trail's intensity change per physics step
constexpr float kRemoteMarkEnd = 0.1f;
constexpr int kSpinCounterLimit = 32700;

engine::Random& Rng() { return engine::Engine::Current().random(); }

// Spherical interpolation of two points seen from the origin: the direction turns
// along the great circle and the length changes linearly.
engine::Vec3 Slerp(const engine::Vec3& a, const engine::Vec3& b, float t) {
    t = engine::mathf::Clamp01(t);
    const float la = glm::length(a), lb = glm::length(b);
    if (la < 1e-6f || lb < 1e-6f) return a + (b - a) * t;
    const engine::Vec3 da = a / la, db = b / lb;
    const float cosAngle = engine::mathf::Clamp(glm::dot(da, db), -1.f, 1.f);
    const float angle = std::acos(cosAngle);
    engine::Vec3 dir;
    if (angle < 1e-5f) {
        dir = da;
    } else {
        const float s = std::sin(angle);
        dir = da * (std::sin((1 - t) * angle) / s) + db * (std::sin(t * angle) / s);
    }
    return dir * (la + (lb - la) * t);
}

engine::Vec3 RandomOffset(float size) {
    auto& r = Rng();
    return {r.Range(-size, size), r.Range(-size, size), r.Range(-size, size)};
}

} // namespace

bool Wheel::IsRemoteCopy() const { return mb && mb->onLineCar; }

void Wheel::InstatiateSkidmarks(Skidmarks* s) {
    skidmarks = s;
    if (!s) return;
    skidSmoke = s->GetComponentInChildren<engine::ParticleSystem>(true);
    s->markWidth = width;
}

void Wheel::CalcSkidmarks() {
    Skidmarks* marks = skidmarks.get();
    if (!marks || !mb || (carDatas && carDatas->Towing)) return;
    if (!IsRemoteCopy()) {
        if (slipVelo > slipVeloThreshold) {
            wheelSliping = true;
            slipSkidAmount = (slipVelo - slipVeloThreshold) / kSlipScale;
            lastSkid = marks->AddSkidMark(hitDown.point, hitDown.normal, slipSkidAmount, lastSkid);
        } else {
            lastSkid = -1;
            wheelSliping = false;
        }
        return;
    }
    // A remote copy fades its trail in and out with the network's skid flag.
    const float step = kRemoteMarkStep * InvFixedTimeStepScalar();
    slipSkidAmountMultiplayerCar = isSkidmarkOnline ? std::min(slipSkidAmountMultiplayerCar + step, 1.f)
                                                    : std::max(slipSkidAmountMultiplayerCar - step, 0.f);
    if (!isSkidmarkOnline && slipSkidAmountMultiplayerCar <= kRemoteMarkEnd) {
        lastSkid2 = -1;
        updatedHitPoint = false;
        return;
    }
    if (!updatedHitPoint || lastSkid2 == -1) LerpedHitPointSkid = hitDown.point;
    else LerpedHitPointSkid = Slerp(LerpedHitPointSkid, hitDown.point, 10 * engine::Time::deltaTime());
    updatedHitPoint = true;
    lastSkid2 = marks->AddSkidMark(LerpedHitPointSkid, hitDown.normal,
                                   engine::mathf::Clamp01(slipSkidAmountMultiplayerCar), lastSkid2);
}

void Wheel::EmitSmoke(engine::ParticleSystem& system, const engine::Vec3& at, float amount, float lifetime,
                      float size) {
    engine::EmitParams p;
    p.position = at;
    p.velocity = engine::vec::Up * system.startSpeed;
    p.angularVelocity = Rng().Range(0.2f, 2.5f) * amount;
    p.startLifetime = lifetime;
    if (size > 0) p.startSize = size;
    system.Emit(p, 1);
}

void Wheel::SmokeStep(engine::ParticleSystem& system, bool allowed, bool& emitting, float dt) {
    const engine::Vec3 ground = hitDown.point;
    if (allowed && onGroundDown && slipVeloSmoke > slipVeloThreshold) {
        skidSmokeTime = std::min(skidSmokeTime + dt, kLocalSmokeMax);
        if (skidSmokeTime < kSmokeStart) return;
        emitting = true;
        slipSmokeAmount = (slipVeloSmoke - slipVeloThreshold) / kSlipScale;
        const float lifetime = engine::mathf::Clamp(skidSmokeTime, 0.1f, 4.f) * Rng().Range(0.1f, 0.6f);
        EmitSmoke(system, ground + engine::Vec3(0, radius, 0) + RandomOffset(0.1f), slipSmokeAmount, lifetime);
        if (skidSmokeTime >= kThickSmoke) {
            // Two more puffs higher up, half the width outward of the wheel.
            const engine::Vec3 side = transform().right() * (width * 0.5f) * (wheelPos == WheelPos::REAR_RIGHT ? 1.f : -1.f);
            const engine::Vec3 high = ground + engine::Vec3(0, 2 * radius, 0) + side;
            for (int i = 0; i < 2; ++i) EmitSmoke(system, high + RandomOffset(0.1f), slipSmokeAmount, lifetime);
        }
        return;
    }
    emitting = false;
    skidSmokeTime = std::max(skidSmokeTime - dt, 0.f);
    if (allowed && skidSmokeTime > kTrailingSmoke) {
        const float size = std::max(Rng().Range(1.f, 4.f) * skidSmokeTime * 0.3f, 0.5f);
        const float lifetime = engine::mathf::Clamp(skidSmokeTime, 0.1f, 4.f) * Rng().Range(0.1f, 0.6f);
        EmitSmoke(system, ground + engine::Vec3(0, radius, 0) + RandomOffset(0.1f), slipSmokeAmount, lifetime, size);
    }
}

void Wheel::RemoteSmokeStep(engine::ParticleSystem& system, float dt) {
    if (!isSkidmarkOnline) {
        EmittingSmoke = false;
        SmokeTimeMultiplayerCar = std::max(SmokeTimeMultiplayerCar - dt, 0.f);
        return;
    }
    SmokeTimeMultiplayerCar = std::min(SmokeTimeMultiplayerCar + dt, kRemoteSmokeMax);
    if (SmokeTimeMultiplayerCar < kSmokeStart || particleCountMulti >= particleLimit) return;
    EmittingSmoke = true;
    slipSmokeAmount = kRemoteAmount;
    const engine::Vec3 ground = hitDown.point;
    const float lifetime = engine::mathf::Clamp(SmokeTimeMultiplayerCar, 0.1f, 4.f) * Rng().Range(0.1f, 0.6f);
    auto emit = [&](const engine::Vec3& at, float life, float size) {
        EmitSmoke(system, at + RandomOffset(0.1f), slipSmokeAmount, life, size);
        ++particleCountMulti;
    };
    emit(ground + engine::Vec3(0, radius, 0), lifetime, -1);
    if (SmokeTimeMultiplayerCar > kThickSmoke) {
        const engine::Vec3 side = transform().right() * (width * 0.5f) * (wheelPos == WheelPos::REAR_RIGHT ? 1.f : -1.f);
        const engine::Vec3 high = ground + engine::Vec3(0, 2 * radius, 0) + side;
        emit(high, lifetime, kRemotePuffSize);
        emit(high, lifetime, kRemotePuffSize);
        if (SmokeTimeMultiplayerCar > kRemoteThirdPuff) emit(high, lifetime * 3, kRemotePuffSize);
    }
}

void Wheel::CalcSkidSmoke() {
    const float dt = engine::Time::deltaTime();
    if (IsRemoteCopy()) {
        if (engine::ParticleSystem* smoke = skidSmoke.get()) RemoteSmokeStep(*smoke, dt);
        return;
    }
    isSkidmarkOnline = false;
    if (engine::ParticleSystem* smoke = skidSmoke.get()) SmokeStep(*smoke, isSkidSmoke, EmittingSmoke, dt);
    if (engine::ParticleSystem* sand = sandSmoke.get()) SmokeStep(*sand, sandsmoke, EmittingSandSmoke, dt);
}

void Wheel::UpdateVisualWheel() {
    if (!IsRemoteCopy()) {
        const float turn = angularVelocity * engine::Time::deltaTime();
        rotation += turn;
        const int spun = rotShort + int(std::nearbyint(turn * 100));
        rotShort = spun > kSpinCounterLimit || spun < -kSpinCounterLimit ? 0 : int16_t(spun);
    }
    if (!std::isfinite(rotation)) [[unlikely]] rotation = 0;
    engine::Transform* visual = model.get();
    if (!visual) return;
    // The wheel hangs below its mount by the unused travel and sits out by its offset
    // (in the wheel object's own axes, so that it follows the car however it turns).
    const engine::Vec3 local =
        engine::vec::Up * ((compression - suspensionTravel) * scaleFactor()) + engine::vec::Right * offsetWheel;
    if (visual->changeFlag() != &visualMoved_) [[unlikely]] WatchVisual(*visual);
    visual->SetLocalPosition(local);
    visualPlace_ = local;
    const float steer = maxSteeringAngle * steering;
    // The camber lean is the one the tyre physics gives the wheel's up axis.
    const engine::Quat lean = camber != 0 ? engine::AngleAxis(-camber, engine::vec::Forward) : engine::QuatIdentity();
    // The spin about x, then the steering about y: the Euler rotation (spin, steer,
    // 0) without its roll factor, which is 1. The spin turns by the angle in radians
    // as it is: the same turn as the angle in degrees wrapped to 0..360 (the
    // quaternion at most changes sign), without a float remainder and two conversions
    // each frame, and without the wrap's loss of precision once the angle is large.
    // The product of the two single-axis turns is written out: of a general
    // quaternion product's sixteen terms only four are not zero.
    const float halfSpin = 0.5f * rotation, halfSteer = 0.5f * glm::radians(steer);
    const float cs = std::cos(halfSpin), ss = std::sin(halfSpin);
    const float cy = steer != 0 ? std::cos(halfSteer) : 1.f, sy = steer != 0 ? std::sin(halfSteer) : 0.f;
    const engine::Quat steered(cy * cs, cy * ss, sy * cs, -sy * ss);
    visual->SetLocalRotation(camber != 0 ? lean * steered : steered);
    // Placed: until it changes again the step knows its mount without reading it (a
    // place that is not finite leaves the step to work the mount out).
    visualMoved_ = !std::isfinite(local.x + local.y + local.z);
    if (engine::Transform* calliper = caliperModelTransform.get()) {
        // The calliper keeps its place beside the wheel and turns with the steering only.
        if (calliperOf_ != calliper) {
            calliperOf_ = calliper;
            calliperOffset_ = calliper->localPosition() - local;
        }
        calliper->SetLocalPosition(local + calliperOffset_);
        calliper->SetLocalRotation(lean * engine::QuatFromEuler({0, steer, 0}));
    }
}

// The visual wheel may outlive the wheel: it must stop writing into it.
Wheel::~Wheel() { StopWatchingVisual(); }

void Wheel::StopWatchingVisual() {
    if (engine::Transform* visual = watchedVisual_.get(); visual && visual->changeFlag() == &visualMoved_)
        visual->WatchChanges(nullptr);
}

void Wheel::WatchVisual(engine::Transform& visual) {
    StopWatchingVisual();
    visual.WatchChanges(&visualMoved_);
    watchedVisual_ = &visual;
}

void Wheel::Update() {
    CalcSkidSmoke();
    UpdateVisualWheel();
}
