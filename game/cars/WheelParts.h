#pragma once
// The visual parts of a physics wheel that rim fitting sets and sizes: the rim
// (the wheel's model, child "w") and the brake rotor hanging under the wheel
// object; and the tyre width the car's model gives a wheel.
#include <optional>

namespace engine {
class SceneObject;
class Transform;
} // namespace engine
class Wheel;

namespace WheelParts {

void SetModel(Wheel& wheel, engine::Transform* rim);
// The brake rotor (null when the wheel has none).
engine::Transform* CaliperModel(const Wheel& wheel);
void SetCaliperModel(Wheel& wheel, engine::Transform* rotor);

// The tyre width of this wheel in the car's model (its resource "car" + number);
// nullopt (logged) when the car's model or the wheel in it cannot be found.
std::optional<float> ModelWidth(const engine::SceneObject& car, const Wheel& wheel);

} // namespace WheelParts
