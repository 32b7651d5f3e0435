#pragma once
// The Bullet side of the physics world (internal to engine/physics): the nodes that
// stand for our components in Bullet, their building, the step and the events.
//
// Components register when they become active and unregister when they stop; the
// Bullet objects are (re)built lazily by Flush(), at the start of each step and
// before queries and mass-property reads. A body's solid colliders are the
// children of one compound shape; triggers, and triangle meshes of kinematic
// bodies, are "followers": collision objects of their own placed with the body.
// Static colliders have their own objects too.
//
// Filtering: a broadphase filter decides per pair of objects and a compound child
// callback per pair of colliders (layer matrix, ignored pairs, triggers, kinds of
// bodies). A change of what the filter says (layer, matrix, ignore, kinematic)
// re-inserts the objects concerned, which drops their cached contacts.
#include <algorithm>
#include <array>
#include <bit>
#include <cstdint>
#include <map>
#include <memory>
#include <set>
#include <span>
#include <string>
#include <vector>

#include <btBulletDynamicsCommon.h>
#include <BulletDynamics/ConstraintSolver/btGeneric6DofSpring2Constraint.h>

#include "engine/core/Object.h"
#include "engine/physics/Collision.h"
#include "engine/physics/CollisionMesh.h"
#include "engine/physics/Joint.h"
#include "engine/physics/PhysicMaterial.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/RaycastHit.h"
#include "engine/physics/Rigidbody.h"
#include "engine/physics/internal/BulletMath.h"
#include "engine/physics/internal/MassProperties.h"

namespace engine {
class Collider;
class MeshCollider;
class SceneObject;
class Transform;
class Rigidbody;
class Joint;
class Component;
} // namespace engine

namespace engine::physics_internal {

class World;
struct BodyNode;
struct ColliderNode;
struct JointNode;
struct PreparedRay;  // a checked ray of a query (WorldRays.cpp)
struct RaySearchCacheData;  // what a group of rays found, kept between batches
struct QueryFilter;         // which colliders a query reports (QueryFilter.h)
struct ClosestRay;   // its nearest hit so far

// A triangle met by a ray search, in its mesh's frame: its corners and what
// Bullet's ray-triangle test derives from the corners alone, worked out once when
// the triangle is found, not again for every ray and step that tests it. One cache
// line; its bounds are kept apart (RayTriangleBounds), side by side with the other
// triangles', since a ray tests every triangle's bounds and reads this only for the
// triangles whose bounds its own box meets.
struct alignas(64) RayTriangle {
    float v[3][3];               // corners
    float normal[3];             // (v1 - v0) x (v2 - v0), not normalised
    float plane = 0;             // v0 . normal
    float edgeTolerance = 0;     // -0.0001 |normal|²: how far outside an edge still hits
    int index = 0;               // in the mesh
};
struct RayTriangleBounds {
    float lo[3], hi[3];
};
// Triangles found by a search of one mesh, in the tree's order: every one's bounds
// side by side, and what the ray-triangle test reads of it. A batch reads the bounds
// and `triangles`, not the store behind it.
struct RayTriangles {
    std::vector<RayTriangleBounds> bounds;
    const RayTriangle* triangles = nullptr;  // store's, one for each of bounds
    std::vector<RayTriangle> store;

