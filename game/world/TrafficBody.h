#pragma once
// The alarm of a parked or traffic car: a hit faster than 3 m/s starts the alarm
// sound (after 1 s) and flashes the car's lamp materials through "_Intensity" every
// 0.1 s; after `waitTime` + 0.25 s the alarm stops and the lamps return to
// `intensityStart`.
#include <memory>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Ref.h"

namespace engine {
class AudioClip;
class AudioSource;
class Material;
struct Collision;
} // namespace engine

class TrafficBody : public engine::Behaviour {
public:
    float waitTime = 5.541f;
    float alarmRangeTime = 1.1f;
    float intensityStart = 1;
    float intensityEnd = 8;
    float timer = 0;
    bool AlarmStarted = false;
    std::vector<std::shared_ptr<engine::Material>> mat;
    std::shared_ptr<engine::AudioClip> alarmClip;

    void Fields(engine::FieldVisitor& f) override;
    void OnCollisionEnter(const engine::Collision& c) override;

    // A contact at `relativeSpeed` m/s.
    void OnHit(float relativeSpeed);
    void LightBlink();
    void AlarmRestart();

private:
    engine::Ref<engine::AudioSource> alarm_;
};
