#include "game/driving/Clutch.h"

#include "engine/core/Time.h"
#include "engine/math/Mathf.h"

float Clutch::GetDragImpulse(float engine_speed, float drive_speed, float engineInertia, float totalRotationalInertia,
                             float ratio, float wheelImpulse, float engineImpulse) {
    impulseLimit = clutch_position * maxTorque * engine::Time::deltaTime();
    speedDiff = engine_speed - drive_speed;
    // Without a ratio, or with no inertia on either side, the lock-up impulse has
    // no meaning (a division by zero): the clutch passes nothing.
    if (ratio == 0) return 0;
    const float drivenInertia = totalRotationalInertia / (ratio * ratio);  // drive side seen from the engine
    const float sum = drivenInertia + engineInertia;
    if (!(sum > 0)) return 0;
    const float impulse = (drivenInertia * engineImpulse + speedDiff * drivenInertia * engineInertia -
                           (wheelImpulse / ratio) * engineInertia) /
                          sum;
    return engine::mathf::Clamp(impulse, -impulseLimit, impulseLimit);
}