    RayTriangles() = default;
    RayTriangles(RayTriangles&&) = default;  // the store's elements stay where they are
    RayTriangles& operator=(RayTriangles&&) = default;
    RayTriangles(const RayTriangles&) = delete;
    RayTriangles& operator=(const RayTriangles&) = delete;
};

template <class T> void EraseValue(std::vector<T*>& v, T* x) {
    auto it = std::find(v.begin(), v.end(), x);
    if (it != v.end()) v.erase(it);
}

// Bullet's activate(true), without its call into the library where it would change
// nothing: the object is awake (or never sleeps) and its sleep timer stands at zero,
// as a car's does whenever a wheel pushes it.
inline void Activate(const btCollisionObject& o) {
    const int state = o.getActivationState();
    if ((state == ACTIVE_TAG || state == DISABLE_DEACTIVATION) && o.getDeactivationTime() == 0) return;
    o.activate(true);
}

// Tags in Bullet's user index marking shapes and objects that are ours.
constexpr int kShapeTag = 0x53485045;
constexpr int kObjectTag = 0x4f424a45;

// What one of our Bullet collision objects stands for.
struct ObjectRecord {
    BodyNode* body = nullptr;          // a rigid body: its solid colliders are the children
    ColliderNode* collider = nullptr;  // a collider with an object of its own
};

enum class Role { None, Static, Child, Follower };

// The fields every step reads come first, in one cache line (with 1,000 cars a node's
// lines have left the cache between the step's passes over the bodies).
struct alignas(64) ColliderNode {
    // Read by the sync before and the write-back after every step of its body.
    World* world = nullptr;
    Collider* collider = nullptr;
    const SceneObject* gameObject = nullptr;  // the collider's, found once: its layer
    const Transform* transform = nullptr;     // and its transform's version, read every step
    uint64_t syncedVersion = 0;
    BodyNode* owner = nullptr;
    int layer = 0;  // cached from the object
    Role role = Role::None;

    HandlePtr handle;
    uint64_t id = 0;   // the collider's instance id (pair keys, ignore list)
    uint64_t seq = 0;  // registration order
    size_t index = 0;  // in World::colliders_
    bool queued = false;
    size_t staticIndex = 0;  // in World::statics_ while static

    // Cached from the component.
    bool trigger = false;
    PhysicMaterial material;

    // Shape, in the collider object's unscaled frame moved by `offset`.
    bool shapeDirty = true;
    bool shapeValid = false;
    std::unique_ptr<btCollisionShape> shape;
    std::unique_ptr<btTriangleIndexVertexArray> meshArray;
    std::vector<btScalar> meshVertices;  // scaled, 3 per vertex
    std::vector<int> meshIndices;
    CollisionMesh sourcedMesh;  // mesh taken from the world's mesh source
    bool concave = false;       // built as a triangle mesh
    bool hullOfConcave = false; // triangle mesh built as its hull (on a dynamic body)
    Vec3 builtScale{1, 1, 1};
    btTransform offset = btTransform::getIdentity();
    VolumeMoments moments;

    // Own collision object (static colliders and followers).
    std::unique_ptr<btCollisionObject> object;
    ObjectRecord record;
    bool inWorld = false;

    // Place in the owner body.
    int childIndex = -1;
    btTransform relPose = btTransform::getIdentity();  // collider object in the body object's frame
    // A solid child's compound pose is toCom * relPose * offset; its origin, as Bullet
    // multiplies it, is offsetTurned + (relPoseTurned + toCom's origin). Both parts
    // depend only on the centre-of-mass axes, so a centre moved within the same axes
    // (a car's, every step) costs two adds per child, with the very same result.
    btVector3 relPoseTurned{0, 0, 0};  // toCom's basis * relPose's origin
    btVector3 offsetTurned{0, 0, 0};   // (toCom * relPose)'s basis * offset's origin
    int pairCount = 0;
    bool warned = false;

    const CollisionMesh* mesh() const;
    // The collider as a mesh collider, or null: found once, when the node is made
    // (a hit on a mesh asks for its mesh every time).
    const MeshCollider* meshCollider = nullptr;
};

// Bullet's rigid bodies are placed so that their world transform, the first field after
// the vtable pointer, starts a cache line: the pose, the predicted pose and the velocities
// then lie in one line each, where at the heap's 16-byte places each straddled two, and
// the step's passes over the bodies (ten of them read the pose) read fewer lines.
struct DeleteBody {
    void operator()(btRigidBody* body) const;
};
using BodyPtr = std::unique_ptr<btRigidBody, DeleteBody>;
BodyPtr NewBody(const btRigidBody::btRigidBodyConstructionInfo& info);

// As ColliderNode, by lines: what every pass of the step and every added force read;
// the sums game code adds to (one line for the forces a wheel adds); what the forces'
// pass writes for the events; what a moved centre of mass reads and writes; the rest.
struct alignas(64) BodyNode {
    // Read by the sync, the forces' pass and the write-back of every step.
    Rigidbody* rb = nullptr;
    BodyPtr body;
    Transform* transform = nullptr;        // the Rigidbody's
    std::vector<ColliderNode*> colliders;  // owned colliders by registration order
    uint64_t syncedVersion = 0;
    bool kinematic = false;  // as built
    bool pending = false;    // forces below wait for the next step
    bool hasTarget = false;  // kinematic: where game code put it, reached at the end of the step
    bool locked = false;     // some axis is locked: Bullet's linear or angular factor is not all ones
    // Never sleeps (DISABLE_DEACTIVATION) and its sleep timer is zero, as a car's: waking
    // it would change nothing, so a force need not read Bullet's activation state.
    bool neverSleeps = false;
    // The Rigidbody's copy of the state was taken from an awake body: once the body is
    // asleep (Bullet zeroes its velocities) it is copied once more, then no longer.
    bool copiedAwake = false;
    bool hasFollowers = false;  // !followers.empty()
    bool pendingOther = false;  // sums other than force and torque wait too

