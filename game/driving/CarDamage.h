#pragma once
// Body deformation of a car: a hard contact dents the visible body meshes (and the
// body's mesh collider) around its points, each vertex by at most `maxDeform` from
// its rest position; a repair lets them spring back. The car's layer and the first
// wheel's layer tell body meshes from wheel meshes. It takes its meshes before its
// first enabled frame, once the body model has loaded.
#include <cstdint>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/math/Vec.h"

namespace engine {
struct Collision;
class MeshCollider;
class MeshFilter;
class Rigidbody;
class SceneObject;
class Transform;
} // namespace engine
class Axles;
class CarDatas;
class CarDynamics;

class CarDamage : public engine::Behaviour {
public:
    // The undeformed vertices of one deformed mesh.
    struct permaVertsColl {
        std::vector<engine::Vec3> permaVerts;
    };

    engine::Ref<engine::MeshCollider> meshCollider;
    std::vector<engine::Ref<engine::MeshFilter>> meshFilters;
    std::vector<engine::Ref<engine::MeshFilter>> m_meshFilters;
    float deformNoise = 0.005f;       // m
    float deformRadius = 0.5f;        // m
    float bounceBackSleepCap = 0.002f;  // m
    float bounceBackSpeed = 2;        // per second
    std::vector<engine::Vec3> colliderVerts;
    std::vector<permaVertsColl> originalMeshData;
    bool sleep = true;
    float maxDeform = 0.5f;   // m; 0 or less: unlimited
    float minForce = 5;       // m/s
    float multiplier = 0.1f;
    float YforceDamp = 1;
    bool repair = false;
    engine::Vec3 vec{0, 0, 0};
    engine::Ref<engine::Transform> myTransform;
    engine::Ref<engine::SceneObject> GObody;
    engine::Ref<CarDynamics> carDynamics;
    engine::Ref<Axles> axles;
    engine::Ref<engine::Rigidbody> body;
    engine::Ref<CarDatas> carDatas;
    float sign = 1;
    engine::Quat rot{1, 0, 0, 0};
    int wheelLayer = 0;
    int carLayer = 0;
    bool isON = false;
    bool DoNotDamage = false;
    std::vector<engine::Ref<engine::SceneObject>> HideWhenDamage;

    void Fields(engine::FieldVisitor& f) override;
    void Awake() override;
    // The first run, before the first frame the component is enabled in.
    void Start() override;
    void OnCollisionEnter(const engine::Collision& c) override;
    void Update() override;

private:
    void FirstRun();
    void LoadOriginalMeshData();
    // Moves the vertices near the contact points by `vec` and the noise, each kept
    // within maxDeform of its rest position in `original`.
    void DeformMesh(std::vector<engine::Vec3>& vertices, const std::vector<engine::Vec3>& original,
                    const engine::Collision& c, float cosine, const engine::Transform& meshTransform, float sign,
                    const engine::Quat& rot);
    void ResetCentreOfMass();
    // The jitter's random unit directions: a fast stream of its own, seeded from the
    // game's random service once per hit (thousands of moved vertices a hit make the
    // service's generator the dominant cost), so a seeded game still dents the same.
    struct NoiseStream {
        uint64_t state = 0;
        uint64_t Next();
        // In [-1, 1].
        float Signed();
        // Uniform on the unit sphere (Marsaglia's two-number method, no trigonometry).
        engine::Vec3 OnUnitSphere();
    };
    NoiseStream noise_;
    bool firstRunDone_ = false;
};
