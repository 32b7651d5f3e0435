#pragma once
// A physic material: friction and bounce of a collider's surface, known by name.
// Colliders name their material; queries and contacts hand the name back, so game
// code tells surfaces apart by it ("track", "grass", ...). Values come from the
// world's material table (Physics::SetMaterial); a name with no entry gets the
// defaults below.
#include <string>

namespace engine {

// How the values of the two touching materials combine. When the two colliders
// ask for different modes the later one in this list wins.
enum class PhysicMaterialCombine { Average = 0, Minimum = 1, Multiply = 2, Maximum = 3 };

struct PhysicMaterial {
    std::string name;
    float dynamicFriction = 0.6f;  // while sliding
    float staticFriction = 0.6f;   // while at rest against the other surface
    float bounciness = 0.f;        // 0 no bounce .. 1 elastic
    PhysicMaterialCombine frictionCombine = PhysicMaterialCombine::Average;
    PhysicMaterialCombine bounceCombine = PhysicMaterialCombine::Average;
};

} // namespace engine
