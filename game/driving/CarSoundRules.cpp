/*
 * Builds a car's audio sources and sets their volume and pitch from rpm, throttle and contacts.
 * MakeSoundParent gives the holder under which MakeSource and MakeEngineLayer hang their sources;
 * EngineInput supplies the rpm and throttle that drive the two layer functions; OnContact starts
 * the sounds of a contact and OnContactEnd mutes the scrape. Nothing is remembered here between
 * calls: the smoothing velocity, the volume fields and the impact factor belong to the caller. The
 * one thing shared between cars is the list V::allEngineSource.
 */
#include "game/driving/CarSoundRules.h"

#include <cmath>

#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/SceneObject.h"
#include "engine/math/Mathf.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Collision.h"
#include "game/core/V.h"
#include "game/driving/Drivetrain.h"
#include "game/driving/Wheel.h"
#include "game/online/MultiPlayerPosControl.h"

namespace carsound {

namespace {
constexpr int kWheelLayer = 16;       // the car's own wheels make no crash
constexpr int kNoCrashLayer = 17;     // objects that make no impact sound
constexpr int kLevelQuietLayer = 8;   // hard contacts in levels that make none

// Calls Play only on a stopped source, so the layer functions can use it on each update without
// starting a running loop again.
void KeepPlaying(engine::AudioSource& s) {
    if (!s.isPlaying()) s.Play();
}
} // namespace

engine::AudioSource* MakeSource(engine::Component& car, engine::SceneObject* soundParent,
                                const std::shared_ptr<engine::AudioClip>& clip, bool loop, bool playImmediately,
                                const engine::Vec3& position) {
    engine::SceneObject* holder = engine::CreateObject("audio");
    holder->transform().SetParent(&car.transform(), false);
    holder->transform().SetLocalPosition(position);
    auto* source = holder->AddComponent<engine::AudioSource>();
    source->SetPlayOnAwake(false);
    source->SetClip(clip);
    source->SetLoop(loop);
    // Done before Play below, so a loop started at once stays unheard until a layer sets its
    // volume; a one-shot keeps the source's own volume.
    if (loop) source->SetVolume(0);
    if (clip) holder->SetName(clip->name());
    if (playImmediately) source->Play();
    source->SetSpatialBlend(1);
    if (soundParent) holder->transform().SetParent(&soundParent->transform(), true);
    return source;
}

engine::SceneObject* MakeSoundParent(engine::Component& car) {
    engine::SceneObject* parent = engine::CreateObject("Sound Parent");
    parent->transform().SetParent(&car.transform(), false);
    parent->transform().SetLocalPosition({0, 0, 0});
    return parent;
}

engine::AudioSource* MakeEngineLayer(engine::Component& car, engine::SceneObject* soundParent,
                                     const std::shared_ptr<engine::AudioClip>& clip, const engine::Vec3& position,
                                     float& volumeField) {
    // Without a clip the volume field keeps its old value and nothing is listed. The layer
    // functions take references, so a caller must test the result first.
    if (!clip) return nullptr;
    engine::AudioSource* src = MakeSource(car, soundParent, clip, true, true, position);
    volumeField = 1;
    src->SetMinDistance(2);
    // Dead entries of cars long gone are dropped as the list is walked.
    std::erase_if(V::allEngineSource, [](const auto& ref) { return !ref; });
    V::allEngineSource.push_back(src);
    return src;
}

void EngineInput(const Drivetrain& dr, const MultiPlayerPosControl* remote, float& rpm, float& throttle) {
    rpm = dr.rpm;
    throttle = dr.throttle;
    if (remote) {
        rpm = remote->LerpedRPM;
        // The remote throttle counts only as on or off; its amount is taken from the rpm, so 4000
        // rpm gives 0.5 when on.
        throttle = remote->multiplayerThrottle ? remote->LerpedRPM / kMaxSoundRpm : 0.f;
    }
    rpm = engine::mathf::Clamp(rpm, 0.f, kMaxSoundRpm);
}

float OffThrottleLayer(engine::AudioSource& src, float n, float t, float volume, float pitchFactor, float k) {
    KeepPlaying(src);
    // Loudest at high rpm with the throttle closed: n 0.5, t 0.2 and volume 1 give 0.4, then
    // scaled by k.
    const float v = engine::mathf::Clamp01(n * (1 - t) * volume) * k;
    src.SetVolume(v);
    src.SetPitch(n * pitchFactor + 0.5f);
    return v;
}

void OnThrottleLayer(engine::AudioSource& src, float n, float t, float volume, float pitchFactor, float k,
                     float& pitchVelocity, float dt) {
    KeepPlaying(src);
    // With n 0.5 and volume 1, t 0 gives 0.1 and t 1 gives 0.6. The clamp comes before k, so k
    // still scales a saturated layer.
    src.SetVolume(engine::mathf::Clamp01(n * t * volume + n * volume * 0.2f) * k);
    // pitchVelocity is the smoother's memory: the caller must keep one per source and leave it
    // alone between calls.
    src.SetPitch(engine::mathf::SmoothDamp(src.pitch(), n * pitchFactor + 0.5f, pitchVelocity, 0.1f, dt));
    src.SetMinDistance(n + 2);
}

float AverageWheelVelo(const std::vector<engine::Ref<Wheel>>& wheels) {
    // An empty list would make the division below 0 / 0.
    if (wheels.empty()) return 0;
    float sum = 0;
    for (auto& w : wheels)
        if (w) sum += w->wheelTireVelo;
    return sum / float(wheels.size());
}

float ScrapeVolume(const engine::Collision& c, float factor, float scrapeVolume) {
    const engine::Vec3 rv = c.relativeVelocity;
    const float speed = glm::length(rv);
    // The contact is read below, and both factor and speed are divisors.
    if (c.contactCount() == 0 || factor == 0 || speed == 0) return 0;
    // The cosine between motion and surface normal: 1 head-on, 0 when sliding along the surface.
    const float along = std::fabs(glm::dot(c.GetContact(0).normal, rv / speed));
    return engine::mathf::Clamp01(speed / factor * (1 - along) * scrapeVolume);
}

void OnContact(const engine::Collision& c, const ContactSounds& s, float& volumeFactor) {
    if (c.contactCount() == 0 || !c.gameObject) return;
    const engine::ContactPoint& first = c.GetContact(0);
    if (first.thisCollider && first.thisCollider->gameObject().layer() == kWheelLayer) return;
    const engine::SceneObject& other = *c.gameObject;
    // Ignored contacts return before volumeFactor is written, so the caller's earlier value
    // stands.
    if (other.tag() == "DriverPerson" || other.tag() == "Road") return;
    const engine::Vec3 rv = c.relativeVelocity;
    const float speed = glm::length(rv);
    const engine::Vec3 direction = speed > 0 ? rv / speed : engine::Vec3{0, 0, 0};
    // Speed saturates at 10, and the angle term runs from 0.3 when grazing to 1 from a cosine of
    // 0.7. At speed 5 a head-on hit gives 0.5 and a graze 0.15.
    const float impact = engine::mathf::Clamp01(speed * 0.1f) *
                         engine::mathf::Clamp01(std::fabs(glm::dot(direction, first.normal)) + 0.3f);
    volumeFactor = impact;
    if (s.hard && impact > 0.9f && !s.hard->isPlaying() && other.layer() != kNoCrashLayer) {
        if (V::isLevelScene && other.layer() == kLevelQuietLayer) return;
        s.hard->SetVolume(engine::mathf::Clamp01(impact * s.highVolume));
        s.hard->Play();
        s.hard->SetMinDistance(10);
        s.hard->SetSpatialBlend(1);
    }
    if (s.light && !s.light->isPlaying() && other.layer() != kNoCrashLayer) {
        s.light->SetVolume(engine::mathf::Clamp01(impact * s.lowVolume));
        s.light->Play();
        s.light->SetMinDistance(5);
        s.light->SetSpatialBlend(1);
    }
    if (s.scrape && !s.scrape->isPlaying()) {
        s.scrape->SetVolume(ScrapeVolume(c, 1, s.scrapeVolume));
        s.scrape->SetLoop(false);
        s.scrape->Play();
        s.scrape->SetSpatialBlend(1);
    }
}

void OnContactEnd(engine::AudioSource* scrape) {
    if (!scrape) return;
    // Muted rather than stopped; with the loop off, the clip runs out by itself.
    scrape->SetVolume(0);
    scrape->SetLoop(false);
}

} // namespace carsound
