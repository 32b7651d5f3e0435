#include "game/cars/WheelParts.h"

#include <string>

#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/SceneObject.h"
#include "engine/scene/ResourceStore.h"
#include "game/cars/CarDatas.h"
#include "game/driving/Wheel.h"

namespace WheelParts {

namespace {
// The rotor is the one child of the wheel object made from the rotor model.
constexpr const char* kRotorName = "rotorr(Clone)";

// The path of `t` below `root`, "FL" or "axle/FL"; empty when it is not below it.
std::string PathBelow(const engine::Transform& root, const engine::Transform& t) {
    std::string path;
    for (const engine::Transform* p = &t; p; p = p->parent()) {
        if (p == &root) return path;
        path = path.empty() ? p->gameObject().name() : p->gameObject().name() + "/" + path;
    }
    return {};
}
} // namespace

void SetModel(Wheel& wheel, engine::Transform* rim) { wheel.model = rim; }

engine::Transform* CaliperModel(const Wheel& wheel) { return wheel.transform().Find(kRotorName); }

void SetCaliperModel(Wheel& wheel, engine::Transform* rotor) {
    // Found again by name (CaliperModel); the rotor keeps the name its model gives it.
    (void)wheel;
    (void)rotor;
}

std::optional<float> ModelWidth(const engine::SceneObject& car, const Wheel& wheel) {
    auto* carDatas = car.GetComponent<CarDatas>();
    const std::string path = PathBelow(car.transform(), wheel.transform());
    engine::SceneObject* model =
        carDatas ? engine::Engine::Current().resources().Load("car" + std::to_string(carDatas->CarId)) : nullptr;
    engine::SceneObject* modelWheel = model && !path.empty() ? model->Find(path) : nullptr;
    Wheel* w = modelWheel ? modelWheel->GetComponent<Wheel>() : nullptr;
    if (!w) {
        engine::Log::Warning("PlayerDatas: the model of \"", car.name(), "\" has no wheel \"", path,
                             "\"; its tyre width stays ", wheel.width);
        return std::nullopt;
    }
    return w->width;
}

} // namespace WheelParts
