/*
 * Builds scenes for the physics tests and records what the physics reports to them. A test places
 * objects with the builders, advances time with Steps, then reads transforms or a Recorder's
 * lists. Nothing moves and no contact event arrives until Steps runs, so expectations about motion
 * come after it.
 */
#pragma once
// Small builders for physics tests: an engine stepping one physics step per frame,
// boxes and spheres, and a behaviour that records the events it receives.
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "TestEngine.h"
#include "engine/core/Engine.h"
#include "engine/core/SceneObject.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/Collision.h"
#include "engine/physics/CollisionMesh.h"
#include "engine/physics/Physics.h"
#include "engine/physics/Rigidbody.h"
#include "engine/physics/SphereCollider.h"

namespace physicstest {

using namespace engine;

// One frame = one physics step of 0.02 s.
class PhysicsTest : public ::testing::Test {
protected:
    testsupport::TestEngine eng{0.02f};
    // Steps(50) simulates one second.
    void Steps(int n) { eng->Step(n); }
};

// With the default mass of 0 the object gets a collider but no Rigidbody, so it stays put and
// GetComponent<Rigidbody> has nothing to find.
inline SceneObject* Box(const std::string& name, const Vec3& pos, const Vec3& size, float mass = 0,
                        Transform* parent = nullptr) {
    SceneObject* o = CreateObject(name);
    // Parenting comes before SetPosition, so pos has the last word on where the object sits.
    if (parent) o->transform().SetParent(parent, false);
    o->transform().SetPosition(pos);
    o->AddComponent<BoxCollider>()->SetSize(size);
    if (mass > 0) o->AddComponent<Rigidbody>()->SetMass(mass);
    return o;
}

// The slab is 1 thick and centred at -0.5, which puts its top at height 0: a unit box rests with
// its centre at 0.5.
inline SceneObject* Ground(float size = 100.f) { return Box("Ground", {0, -0.5f, 0}, {size, 1, size}); }

// A closed cube of triangles, outward wound.
inline CollisionMesh CubeMesh(float half, const Vec3& offset = {0, 0, 0}) {
    CollisionMesh m;
    // Bits 0, 1 and 2 of i pick the sign of x, y and z, so corner 5 is (+, -, +).
    for (int i = 0; i < 8; ++i)
        m.vertices.push_back(offset + Vec3((i & 1) ? half : -half, (i & 2) ? half : -half, (i & 4) ? half : -half));
    // Two triangles per face, in the order -z, +z, -y, +y, -x, +x.
    m.triangles = {0, 2, 1, 1, 2, 3, 4, 5, 6, 5, 7, 6, 0, 1, 4, 1, 5, 4, 2, 6, 3, 3, 6, 7, 0, 4, 2, 2, 4, 6, 1, 3, 5, 3, 7, 5};
    return m;
}

struct Recorder : Behaviour {
    std::vector<std::string> events;
    std::vector<Collision> collisions;  // copies of every contact event, in order
    // Filled by trigger events only, and the pointers don't keep a collider alive after it is
    // destroyed.
    std::vector<Collider*> others;

    void OnTriggerEnter(Collider& c) override { Note("TriggerEnter", c); }
    void OnTriggerStay(Collider& c) override { Note("TriggerStay", c); }
    void OnTriggerExit(Collider& c) override { Note("TriggerExit", c); }
    void OnCollisionEnter(const Collision& c) override { NoteContact("CollisionEnter", c); }
    void OnCollisionStay(const Collision& c) override { NoteContact("CollisionStay", c); }
    void OnCollisionExit(const Collision& c) override { NoteContact("CollisionExit", c); }

    int Count(const std::string& what) const {
        int n = 0;
        // Entries read "TriggerEnter:ball"; matching the prefix with its colon counts the event
        // whatever the other object is called.
        for (auto& e : events)
            if (e.rfind(what + ":", 0) == 0) ++n;
        return n;
    }

private:
    void Note(const char* what, Collider& c) {
        events.push_back(std::string(what) + ":" + c.gameObject().name());
        others.push_back(&c);
    }
    void NoteContact(const char* what, const Collision& c) {
        events.push_back(std::string(what) + ":" + c.gameObject->name());
        collisions.push_back(c);
    }
};

} // namespace physicstest