    // Added by game code for the next step (force and torque: the wheels', every step),
    // and the state before this step's solver, for contact events: one line (three floats
    // each), which the forces' pass writes every step; it reads the other sums, in the
    // next line, only when `pendingOther`.
    Vec3 force{0, 0, 0}, torque{0, 0, 0};  // integrated over the step
    Vec3 preLinear{0, 0, 0}, preAngular{0, 0, 0}, preCom{0, 0, 0};
    alignas(64) btVector3 accel{0, 0, 0}, angularAccel{0, 0, 0};  // mass-independent, over the step
    btVector3 deltaV{0, 0, 0}, deltaW{0, 0, 0};       // velocity changes at once
    btVector3 angularImpulse{0, 0, 0};                // turned into deltaW with the inertia

    // The centre-of-mass frame: a line each (the write-back reads toCom every step).
    alignas(64) btTransform toCom = btTransform::getIdentity();  // comLocal.inverse(), for the pose written back
    btTransform comLocal = btTransform::getIdentity();           // centre-of-mass frame in the object's frame
    void SetComLocal(const btTransform& frame) {
        comLocal = frame;
        toCom = frame.inverse();
    }
    // Read with the frame when the centre moves.
    World* world = nullptr;
    std::unique_ptr<btCompoundShape> compound;
    std::vector<ColliderNode*> children;  // solid ones, in compound order
    std::vector<JointNode*> joints;

    HandlePtr handle;
    uint64_t seq = 0;
    size_t index = 0;  // in World::bodies_
    bool queued = false;
    std::vector<ColliderNode*> followers;
    btCollisionShape* shape = nullptr;  // the compound, or the only child's shape
    ObjectRecord record;
    PrincipalInertia automatic;
    bool hasVolume = false;
    btScalar appliedMass = -1;  // mass and principal moments the Bullet body has
    btVector3 appliedInertia{-1, -1, -1};
    bool detect = true;      // as built
    Vec3 builtScale{1, 1, 1};
    bool warned = false;
    btTransform target = btTransform::getIdentity();
    bool hasSaved = false;  // velocities saved in the Rigidbody at a teardown, about this centre
    btVector3 savedCom{0, 0, 0};

    bool built() const { return body != nullptr; }
};

struct JointNode {
    World* world = nullptr;
    Joint* joint = nullptr;
    HandlePtr handle;
    uint64_t seq = 0;
    size_t index = 0;
    bool queued = false;
    bool recapture = true;
    BodyNode* a = nullptr;
    BodyNode* b = nullptr;  // null: the world
    HandlePtr captured;  // connected body the frames were captured for
    bool capturedWorld = false;
    btTransform frameA = btTransform::getIdentity();  // in A's object frame
    btTransform frameB = btTransform::getIdentity();  // in B's object frame, or world
    std::unique_ptr<btGeneric6DofSpring2Constraint> constraint;
    btJointFeedback feedback;
    JointLimits applied;
    bool collisionsOff = false;
    Vec3 force{0, 0, 0}, torque{0, 0, 0};
    bool warned = false;
};

class World {
public:
    World();
    ~World();
    World(const World&) = delete;
    World& operator=(const World&) = delete;

