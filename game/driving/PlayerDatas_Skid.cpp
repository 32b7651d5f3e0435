// A car's skid marks and tyre smoke, made once per car.
#include "engine/anim/ParticleSystem.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/scene/Instantiate.h"
#include "engine/scene/ResourceStore.h"
#include "game/cars/CarDatas.h"
#include "game/cars/CarPrefs.h"
#include "game/core/PlayerDatas.h"
#include "game/core/V.h"
#include "game/driving/Axles.h"
#include "game/driving/Skidmarks.h"
#include "game/driving/Wheel.h"

// The skidMark link is the guard that makes this once per car: a car that has one, or has no
// CarDatas, is left untouched.
void PlayerDatas::CreateSkid(engine::SceneObject& car) {
    auto* datas = car.GetComponent<CarDatas>();
    if (!datas || datas->skidMark) return;
    engine::SceneObject* templ = engine::Engine::Current().resources().Load("Other/Skidmarks");
    // On this path skidMark stays empty, so a later call tries the load again.
    if (!templ) {
        engine::Log::Warning("PlayerDatas: no \"Other/Skidmarks\" resource; \"", car.name(), "\" lays no skid marks");
        return;
    }
    engine::SceneObject* marks = engine::Instantiate(*templ, {0, 0, 0}, engine::QuatIdentity());
    datas->skidMark = marks;
    auto* skidmarks = marks->GetComponent<Skidmarks>();
    // Only the player's car looks up a stored smoke colour, under a key built from its CarId.
    const bool player = V::car.get() == &car;
    const engine::Color smoke = player ? GetColor(CarPrefs::Key(CarPrefs::Smoke_C_, datas->CarId), engine::Color::White())
                                       : engine::Color::White();
    if (auto* axles = car.GetComponent<Axles>())
        for (const auto& ref : axles->allWheels) {
            Wheel* wheel = ref.get();
            if (!wheel) continue;
            // All wheels of the car are handed the same Skidmarks component, so one marks object
            // serves the whole car.
            wheel->InstatiateSkidmarks(skidmarks);
            if (player && wheel->skidSmoke) wheel->skidSmoke->startColor = smoke;
        }
}
