/*
 * Starts a car alarm on a hard hit and ends it by a timed call. OnHit gathers the materials, adds
 * a sound source, sets AlarmStarted and schedules both the repeated LightBlink and the single
 * AlarmRestart. While the flag is set further hits are ignored; once AlarmRestart has cleared it,
 * LightBlink returns at once.
 */
#include "game/world/TrafficBody.h"

#include "engine/audio/AudioSource.h"
#include "engine/core/ComponentRegistry.h"
#include "engine/core/Engine.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Time.h"
#include "engine/physics/Collision.h"
#include "engine/render/Material.h"
#include "engine/render/MeshRenderer.h"
#include "engine/scene/FieldVisitor.h"

ENGINE_REGISTER_COMPONENT(TrafficBody);

namespace {
constexpr float kAlarmSpeed = 3.f;
} // namespace

void TrafficBody::Fields(engine::FieldVisitor& f) {
    f("waitTime", waitTime);
    f("alarmRangeTime", alarmRangeTime);
    f("intensityStart", intensityStart);
    f("intensityEnd", intensityEnd);
    f("timer", timer);
    f("AlarmStarted", AlarmStarted);
    f("alarmClip", alarmClip);
}

void TrafficBody::OnCollisionEnter(const engine::Collision& c) { OnHit(glm::length(c.relativeVelocity)); }

void TrafficBody::OnHit(float relativeSpeed) {
    if (AlarmStarted || relativeSpeed <= kAlarmSpeed) return;
    mat.clear();
    if (auto* renderer = GetComponent<engine::MeshRenderer>()) mat = renderer->sharedMaterials();
    auto* source = gameObject().AddComponent<engine::AudioSource>();
    source->SetClip(alarmClip);
    source->SetSpatialBlend(1);
    source->SetVolume(1);
    source->PlayDelayed(1.f);
    alarm_ = source;
    AlarmStarted = true;
    // AlarmRestart does not stop the repeating blink, so the one left from an earlier alarm is
    // dropped here before a new one begins.
    CancelInvoke("LightBlink");
    CancelInvoke("AlarmRestart");
    // With the default waitTime this is 5.541 + 0.25 = 5.791 s.
    Invoke("AlarmRestart", waitTime + 0.25f, [this] { AlarmRestart(); });
    InvokeRepeating("LightBlink", 0.f, 0.1f, [this] { LightBlink(); });
}

void TrafficBody::LightBlink() {
    if (!AlarmStarted) return;
    // The timer doubles as the brightness: with intensityEnd at 8 and a frame of 0.02 s it grows
    // by 0.16 a call and passes 1.1 on the seventh, at 1.12.
    timer += engine::Time::deltaTime() * intensityEnd;
    if (timer >= waitTime) return;
    for (auto& m : mat) {
        if (!m) continue;
        if (timer < alarmRangeTime) {
            m->SetFloat("_Intensity", timer);
        } else {
            timer = 0;
            m->SetFloat("_Intensity", intensityStart);
        }
    }
}

void TrafficBody::AlarmRestart() {
    AlarmStarted = false;
    // Each alarm adds its own source, so without this they would pile up on the car.
    if (alarm_) engine::Destroy(alarm_.get());
    alarm_ = nullptr;
    timer = 0;
    alarmRangeTime = 1.1f;
    for (auto& m : mat)
        if (m) m->SetFloat("_Intensity", intensityStart);
}