    // ---- registration (components)
    void Register(Collider& c);
    void Unregister(Collider& c, bool events);
    void Forget(const Collider& c);
    void Register(Rigidbody& rb);
    void Unregister(Rigidbody& rb);
    void Register(Joint& j);
    void Unregister(Joint& j);
    // Shape or trigger flag of a collider changed.
    void ColliderChanged(Collider& c);
    // Only the vertices of a collider's mesh moved: a built triangle mesh is refitted
    // in place; anything else is rebuilt as after ColliderChanged.
    void ColliderVerticesChanged(Collider& c);
    void MaterialChanged(Collider& c);
    // The body must be rebuilt (kinematic switch).
    void BodyChanged(Rigidbody& rb);
    void JointChanged(Joint& j, bool recapture);

    // Builds whatever is pending.
    void Flush();
    void Step(float dt);

    // ---- body operations (Rigidbody)
    void ApplyMass(BodyNode& b);
    void ApplyMassFrame(BodyNode& b);
    // Only the centre of mass changed, not its axes (a car's, every step while cornering).
    void ApplyCenterOfMass(BodyNode& b);
    void ApplyGravityFlag(BodyNode& b);
    void ApplyConstraints(BodyNode& b);
    void ApplySleep(BodyNode& b);
    void Refilter(BodyNode& b);
    btTransform ObjectPose(const BodyNode& b) const;
    // Copies a built body's velocities and world centre of mass from Bullet to its
    // Rigidbody, where game code reads them: called wherever Bullet's change.
    static void CopyState(BodyNode& b);

    // ---- settings
    Vec3 gravity() const { return gravity_; }
    void SetGravity(const Vec3& g);
    bool queriesHitTriggers = false;
    void IgnoreLayerCollision(int a, int b, bool ignore);
    bool GetIgnoreLayerCollision(int a, int b) const;
    void IgnoreCollision(Collider& a, Collider& b, bool ignore);
    bool GetIgnoreCollision(const Collider& a, const Collider& b) const;
    void SetMaterial(const PhysicMaterial& m);
    const PhysicMaterial& GetMaterial(const std::string& name) const;
    PhysicsWorld::MeshSource meshSource;

    // ---- queries
    std::optional<RaycastHit> Raycast(const Vec3& origin, const Vec3& direction, float maxDistance, uint32_t mask,
                                      QueryTriggers triggers);
    std::vector<RaycastHit> RaycastAll(const Vec3& origin, const Vec3& direction, float maxDistance, uint32_t mask,
                                       QueryTriggers triggers);
    void RaycastBatch(std::span<const RayQuery> rays, std::span<std::optional<RaycastHit>> hits, uint32_t mask,
                      QueryTriggers triggers, RaySearchCache* cache, RayHitFields fields);
    std::vector<Collider*> Overlap(btCollisionShape& shape, const btTransform& pose, uint32_t mask,
                                   QueryTriggers triggers);

    int64_t stepCount() const { return stepCount_; }
    int bodyCount() const { return int(bodies_.size()); }
    int colliderCount() const { return int(colliders_.size()); }

    // ---- filtering (also used by Bullet callbacks)
    bool CollidersMayTouch(const ColliderNode& a, const ColliderNode& b) const;
    bool ObjectsMayTouch(const btCollisionObject* a, const btCollisionObject* b) const;
    static ColliderNode* NodeOf(const btCollisionShape* shape);
    static const ObjectRecord* RecordOf(const btCollisionObject* object);
    static ColliderNode* ColliderAt(const btCollisionObject* object, int childIndex);
    // The nearest enabled Rigidbody on the collider's object or a parent.
    static Rigidbody* OwnerOf(const Collider& c);
    btTransform ComFrame(const BodyNode& b) const;
    btVector3 InertiaOf(const BodyNode& b) const;

    btDiscreteDynamicsWorld& dynamics() { return *dynamics_; }

private:
    // registration helpers
    ColliderNode* EnsureNode(Collider& c);
    BodyNode* EnsureNode(Rigidbody& rb);
    void Queue(ColliderNode* n);
    void Queue(BodyNode* b);
    void Queue(JointNode* j);
    void ResolveOwner(ColliderNode* n);
    void Release(ColliderNode* n);
    void RemoveStatic(ColliderNode& n);

