#pragma once
// The procedural meshes of the car content: tyres, rim discs, the brake rotor and
// their low-detail versions, as cylinders about the x axis (a wheel's axle) with
// UVs, named so that prefab documents refer to them:
//   "Car Tyre" (radius 0.34, width 0.22, 24 sides), "Car Tyre Low" (8 sides),
//   "Car Rim <n>" (radius 0.25, width 0.16, n sides), "Car Rim Low" (6 sides),
//   "Car Disc" (the rotor: radius 0.18, width 0.03).
#include <memory>
#include <string>

namespace engine {
class Mesh;
}

// A closed cylinder about x: `sides` faces round, centred on the origin.
std::shared_ptr<engine::Mesh> MakeCylinderMesh(const std::string& name, float radius, float width, int sides);

// Adds the named meshes to the current engine's render assets (rims with the given side counts).
void AddCarMeshes(const int* rimSides, int rimSideCount);
