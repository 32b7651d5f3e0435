/*
 * Dents the car's meshes on a hard hit and later eases them back to their rest shape. FirstRun
 * gathers the meshes and the collider's rest vertices; OnCollisionEnter turns a hit into a push in
 * the car's own axes, kept in vec, and DeformMesh applies it to each mesh and the collider. A hit
 * clears sleep, and Update moves vertices back only while sleep is false and repair is set. Rest
 * shapes must be captured before the first dent, so both paths call LoadOriginalMeshData first.
 */
#include "game/driving/CarDamage.h"

#include <cmath>

#include "engine/core/ComponentRegistry.h"
#include "engine/core/Engine.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/math/Random.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Collision.h"
#include "engine/physics/MeshCollider.h"
#include "engine/physics/Rigidbody.h"
#include "engine/render/Material.h"
#include "engine/render/Mesh.h"
#include "engine/render/MeshFilter.h"
#include "engine/scene/FieldVisitor.h"
#include "game/cars/CarDatas.h"
#include "game/core/PlayerDatas.h"
#include "game/driving/Axles.h"
#include "game/driving/CarDynamics.h"
#include "game/driving/Wheel.h"

ENGINE_REGISTER_COMPONENT(CarDamage);

namespace {

constexpr int kNoDamageLayer = 17;
constexpr float kDeg2Rad = 3.14159265358979f / 180.f;

// A signed angle in (-180, 180] from an Euler value read back in [0, 360).
float Signed(float degrees) { return degrees > 180.f ? degrees - 360.f : degrees; }

// The vertices written back with their normals (the bounds follow the vertices).
void WriteBack(engine::Mesh& mesh, std::vector<engine::Vec3> vertices) {
    mesh.SetVertices(std::move(vertices));
    mesh.RecalculateNormals();
}

} // namespace

void CarDamage::Fields(engine::FieldVisitor& f) {
    f("meshCollider", meshCollider);
    f("meshFilters", meshFilters);
    f("deformNoise", deformNoise);
    f("deformRadius", deformRadius);
    f("bounceBackSleepCap", bounceBackSleepCap);
    f("bounceBackSpeed", bounceBackSpeed);
    f("sleep", sleep);
    f("maxDeform", maxDeform);
    f("minForce", minForce);
    f("multiplier", multiplier);
    f("YforceDamp", YforceDamp);
    f("repair", repair);
    f("isON", isON);
    f("DoNotDamage", DoNotDamage);
    f("HideWhenDamage", HideWhenDamage);
}

void CarDamage::Awake() {
    if (HideWhenDamage.empty()) HideWhenDamage.resize(2);
}

void CarDamage::Start() {
    if (!firstRunDone_) FirstRun();
}

void CarDamage::FirstRun() {
    firstRunDone_ = true;
    myTransform = &transform();
    body = GetComponent<engine::Rigidbody>();
    carDatas = GetComponent<CarDatas>();
    // The visible meshes of the body model, without those that carry a collider.
    if (meshFilters.empty() && !DoNotDamage && carDatas && carDatas->MainModel) {
        m_meshFilters.clear();
        for (engine::MeshFilter* mf : carDatas->MainModel->GetComponentsInChildren<engine::MeshFilter>())
            m_meshFilters.push_back(mf);
        for (auto& mf : m_meshFilters)
            if (!mf->gameObject().GetComponent<engine::Collider>()) meshFilters.push_back(mf);
        originalMeshData.clear();
    }
    // The collider's rest shape: the bound for its dents, and what Update puts back during a
    // repair.
    if (meshCollider) colliderVerts = meshCollider->sharedMesh().vertices;
    // The body child, whose turn the dents follow.
    for (engine::Transform* child : transform().children()) {
        const engine::SceneObject& o = child->gameObject();
        if (o.tag() == "Body" || o.name() == "Body" || o.name() == "body") GObody = &child->gameObject();
    }
    if (GObody) {
        const engine::Vec3 euler = GObody->transform().localEulerAngles();
        // A body model turned by 180 degrees about y gives -1, which reverses the push along with
        // the model's axes; an unturned one gives 1.
        sign = std::cos(euler.y * kDeg2Rad);
        if (euler.x != 0) rot = engine::AngleAxis(3.f * Signed(euler.x), engine::vec::Right);
    }
    carDynamics = GetComponent<CarDynamics>();
    axles = GetComponent<Axles>();
    if (axles && !axles->allWheels.empty() && axles->allWheels[0]) wheelLayer = axles->allWheels[0]->gameObject().layer();
    carLayer = gameObject().layer();
}