    // building (WorldBuild.cpp)
    bool BuildShape(ColliderNode& n, bool hullForConcave);
    void DropShape(ColliderNode& n);
    bool RefitMesh(ColliderNode& n);
    void BuildStatic(ColliderNode& n);
    void RemoveOwnObject(ColliderNode& n);
    void BuildBody(BodyNode& b);
    void TearDownBody(BodyNode& b);
    void PlaceFollowers(BodyNode& b);
    void AddToWorld(BodyNode& b);
    void RemoveFromWorld(BodyNode& b);
    void AddToWorld(ColliderNode& n);
    void RemoveFromWorld(ColliderNode& n);
    void WakeTouching(const btCollisionObject& object);
    void BuildJoint(JointNode& j);
    void TearDownJoint(JointNode& j);
    void ApplyJointFrames(JointNode& j);
    void ApplyJointLimits(JointNode& j, const JointLimits& limits);
    btTransform RelativePose(const ColliderNode& n, const BodyNode& b) const;
    void MoveBodyFrame(BodyNode& b, const btTransform& centreOfMassPose);
    bool NeedsShape(const ColliderNode& n, bool hullForConcave) const;
    void CaptureJoint(JointNode& j, Rigidbody& a, Rigidbody* b);

    // ray casts (WorldRays.cpp)
    void CastClosest(PreparedRay* rays, ClosestRay* results, size_t n, RaySearchCacheData* cache);
    void CastOnMesh(const btCollisionObject& object, const PreparedRay* rays, ClosestRay* results,
                    const bool* meets, size_t n, RaySearchCacheData* cache);
    // The triangles of a mesh object whose bounds in its tree meet a box of its frame.
    void CollectTriangles(const btCollisionObject& object, const btVector3& lo, const btVector3& hi, RayTriangles& out);
    // The triangles of a mesh object inside a box of its frame, from the cache when
    // it still holds them.
    const RayTriangles& MeshTriangles(const btCollisionObject& object, const btVector3& lo, const btVector3& hi,
                                      RaySearchCacheData* cache);
    // The cache, emptied first if it holds a search of another world or of shapes
    // and objects that may be gone.
    RaySearchCacheData* CurrentCache(RaySearchCache* cache);
    // Whether the objects a cache kept are what the broadphase would give for the
    // box lo..hi with this filter, and their keeping after a search that found these.
    bool KeptObjectsHold(RaySearchCacheData& cache, const QueryFilter& filter, const btVector3& lo, const btVector3& hi);
    void KeepObjects(RaySearchCacheData& cache, const QueryFilter& filter, const btVector3& lo, const btVector3& hi,
                     const std::vector<const btBroadphaseProxy*>& found);
    // An object on these layers joined the world, a static one moved, or a collider
    // left or joined these layers: objects kept for a mask that sees any of them are stale.
    void NoteLayersChanged(uint32_t layers) {
        if (!layers) return;
        ++layerChanges_;
        for (; layers; layers &= layers - 1) layerChangedAt_[size_t(std::countr_zero(layers))] = layerChanges_;
    }
    // The layers with colliders of bodies: they move every step without a note.
    uint32_t BodyLayers();

    // stepping (WorldStep.cpp)
    // Brings the broadphase bounds of the bodies moved since the step up to their
    // poses, when any of them is on a layer of `mask`: a query that sees none of those
    // layers reads no bounds that lag (the step's own update left the rest current).
    void RefreshBounds(uint32_t mask);
    void SyncFromScene(float dt);
    void SyncBody(BodyNode& b, float dt);
    void SyncStatic(ColliderNode& n);
    void PrepareBodies(float dt);
    void WriteBack();
    void CheckJoints(float dt);