void CarDamage::LoadOriginalMeshData() {
    // Equal sizes mean the rest shapes are already held. A missing filter still gets an empty
    // entry below, so index i means the same mesh in both lists.
    if (originalMeshData.size() == meshFilters.size()) return;
    originalMeshData.clear();
    for (auto& mf : meshFilters) {
        permaVertsColl entry;
        if (mf && mf->sharedMesh()) entry.permaVerts = mf->sharedMesh()->vertices();
        originalMeshData.push_back(std::move(entry));
    }
}

void CarDamage::OnCollisionEnter(const engine::Collision& c) {
    if (c.gameObject && c.gameObject->layer() == kNoDamageLayer) return;
    if (!isON || DoNotDamage || c.contactCount() == 0 || meshFilters.empty()) return;
    // A hit along the car's up axis counts less.
    const engine::Vec3 n = c.GetContact(0).normal;
    const engine::Vec3 up = transform().up();
    // With YforceDamp at 1, a hit straight along the up axis counts as no speed at all, and one
    // square to it counts in full.
    const engine::Vec3 v = c.relativeVelocity * (1.f - std::fabs(glm::dot(up, n)) * YforceDamp);
    const float speed = glm::length(v);
    // A contact without relative velocity has no direction: it cannot dent.
    const float cosine = speed > 0 ? std::fabs(glm::dot(n, v / speed)) : 0.f;
    // Only the speed along the contact normal counts: with minForce 5, 8 m/s at 60 degrees to the
    // normal is 4 and leaves no dent.
    if (cosine * speed < minForce) return;
    sleep = false;
    // With multiplier 0.1, 10 m/s becomes a push of 0.1.
    vec = transform().InverseTransformDirection(v) * multiplier * 0.1f;
    LoadOriginalMeshData();
    for (size_t i = 0; i < meshFilters.size(); ++i) {
        engine::MeshFilter* mf = meshFilters[i].get();
        if (!mf || originalMeshData[i].permaVerts.empty()) continue;
        const int layer = mf->gameObject().layer();
        // Wheel meshes are skipped by their layer; if the car shares that layer it tells nothing,
        // and the mesh is dented.
        if (layer == wheelLayer && layer != carLayer) continue;
        std::shared_ptr<engine::Mesh> mesh = mf->mesh();
        std::vector<engine::Vec3> vertices = mesh->vertices();
        DeformMesh(vertices, originalMeshData[i].permaVerts, c, cosine, mf->transform(), sign, rot);
        WriteBack(*mesh, std::move(vertices));
    }
    PlayerDatas::DisableEnalbeAll(false, HideWhenDamage);
    if (engine::MeshCollider* mc = meshCollider.get()) {
        std::vector<engine::Vec3> dented = mc->sharedMesh().vertices;
        // The collider takes the push without the body model's sign and turn.
        DeformMesh(dented, colliderVerts, c, cosine, mc->transform(), 1.f, engine::Quat{1, 0, 0, 0});
        mc->SetVertices(std::move(dented));
        ResetCentreOfMass();
    }
}