    // events (WorldEvents.cpp)
    struct PairKey {
        uint64_t a, b;
        bool operator<(const PairKey& o) const { return a != o.a ? a < o.a : b < o.b; }
        bool operator==(const PairKey& o) const { return a == o.a && b == o.b; }
    };
    struct PairState {
        ColliderNode* a;
        ColliderNode* b;
        bool trigger;
        bool notified;  // the enter was sent
    };
    struct Touch {
        PairKey key;
        ColliderNode* a;
        ColliderNode* b;
        bool trigger;
        ContactPoint contact;  // colliders filled at dispatch
        float impulse;
    };
    enum class Phase { Enter, Stay, Exit };
    struct Event {
        Phase phase;
        PairKey key;
        ColliderNode* a;
        ColliderNode* b;
        bool trigger;
        HandlePtr ha, hb;
        size_t first, count;  // range in touches_
    };
    void CollectEvents();
    void DispatchEvents();
    void SendExits(ColliderNode& n);
    void DeliverTrigger(Phase phase, Collider& self, Collider& other);
    void DeliverContact(Phase phase, Collider& self, Collider& other, const Touch* touches, size_t count,
                        bool selfIsA);
    void FillCollision(Collision& c, Collider& self, Collider& other, const Touch* touches, size_t count,
                       bool selfIsA);
    template <class F> void ForTargets(Collider& self, F&& call);
    static Rigidbody* BodyOf(const Collider& c);
    btVector3 PreStepVelocityAt(const Collider& c, const btVector3& point) const;
    void ErasePairsOf(ColliderNode& n);

    // Bullet
    std::unique_ptr<btOverlapFilterCallback> filter_;
    std::unique_ptr<btDefaultCollisionConfiguration> config_;
    std::unique_ptr<btCollisionDispatcher> dispatcher_;
    std::unique_ptr<btDbvtBroadphase> broadphase_;
    std::unique_ptr<btSequentialImpulseConstraintSolver> solver_;
    std::unique_ptr<btDiscreteDynamicsWorld> dynamics_;

    // Nodes
    std::vector<std::unique_ptr<ColliderNode>> colliders_;
    std::vector<std::unique_ptr<BodyNode>> bodies_;
    std::vector<std::unique_ptr<JointNode>> joints_;
    std::vector<ColliderNode*> statics_;
    std::vector<ColliderNode*> dirtyColliders_;
    std::vector<BodyNode*> dirtyBodies_;
    std::vector<JointNode*> dirtyJoints_;
    std::vector<BodyNode*> refilterBodies_;
    std::vector<ColliderNode*> refilterColliders_;
    std::vector<BodyNode*> moved_;  // bodies written back in this step
    // Layers with colliders of bodies that moved after the step's bounds update: their
    // broadphase bounds lag until RefreshBounds.
    uint32_t staleBoundLayers_ = 0;
    bool dirty_ = false;
    bool flushing_ = false;
    uint64_t nextSeq_ = 1;
    int64_t stepCount_ = 0;

    // Settings
    Vec3 gravity_{0, -9.81f, 0};
    uint32_t layerMatrix_[32];
    std::set<std::pair<uint64_t, uint64_t>> ignored_;
    std::map<std::string, PhysicMaterial> materials_;
    PhysicMaterial defaultMaterial_;

    // Scratch of the shared ray search: objects whose bounds meet the rays' box and
    // the triangles of one mesh inside it, in the mesh's frame.
    std::vector<const btBroadphaseProxy*> rayObjects_;
    RayTriangles rayTriangles_;
    // Changes whenever a shape is dropped or an object leaves the Bullet world, so a
    // ray search cache never trusts triangles of a mesh that may be gone.
    uint64_t shapeGeneration_ = 0;
    // What a ray search cache reads to tell whether the objects it kept are still
    // what the broadphase would give (see NoteLayersChanged): an object leaving
    // changes shapeGeneration_ instead, and no cache keeps objects for a mask that
    // sees a body's layer.
    uint64_t layerChanges_ = 0;                  // notes so far
    std::array<uint64_t, 32> layerChangedAt_{};  // layerChanges_ at each layer's last note
    uint32_t bodyLayers_ = 0;                    // layers with colliders of bodies, while known
    bool bodyLayersKnown_ = true;                // false after a body joined, left or changed layer

    // Events
    std::map<PairKey, PairState> pairs_;
    std::vector<Touch> touches_;
    std::vector<Event> events_;

};

inline void World::CopyState(BodyNode& b) {
    Rigidbody& rb = *b.rb;
    const btRigidBody& body = *b.body;
    rb.simVelocity_ = ToVec(body.getLinearVelocity());
    rb.simAngularVelocity_ = ToVec(body.getAngularVelocity());
    rb.simCenterOfMass_ = ToVec(body.getCenterOfMassPosition());
}

} // namespace engine::physics_internal