void CarDamage::DeformMesh(std::vector<engine::Vec3>& vertices, const std::vector<engine::Vec3>& original,
                           const engine::Collision& c, float cosine, const engine::Transform& meshTransform,
                           float sign, const engine::Quat& rot) {
    const float R = deformRadius;
    // Drawn anew in each call, so each mesh of a hit takes one number from the game's random
    // service; the factor spreads the 31-bit seed over 64 bits.
    noise_.state = uint64_t(uint32_t(engine::Engine::Current().random().Range(0, 0x7fffffff))) * 0x9E3779B97F4A7C15ull;
    // The push along the hit, turned once. The jitter is a uniformly random
    // direction, which the turn would leave uniformly random: it is not turned.
    const engine::Vec3 push = sign * (rot * (vec * cosine));
    const float noiseScale = sign * deformNoise;
    const float invR = R > 0 ? 1.f / R : 0.f;
    for (const engine::ContactPoint& contact : c.contacts) {
        const engine::Vec3 p = meshTransform.InverseTransformPoint(contact.point);
        const float R2 = R * R, max2 = maxDeform * maxDeform;
        for (size_t k = 0; k < vertices.size(); ++k) {
            engine::Vec3& v = vertices[k];
            // Measured from where the vertex is now: pushes from several contacts add up, and one
            // contact's dent changes what the next one reaches.
            const engine::Vec3 to = p - v;
            const float d2 = glm::dot(to, to);
            if (d2 >= R2) continue;  // most vertices: no square root spent
            const float d = std::sqrt(d2);
            // Falls off in a straight line: with R = 0.5, a vertex 0.2 away takes 0.6 of the push.
            // The noise below has the same strength throughout the radius.
            v += push * ((R - d) * invR);
            if (deformNoise != 0) v += noise_.OnUnitSphere() * noiseScale;
            if (maxDeform > 0 && k < original.size()) {
                const engine::Vec3 offset = v - original[k];
                const float length2 = glm::dot(offset, offset);
                // An offset of 0.8 with maxDeform 0.5 is scaled by 0.625, which keeps its
                // direction.
                if (length2 > max2) v = original[k] + offset * (maxDeform / std::sqrt(length2));
            }
        }
    }
}

void CarDamage::Update() {
    if (!isON || DoNotDamage || sleep || !repair || bounceBackSpeed <= 0) return;
    // Assumes the repair is done; a vertex still bounceBackSleepCap or more from rest takes this
    // back.
    sleep = true;
    const float step = engine::Time::deltaTime() * bounceBackSpeed;
    LoadOriginalMeshData();
    for (size_t i = 0; i < meshFilters.size(); ++i) {
        engine::MeshFilter* mf = meshFilters[i].get();
        const std::vector<engine::Vec3>& original = originalMeshData[i].permaVerts;
        if (!mf || original.empty()) continue;
        std::shared_ptr<engine::Mesh> mesh = mf->mesh();
        std::vector<engine::Vec3> vertices = mesh->vertices();
        for (size_t k = 0; k < vertices.size() && k < original.size(); ++k) {
            // At 0.02 s a frame and bounceBackSpeed 2 the gap shrinks by 4 percent a frame: 0.1 m
            // drops below a cap of 0.002 on the 96th frame.
            vertices[k] += (original[k] - vertices[k]) * step;
            if (glm::distance(original[k], vertices[k]) >= bounceBackSleepCap) sleep = false;
        }
        WriteBack(*mesh, std::move(vertices));
    }
    // The collider takes its rest shape at once.
    if (engine::MeshCollider* mc = meshCollider.get()) {
        mc->SetVertices(colliderVerts);
        ResetCentreOfMass();
    }
    // What is left under the cap stays, and later dents hold until repair is set again.
    if (sleep) repair = false;
    if (carDatas && carDatas->WindowMat) carDatas->WindowMat->SetMainTexture(nullptr);
}

void CarDamage::ResetCentreOfMass() {
    // A new collider moves the engine's centre of mass: the car's marker holds it.
    if (body && carDynamics && carDynamics->centerOfMass) body->SetCenterOfMass(carDynamics->centerOfMass->localPosition());
}

uint64_t CarDamage::NoiseStream::Next() {
    // splitmix64
    uint64_t z = (state += 0x9E3779B97F4A7C15ull);
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
    return z ^ (z >> 31);
}

// Keeps the top 24 bits, which a float holds exactly: 0 gives -1 and 16777215 gives 1.
float CarDamage::NoiseStream::Signed() { return float(Next() >> 40) * (2.f / 16777215.f) - 1.f; }

engine::Vec3 CarDamage::NoiseStream::OnUnitSphere() {
    for (;;) {
        const float u = Signed(), v = Signed();
        const float s = u * u + v * v;
        // Points outside the unit circle, about one pair in five, are drawn again; their 1 - s
        // would be negative under the square root.
        if (s >= 1.f) continue;
        const float r = 2.f * std::sqrt(1.f - s);
        // u = 0.6 and v = 0 give s = 0.36, r = 1.6 and the vector (0.96, 0, 0.28), whose length is
        // 1.
        return {u * r, v * r, 1.f - 2.f * s};
    }
}
