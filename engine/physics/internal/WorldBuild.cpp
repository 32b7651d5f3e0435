// Building the Bullet side of colliders, bodies and joints.
#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <new>

#include <LinearMath/btConvexHullComputer.h>

#include "engine/core/Log.h"
#include "engine/core/SceneObject.h"
#include "engine/physics/Collider.h"
#include "engine/physics/MeshCollider.h"
#include "engine/physics/internal/RefittableTriangleMesh.h"
#include "engine/physics/Rigidbody.h"
#include "engine/physics/internal/BulletMath.h"
#include "engine/physics/internal/World.h"

namespace engine::physics_internal {
namespace {

// Turns collider, rigid body and joint nodes into Bullet shapes, collision objects, rigid bodies
// and constraints, and takes them apart again. Colliders come first: each gets a shape, then
// either stands alone as a static object, joins its body's shape as a child, or trails the body as
// a separate follower object. A body's mass properties come from its children, and its Bullet
// frame sits at the centre of mass, so comLocal and toCom convert between that frame and the scene
// object's pose. Joints are built last, on bodies that already exist. Teardown runs the other way,
// because Bullet holds raw pointers to what the nodes own.
constexpr float kMinExtent = 1e-3f;   // smallest half size of a primitive shape (m)
constexpr float kHullMargin = 0.01f;  // collision margin of convex hulls (the hull is shrunk by it)

// Compares all nine basis entries and the origin, so a small turn about one axis is enough to
// fail. The squared length is tested against e squared, which means the origin may be off by less
// than 1e-6 m.
bool NearIdentity(const btTransform& t) {
    const btMatrix3x3& m = t.getBasis();
    const float e = 1e-6f;
    return t.getOrigin().length2() < e * e && std::abs(m[0][0] - 1) < e && std::abs(m[1][1] - 1) < e &&
           std::abs(m[2][2] - 1) < e && std::abs(m[0][1]) < e && std::abs(m[0][2]) < e && std::abs(m[1][2]) < e &&
           std::abs(m[1][0]) < e && std::abs(m[2][0]) < e && std::abs(m[2][1]) < e;
}

glm::dvec3 D(const btVector3& v) { return {v.x(), v.y(), v.z()}; }
glm::dquat D(const btQuaternion& q) { return glm::dquat(q.w(), q.x(), q.y(), q.z()); }

std::string PathOf(const Component& c) { return c.gameObject().Path(); }

} // namespace

// ---------------------------------------------------------------- shapes

bool World::NeedsShape(const ColliderNode& n, bool hullForConcave) const {
    // A shape that failed to build stays invalid, so the next check asks for it again even though
    // BuildShape has already cleared shapeDirty.
    if (n.shapeDirty || !n.shapeValid) return true;
    // Scale is baked into every shape, so the comparison is exact and the smallest change forces a
    // rebuild.
    if (n.collider->transform().lossyScale() != n.builtScale) return true;
    const ColliderGeometry g = n.collider->geometry();
    // The same non-convex mesh is a triangle mesh in one role and a hull in another. Moving a
    // collider between those roles needs a new shape even when its geometry is unchanged.
    if (g.kind == ColliderGeometry::Kind::Mesh && !g.convex && n.hullOfConcave != hullForConcave) return true;
    return false;
}

// Frees in order of dependence: the shape points into meshArray, which points into the vertex and
// index vectors. An object still using the shape must be gone before this runs, which is why
// BuildStatic and BuildBody tear down first.
void World::DropShape(ColliderNode& n) {
    ++shapeGeneration_;
    n.shape.reset();
    n.meshArray.reset();
    n.meshVertices.clear();
    n.meshIndices.clear();
    n.shapeValid = false;
    n.moments = {};
}

// Starts from an empty node and sets shapeValid at the very end, so an early return leaves the
// collider without a usable shape. The offset carries the collider's centre, while the shape
// itself is built around its own origin.
bool World::BuildShape(ColliderNode& n, bool hullForConcave) {
    DropShape(n);
    Collider& c = *n.collider;
    const ColliderGeometry g = c.geometry();
    const Vec3 scale = c.transform().lossyScale();
    const Vec3 s = glm::abs(scale);
    n.builtScale = scale;
    n.shapeDirty = false;
    n.concave = false;
    n.hullOfConcave = false;
    n.offset = btTransform::getIdentity();
    if (!Finite(scale) || !Finite(g.center) || !Finite(g.size) || !std::isfinite(g.radius) || !std::isfinite(g.height)) {
        Log::Error("physics: collider on \"", PathOf(c), "\" has a non-finite size or scale; it takes no part");
        return false;
    }
    switch (g.kind) {
    case ColliderGeometry::Kind::Box: {
        // Sizes use the absolute scale and the centre uses the signed one, so mirroring moves a
        // box without turning its size negative. With size (2, 1, 0) and scale (1, -2, 1) the half
        // sizes are (1, 1, 0.001), the last raised to kMinExtent.
        const Vec3 half = glm::max(glm::abs(g.size) * s * 0.5f, Vec3(kMinExtent));
        n.shape = std::make_unique<btBoxShape>(ToBt(half));
        n.moments = VolumeMoments::Box({half.x, half.y, half.z});
        n.offset.setOrigin(ToBt(g.center * scale));
        break;
    }
    case ColliderGeometry::Kind::Sphere: {
        // A sphere cannot be stretched, so the largest scale axis sets the radius: 0.5 under scale
        // (1, 3, 2) gives 1.5.
        const float r = std::max(std::abs(g.radius) * std::max({s.x, s.y, s.z}), kMinExtent);
        n.shape = std::make_unique<btSphereShape>(r);
        n.moments = VolumeMoments::Sphere(r);
        n.offset.setOrigin(ToBt(g.center * scale));
        break;
    }
    case ColliderGeometry::Kind::Capsule: {
        const int axis = std::clamp(g.direction, 0, 2);
        // The two axes other than the capsule's own widen the radius, and the larger wins. With
        // direction 1, radius 0.5, height 2 and scale (1, 3, 2), across is 2, r is 1, total is 6
        // and half is 2.
        const float across = std::max(s[(axis + 1) % 3], s[(axis + 2) % 3]);
        const float r = std::max(std::abs(g.radius) * across, kMinExtent);
        // The height counts both round caps, so it cannot drop below 2r. At that limit half is
        // zero and the capsule becomes a sphere.
        const float total = std::max(std::abs(g.height) * s[axis], 2 * r);
        const float half = total * 0.5f - r;
        // Bullet takes the length between the cap centres, not the full height, hence 2 * half.
        // Its plain capsule class runs along y.
        if (axis == 0) n.shape = std::make_unique<btCapsuleShapeX>(r, 2 * half);
        else if (axis == 2) n.shape = std::make_unique<btCapsuleShapeZ>(r, 2 * half);
        else n.shape = std::make_unique<btCapsuleShape>(r, 2 * half);
        n.moments = VolumeMoments::Capsule(r, half, axis);
        n.offset.setOrigin(ToBt(g.center * scale));
        break;
    }
    case ColliderGeometry::Kind::Mesh: {
        auto* mc = dynamic_cast<MeshCollider*>(&c);
        // A collider without vertices of its own asks the meshSource callback, if one is set. The
        // previous result is cleared first, so a callback that supplies nothing cannot leave an
        // old mesh in use.
        if (mc && mc->sharedMesh().vertices.empty()) {
            n.sourcedMesh = {};
            if (meshSource) meshSource(*mc, n.sourcedMesh);
        }
        const CollisionMesh* mesh = n.mesh();
        const bool hull = g.convex || hullForConcave;
        const std::string problem = mesh ? mesh->Problem(hull) : "no mesh";
        if (!problem.empty()) {
            Log::Error("physics: mesh collider on \"", PathOf(c), "\" takes no part: ", problem);
            return false;
        }
        if (hullForConcave && !g.convex)
            Log::Warning("physics: mesh collider on \"", PathOf(c),
                         "\" is not convex but moves with a dynamic body; its convex hull is used");
        // The scale goes straight into the vertices, so a mesh shape needs no scaling of its own
        // and its offset stays the identity.
        n.meshVertices.resize(mesh->vertices.size() * 3);
        for (size_t i = 0; i < mesh->vertices.size(); ++i) {
            const Vec3 v = mesh->vertices[i] * scale;
            n.meshVertices[3 * i] = v.x;
            n.meshVertices[3 * i + 1] = v.y;
            n.meshVertices[3 * i + 2] = v.z;
        }
        const int count = int(mesh->vertices.size());
        if (hull) {
            btConvexHullComputer hc;
            // This first hull is unshrunk and supplies the mass properties. Fewer than four faces
            // cannot enclose a volume, so flat or degenerate input stops here.
            if (hc.compute(n.meshVertices.data(), 3 * int(sizeof(btScalar)), count, 0, 0) < 0 || hc.faces.size() < 4) {
                Log::Error("physics: mesh collider on \"", PathOf(c), "\" takes no part: no convex hull");
                return false;
            }
            std::vector<glm::dvec3> hv;
            glm::dvec3 centroid(0);
            for (int i = 0; i < hc.vertices.size(); ++i) {
                hv.push_back(D(hc.vertices[i]));
                centroid += hv.back();
            }
            centroid /= double(hv.size());
            std::vector<int> tris;
            for (int f = 0; f < hc.faces.size(); ++f) {
                // Each face is walked along its edge ring and split into a fan around its first
                // vertex. A face a, b, c, d yields (a, b, c) and then (a, c, d), and the walk ends
                // when it meets e0 again.
                const btConvexHullComputer::Edge* e0 = &hc.edges[hc.faces[f]];
                const int a = e0->getSourceVertex();
                const btConvexHullComputer::Edge* e = e0->getNextEdgeOfFace();
                int b = e->getSourceVertex();
                for (e = e->getNextEdgeOfFace(); e != e0; e = e->getNextEdgeOfFace()) {
                    const int cc = e->getSourceVertex();
                    tris.insert(tris.end(), {a, b, cc});
                    b = cc;
                }
            }
            // Taking the moments about a point inside the hull keeps the numbers small when the
            // mesh lies far from its origin.
            VolumeMoments m = VolumeMoments::ClosedSurface(hv, tris, centroid);
            // The sign depends on which way round the faces are wound. Volume, first and second
            // moments all flip together, so all three are negated.
            if (m.volume < 0) {
                m.volume = -m.volume;
                m.first = -m.first;
                m.second = -m.second;
            }
            // Written as a negated comparison so that a NaN volume is rejected too.
            if (!(m.volume > 1e-12)) {
                Log::Error("physics: mesh collider on \"", PathOf(c), "\" takes no part: its hull has no volume");
                return false;
            }
            n.moments = m;
            // Shrink the hull by the margin, which Bullet adds back outside, so contacts
            // and rays meet the real surface.
            btConvexHullComputer shrunk;
            // The last argument limits the shrink to a quarter of the hull's inner radius, so a
            // thin hull loses less than kHullMargin. The return value is the distance really used
            // and becomes the shape's margin below.
            const btScalar got =
                shrunk.compute(n.meshVertices.data(), 3 * int(sizeof(btScalar)), count, kHullMargin, 0.25f);
            auto shape = std::make_unique<btConvexHullShape>();
            // If shrinking leaves no usable solid, the full hull is used with a 1 mm margin
            // instead.
            const btConvexHullComputer& use = (got > 0 && shrunk.vertices.size() >= 4) ? shrunk : hc;
            // Passing false puts off the bounds update for each point. The single recalculation
            // comes after setMargin because the cached bounds include the margin.
            for (int i = 0; i < use.vertices.size(); ++i) shape->addPoint(use.vertices[i], false);
            shape->setMargin(got > 0 && shrunk.vertices.size() >= 4 ? got : btScalar(0.001));
            shape->recalcLocalAabb();
            n.shape = std::move(shape);
            n.hullOfConcave = hullForConcave && !g.convex;
        } else {
            // Bullet does not copy the arrays it is given, so indices and vertices live in the
            // node. Resizing either vector while the shape exists would leave Bullet with dangling
            // pointers.
            n.meshIndices = mesh->triangles;
            btIndexedMesh im;
            im.m_numTriangles = int(n.meshIndices.size() / 3);
            im.m_triangleIndexBase = reinterpret_cast<const unsigned char*>(n.meshIndices.data());
            im.m_triangleIndexStride = 3 * int(sizeof(int));
            im.m_numVertices = count;
            im.m_vertexBase = reinterpret_cast<const unsigned char*>(n.meshVertices.data());
            im.m_vertexStride = 3 * int(sizeof(btScalar));
            im.m_indexType = PHY_INTEGER;
            // The strides are counted in btScalar while the type says float, so this layout relies
            // on Bullet being built with single precision.
            im.m_vertexType = PHY_FLOAT;
            n.meshArray = std::make_unique<btTriangleIndexVertexArray>();
            n.meshArray->addIndexedMesh(im, PHY_INTEGER);
            n.shape = std::make_unique<RefittableTriangleMesh>(n.meshArray.get());
            n.concave = true;
        }
        break;
    }
    }
    // The shape keeps the node's address, so the node must stay where it is for as long as the
    // shape lives. The tag tells code that reads the pointer back what kind it is.
    n.shape->setUserPointer(&n);
    n.shape->setUserIndex(kShapeTag);
    n.shapeValid = true;
    return true;
}

// ---------------------------------------------------------------- own objects

void World::AddToWorld(ColliderNode& n) {
    if (!n.object || n.inWorld) return;
    // Group and mask of -1 have every bit set, so Bullet's own group test does not reject pairs
    // between objects added this way.
    dynamics_->addCollisionObject(n.object.get(), -1, -1);
    n.inWorld = true;
    // The layer serves as a bit number in a 32-bit mask, so it must lie between 0 and 31.
    NoteLayersChanged(1u << n.layer);
    if (n.owner) bodyLayersKnown_ = false;
}

void World::RemoveFromWorld(ColliderNode& n) {
    if (!n.object || !n.inWorld) return;
    // Must come before the removal, since the search reads the object's bounds from its broadphase
    // proxy.
    WakeTouching(*n.object);
    dynamics_->removeCollisionObject(n.object.get());
    n.inWorld = false;
    ++shapeGeneration_;
    if (n.owner) bodyLayersKnown_ = false;
}

void World::RemoveOwnObject(ColliderNode& n) {
    RemoveFromWorld(n);
    n.object.reset();
}

// Can be called again on a node that is already static: the old object goes first and the place in
// statics_ is kept. When the shape or pose is unusable the node stays listed without an object.
void World::BuildStatic(ColliderNode& n) {
    RemoveOwnObject(n);
    if (n.role != Role::Static) {
        n.role = Role::Static;
        n.staticIndex = statics_.size();
        statics_.push_back(&n);
    }
    Collider& c = *n.collider;
    // The version is recorded before anything can fail, so a rejected pose also counts as seen.
    n.syncedVersion = c.transform().version();
    n.layer = c.gameObject().layer();
    n.trigger = c.isTrigger();
    if (NeedsShape(n, false) && !BuildShape(n, false)) return;
    const Vec3 p = c.transform().position();
    const Quat q = c.transform().rotation();
    if (!Finite(p) || !Finite(q)) {
        Log::Error("physics: collider on \"", PathOf(c), "\" has a non-finite pose; it waits for a valid one");
        return;
    }
    n.object = std::make_unique<btCollisionObject>();
    n.object->setCollisionShape(n.shape.get());
    // The shape is centred on its own origin, so the collider's offset is applied after the
    // object's pose.
    n.object->setWorldTransform(Pose(p, q) * n.offset);
    int flags = btCollisionObject::CF_STATIC_OBJECT | btCollisionObject::CF_CUSTOM_MATERIAL_CALLBACK;
    if (n.trigger) flags |= btCollisionObject::CF_NO_CONTACT_RESPONSE;
    n.object->setCollisionFlags(flags);
    n.object->setUserPointer(&n.record);
    n.object->setUserIndex(kObjectTag);
    // Bullet skips pairs in which neither object is active, so a static object costs no
    // narrowphase work against a sleeping body.
    n.object->setActivationState(ISLAND_SLEEPING);
    AddToWorld(n);
}

// ---------------------------------------------------------------- bodies

btTransform World::RelativePose(const ColliderNode& n, const BodyNode& b) const {
    const Transform* bodyT = b.transform;
    const Transform* t = &n.collider->transform();
    // A collider on the body's own object shares its frame, so there is nothing to compose.
    if (t == bodyT) return btTransform::getIdentity();
    // Compose the local poses from the collider up to (not including) the body, so
    // the result does not depend on the body's world pose.
    Vec3 p = t->localPosition();
    Quat q = t->localRotation();
    for (const Transform* a = t->parent(); a && a != bodyT; a = a->parent()) {
        // Each step carries the point into the next parent's space: scale, then turn, then shift.
        // A point at (2, 0, 0) under an unrotated parent at (1, 0, 0) with scale 3 lands at (7, 0,
        // 0).
        p = a->localPosition() + a->localRotation() * (a->localScale() * p);
        q = a->localRotation() * q;
        if (!a->parent()) {
            // Not below the body after all: fall back to world poses.
            const Vec3 wp = glm::inverse(bodyT->rotation()) * (t->position() - bodyT->position());
            return Pose(wp, glm::normalize(glm::inverse(bodyT->rotation()) * t->rotation()));
        }
    }
    // Here p is still in the body's unscaled units. Bullet poses carry no scale, so the body's own
    // is multiplied in: the 7 from the walk becomes 14 under a body of scale 2.
    return Pose(bodyT->lossyScale() * p, glm::normalize(q));
}

namespace {
// A solid collider's pose in its body's compound, keeping the parts of its origin that a
// move of the centre alone leaves as they are.
btTransform ChildPose(ColliderNode& n, const BodyNode& b) {
    const btTransform turned = b.toCom * n.relPose;
    // The child's origin is a sum of toCom's origin, this turned relPose origin and the turned
    // offset. A move of the centre changes just the first term, so the other two are stored for
    // ApplyCenterOfMass.
    n.relPoseTurned = b.toCom.getBasis() * n.relPose.getOrigin();
    n.offsetTurned = turned.getBasis() * n.offset.getOrigin();
    return turned * n.offset;
}
} // namespace

// The vtable pointer ends the line before the one the world transform starts.
constexpr size_t kBodyOffset = 64 - sizeof(void*);

BodyPtr NewBody(const btRigidBody::btRigidBodyConstructionInfo& info) {
    // The size is rounded up because aligned_alloc expects a multiple of the alignment: 700 bytes
    // would become 704.
    const size_t bytes = (kBodyOffset + sizeof(btRigidBody) + 63) / 64 * 64;
    void* block = std::aligned_alloc(64, bytes);
    if (!block) throw std::bad_alloc();
    return BodyPtr(new (static_cast<char*>(block) + kBodyOffset) btRigidBody(info));
}

// Undoes NewBody by hand. The body does not start at the beginning of its block, so a plain delete
// would pass the wrong address to the allocator.
void DeleteBody::operator()(btRigidBody* body) const {
    body->~btRigidBody();
    std::free(reinterpret_cast<char*>(body) - kBodyOffset);
}

// The centre and the axes can be overridden separately, so a custom centre may go with automatic
// axes. BuildBody therefore fills in b.automatic before it calls this.
btTransform World::ComFrame(const BodyNode& b) const {
    const Rigidbody& rb = *b.rb;
    const Vec3 com = rb.customCenterOfMass_ ? rb.centerOfMass_ : Vec3(b.automatic.centerOfMass);
    const Quat rot = rb.customInertiaRotation_ ? rb.inertiaTensorRotation_ : Quat(b.automatic.rotation);
    return Pose(com, glm::normalize(rot));
}

btVector3 World::InertiaOf(const BodyNode& b) const {
    const Rigidbody& rb = *b.rb;
    // Custom values pass through unchanged, and Bullet reads a zero component as an axis that
    // cannot be turned.
    if (rb.customInertia_) return ToBt(rb.inertiaTensor_);
    const glm::dvec3 m = b.automatic.moments * double(rb.mass_);
    // The automatic moments are per unit of mass. Each is raised to at least a ten-thousandth of
    // the largest, so moments (10, 10, 0) become (10, 10, 0.001) and no axis locks by accident.
    // The 1e-12 keeps the floor positive when all three are zero.
    const double largest = std::max({m.x, m.y, m.z, 1e-12});
    return {btScalar(std::max(m.x, largest * 1e-4)), btScalar(std::max(m.y, largest * 1e-4)),
            btScalar(std::max(m.z, largest * 1e-4))};
}

// The body's world transform is the pose of its centre of mass frame, and toCom leads from there
// back to the scene object.
btTransform World::ObjectPose(const BodyNode& b) const { return b.body->getWorldTransform() * b.toCom; }

void World::AddToWorld(BodyNode& b) {
    dynamics_->addRigidBody(b.body.get(), -1, -1);
    uint32_t layers = 0;
    for (const auto* n : b.colliders) layers |= 1u << n->layer;
    NoteLayersChanged(layers);
    bodyLayersKnown_ = false;
}
void World::RemoveFromWorld(BodyNode& b) {
    WakeTouching(*b.body);
    dynamics_->removeRigidBody(b.body.get());
    bodyLayersKnown_ = false;
}

namespace {
// Collects the sleeping dynamic bodies whose bounds meet a box.
struct SleeperSearch : btBroadphaseAabbCallback {
    const btCollisionObject* self = nullptr;
    std::vector<btRigidBody*> found;
    bool process(const btBroadphaseProxy* proxy) override {
        auto* o = static_cast<btCollisionObject*>(proxy->m_clientObject);
        btRigidBody* rb = btRigidBody::upcast(o);
        // Static and kinematic bodies do not fall, so they are left out, as are plain collision
        // objects, for which upcast gives null.
        if (rb && rb != self && !rb->isStaticOrKinematicObject() && !rb->isActive()) found.push_back(rb);
        return true;
    }
};
} // namespace

// Bodies asleep on an object would float once it is gone, moved or filtered away:
// every sleeping body whose bounds meet the object's (a contact margin wider) wakes.
void World::WakeTouching(const btCollisionObject& object) {
    const btBroadphaseProxy* proxy = object.getBroadphaseHandle();
    // An object outside the world has no proxy, and so no bounds to search.
    if (!proxy) return;
    const btVector3 margin(0.05f, 0.05f, 0.05f);
    SleeperSearch search;
    search.self = &object;
    broadphase_->aabbTest(proxy->m_aabbMin - margin, proxy->m_aabbMax + margin, search);
    for (btRigidBody* rb : search.found) rb->activate(true);
}

// Leaves the node ready for BuildBody: joints first, because constraints refer to the body, then
// followers and children, then the body, and last the compound it pointed to. Running it on a node
// without a body does no harm.
void World::TearDownBody(BodyNode& b) {
    // Works on a copy because TearDownJoint erases the joint from b.joints during the loop. Each
    // joint is queued so that it can be built again once the body is back.
    const std::vector<JointNode*> joints = b.joints;
    for (auto* j : joints) {
        TearDownJoint(*j);
        Queue(j);
    }
    for (auto* f : b.followers) {
        RemoveOwnObject(*f);
        f->role = Role::None;
    }
    for (auto* c : b.children) {
        c->childIndex = -1;
        c->role = Role::None;
    }
    b.followers.clear();
    b.hasFollowers = false;
    b.children.clear();
    if (b.body) {
        // This flag tells how the body was built, which may differ from the component's current
        // setting. Velocities are written back together with the centre they belong to, so a
        // rebuilt body can carry on moving.
        if (!b.kinematic) {
            b.rb->velocity_ = ToVec(b.body->getLinearVelocity());
            b.rb->angularVelocity_ = ToVec(b.body->getAngularVelocity());
            b.savedCom = b.body->getCenterOfMassPosition();
            b.hasSaved = true;
        }
        RemoveFromWorld(b);
        b.body.reset();
        b.rb->simulated_ = false;
        b.copiedAwake = false;
    }
    b.compound.reset();
    b.shape = nullptr;
}

// Rebuilds from nothing, so changes to colliders, scale or the kinematic setting all take the same
// path. Shapes and mass properties must be ready before the Bullet body is made, and followers are
// placed after it.
void World::BuildBody(BodyNode& b) {
    TearDownBody(b);
    Rigidbody& rb = *b.rb;
    Transform& t = rb.transform();
    b.syncedVersion = t.version();
    const Vec3 p = t.position();
    const Quat q = t.rotation();
    if (!Finite(p) || !Finite(q)) {
        // The flag limits the message to one per bad spell, and a valid pose clears it.
        if (!b.warned) Log::Error("physics: Rigidbody on \"", PathOf(rb), "\" has a non-finite pose; it waits for a valid one");
        b.warned = true;
        return;
    }
    b.warned = false;
    b.hasTarget = false;
    b.kinematic = rb.isKinematic_;
    b.detect = rb.detectCollisions_;
    b.builtScale = t.lossyScale();

    for (auto* n : b.colliders) {
        const ColliderGeometry g = n->collider->geometry();
        const bool concaveMesh = g.kind == ColliderGeometry::Kind::Mesh && !g.convex;
        n->trigger = n->collider->isTrigger();
        n->layer = n->collider->gameObject().layer();
        // Only a solid mesh on a dynamic body is replaced by its hull. Triggers and kinematic
        // bodies keep the exact triangles.
        const bool hull = concaveMesh && !b.kinematic && !n->trigger;
        if (NeedsShape(*n, hull) && !BuildShape(*n, hull)) {
            n->role = Role::None;
            continue;
        }
        n->relPose = RelativePose(*n, b);
        n->syncedVersion = n->collider->transform().version();
        // Triggers must not push and triangle meshes are not put into the compound, so both become
        // separate objects that follow the body. They add nothing to its mass properties.
        if (n->trigger || n->concave) {
            n->role = Role::Follower;
            b.followers.push_back(n);
            b.hasFollowers = true;
        } else {
            n->role = Role::Child;
            b.children.push_back(n);
        }
    }

    // Mass properties from the solid colliders.
    VolumeMoments total;
    for (auto* n : b.children) {
        const btTransform f = n->relPose * n->offset;
        // Each child's moments are carried into the body's space before they are added. Where
        // children overlap, the shared volume counts twice.
        total.Add(n->moments.Transformed(D(f.getRotation()), D(f.getOrigin())));
    }
    b.hasVolume = total.volume > 1e-12;
    if (b.hasVolume) {
        b.automatic = Principal(total);
    } else {
        b.automatic = {};
        // Without solid volume the body still needs to be able to turn, so it gets equal moments
        // about its origin: with a mass of 3, InertiaOf gives 0.5 on every axis.
        b.automatic.moments = glm::dvec3(1.0 / 6.0);
    }
    // Must follow the mass properties, which ComFrame reads, and precede ChildPose, which reads
    // toCom.
    b.SetComLocal(ComFrame(b));

    // A lone shape already centred on the centre of mass is used directly, which spares a
    // compound. ApplyMassFrame and ApplyCenterOfMass test for a missing compound to spot this
    // case.
    if (b.children.size() == 1 && NearIdentity(ChildPose(*b.children[0], b))) {
        b.shape = b.children[0]->shape.get();
        b.children[0]->childIndex = 0;
    } else {
        // The bounds tree inside the compound is enabled above eight children. A body without
        // solid colliders gets an empty compound, since it needs some shape.
        b.compound = std::make_unique<btCompoundShape>(b.children.size() > 8, int(b.children.size()));
        for (size_t i = 0; i < b.children.size(); ++i) {
            ColliderNode* n = b.children[i];
            b.compound->addChildShape(ChildPose(*n, b), n->shape.get());
            n->childIndex = int(i);
        }
        b.shape = b.compound.get();
    }

    // Zero mass is how Bullet marks a body that forces cannot move.
    const btScalar mass = b.kinematic ? 0 : rb.mass_;
    const btVector3 inertia = b.kinematic ? btVector3(0, 0, 0) : InertiaOf(b);
    btRigidBody::btRigidBodyConstructionInfo info(mass, nullptr, b.shape, inertia);
    b.appliedMass = mass;
    b.appliedInertia = inertia;
    info.m_startWorldTransform = Pose(p, q) * b.comLocal;
    info.m_linearDamping = 0;
    info.m_angularDamping = 0;
    info.m_friction = 0.6f;
    info.m_restitution = 0;
    b.body = NewBody(info);
    b.body->setUserPointer(&b.record);
    b.body->setUserIndex(kObjectTag);
    int flags = b.body->getCollisionFlags() | btCollisionObject::CF_CUSTOM_MATERIAL_CALLBACK;
    if (b.kinematic) flags |= btCollisionObject::CF_KINEMATIC_OBJECT;
    b.body->setCollisionFlags(flags);
    // Has to be set before the body enters the world, because addRigidBody otherwise gives it the
    // world's gravity.
    if (!rb.useGravity_ || b.kinematic) b.body->setFlags(b.body->getFlags() | BT_DISABLE_WORLD_GRAVITY);
    ApplyConstraints(b);
    ApplySleep(b);

    // Fast bodies: sweep a sphere inside the body when it moves more than its
    // smallest half size in a step.
    btVector3 lo, hi;
    b.shape->getAabb(btTransform::getIdentity(), lo, hi);
    const btVector3 ext = (hi - lo) * 0.5f;
    const btScalar minHalf = std::min({ext.x(), ext.y(), ext.z()});
    // A box with half sizes (1, 0.5, 2) gets a threshold of 0.5 m per step and a swept sphere of
    // radius 0.4, small enough to stay inside it.
    if (!b.kinematic && !b.children.empty() && minHalf > 0 && std::isfinite(minHalf)) {
        b.body->setCcdMotionThreshold(minHalf);
        b.body->setCcdSweptSphereRadius(minHalf * 0.8f);
    }

    if (!b.kinematic) {
        btVector3 v = ToBt(rb.velocity_), w = ToBt(rb.angularVelocity_);
        // The saved velocity belongs to the old centre, so the spin's share at the new one is
        // added. With w = (0, 0, 2) and the centre 1 m further along x, v gains (0, 2, 0).
        if (b.hasSaved) v += w.cross(b.body->getCenterOfMassPosition() - b.savedCom);
        b.body->setLinearVelocity(v);
        b.body->setAngularVelocity(w);
    }
    b.hasSaved = false;
    AddToWorld(b);
    ApplyGravityFlag(b);
    CopyState(b);
    rb.simulated_ = true;
    b.copiedAwake = true;

    for (auto* f : b.followers) {
        f->object = std::make_unique<btCollisionObject>();
        f->object->setCollisionShape(f->shape.get());
        int ff = btCollisionObject::CF_KINEMATIC_OBJECT | btCollisionObject::CF_CUSTOM_MATERIAL_CALLBACK;
        if (f->trigger) ff |= btCollisionObject::CF_NO_CONTACT_RESPONSE;
        f->object->setCollisionFlags(ff);
        f->object->setUserPointer(&f->record);
        f->object->setUserIndex(kObjectTag);
        // A follower stays active, so its pairs are still tested while the other object sleeps.
        f->object->forceActivationState(DISABLE_DEACTIVATION);
    }
    // Placed before being added, because Bullet computes an object's first broadphase bounds from
    // its transform at that moment.
    PlaceFollowers(b);
    for (auto* f : b.followers) AddToWorld(*f);
}

void World::PlaceFollowers(BodyNode& b) {
    if (!b.hasFollowers || !b.body) return;
    // relPose is measured from the scene object, not from the centre of mass, so the body's
    // transform is converted first.
    const btTransform obj = ObjectPose(b);
    for (auto* f : b.followers)
        if (f->object) f->object->setWorldTransform(obj * f->relPose * f->offset);
}

// ---------------------------------------------------------------- body settings

void World::ApplyMass(BodyNode& b) {
    if (!b.built() || b.kinematic) return;
    // The world inertia follows the body's rotation by itself: only new figures need
    // setting (a car's centre of mass moves every step, its mass does not).
    const btVector3 inertia = InertiaOf(b);
    if (b.rb->mass_ == b.appliedMass && inertia == b.appliedInertia) return;
    b.body->setMassProps(b.rb->mass_, inertia);
    // setMassProps changes the local inertia alone, and the world tensor used by the solver has to
    // be derived from it again.
    b.body->updateInertiaTensor();
    b.appliedMass = b.rb->mass_;
    b.appliedInertia = inertia;
}

// Flag and value are set together: the flag decides whether the world hands out its gravity, while
// the body goes on using the value it already holds.
void World::ApplyGravityFlag(BodyNode& b) {
    if (!b.built() || b.kinematic) return;
    if (b.rb->useGravity_) {
        b.body->setFlags(b.body->getFlags() & ~BT_DISABLE_WORLD_GRAVITY);
        b.body->setGravity(ToBt(gravity_));
    } else {
        b.body->setFlags(b.body->getFlags() | BT_DISABLE_WORLD_GRAVITY);
        b.body->setGravity(btVector3(0, 0, 0));
    }
}

void World::ApplyConstraints(BodyNode& b) {
    if (!b.built()) return;
    const int c = b.rb->constraints_;
    b.locked = (c & RigidbodyConstraints::FreezeAll) != 0;
    // Bullet multiplies motion by these factors along the world axes, so freezing position y gives
    // a linear factor of (1, 0, 1).
    auto on = [c](int flag) { return (c & flag) ? btScalar(0) : btScalar(1); };
    b.body->setLinearFactor({on(RigidbodyConstraints::FreezePositionX), on(RigidbodyConstraints::FreezePositionY),
                             on(RigidbodyConstraints::FreezePositionZ)});
    b.body->setAngularFactor({on(RigidbodyConstraints::FreezeRotationX), on(RigidbodyConstraints::FreezeRotationY),
                              on(RigidbodyConstraints::FreezeRotationZ)});
}

void World::ApplySleep(BodyNode& b) {
    if (!b.built()) return;
    const float th = b.rb->sleepThreshold_;
    // The negated test sends zero, negative and NaN thresholds to the branch that keeps the body
    // awake.
    if (b.kinematic || !(th > 0)) {
        b.body->forceActivationState(DISABLE_DEACTIVATION);
        b.neverSleeps = b.body->getDeactivationTime() == 0;
        return;
    }
    b.neverSleeps = false;
    // The plain setter refuses to leave DISABLE_DEACTIVATION, so the change has to be forced.
    if (b.body->getActivationState() == DISABLE_DEACTIVATION) b.body->forceActivationState(ACTIVE_TAG);
    // The threshold is kinetic energy per unit of mass, v * v / 2, while Bullet wants a speed:
    // 0.005 gives 0.1. The same figure serves for linear and angular speed.
    const btScalar speed = std::sqrt(2 * th);
    b.body->setSleepingThresholds(speed, speed);
}

// Moves the centre of mass frame inside a living body. The children shift one way and the body's
// transform the other, so the colliders stay put in the world.
void World::ApplyMassFrame(BodyNode& b) {
    if (!b.built()) return;
    const btTransform frame = ComFrame(b);
    if (SameTransform(frame, b.comLocal)) {
        ApplyMass(b);
        return;
    }
    if (!b.compound) {
        // A body made of one shape at its centre gets a compound to move the centre in.
        Queue(&b);
        Flush();
        return;
    }
    Transform& t = b.rb->transform();
    const btTransform obj = Pose(t.position(), t.rotation());
    b.SetComLocal(frame);
    const int n = int(b.children.size());
    // Just the last child asks for the compound's bounds to be recalculated, as doing so for each
    // one would repeat the work. The line below covers an empty compound, where the loop never
    // gets that far.
    for (int i = 0; i < n; ++i) b.compound->updateChildTransform(i, ChildPose(*b.children[size_t(i)], b), i + 1 == n);
    if (n == 0) b.compound->recalculateLocalAabb();
    // SetComLocal has to come first, because the joint frames reapplied in here read the new
    // toCom.
    MoveBodyFrame(b, obj * frame);
    ApplyMass(b);
}

void World::ApplyCenterOfMass(BodyNode& b) {
    if (!b.built()) return;
    const Rigidbody& rb = *b.rb;
    // ComFrame's origin; its axes are comLocal's already (every change of them goes
    // through ApplyMassFrame or a rebuild).
    const btVector3 com = ToBt(rb.customCenterOfMass_ ? rb.centerOfMass_ : Vec3(b.automatic.centerOfMass));
    // An exact comparison is enough, since the stored origin came from the same conversion of the
    // same values.
    if (com == b.comLocal.getOrigin()) return;
    if (!b.compound) {
        ApplyMassFrame(b);
        return;
    }
    // The same axes, another origin: what ApplyMassFrame would compute, without the
    // frame's rotation made again and with each child's basis and the parts of its
    // origin that stay kept (the car's aid moves its centre every step). Mass and
    // moments do not depend on the centre.
    const btTransform frame(b.comLocal.getBasis(), com);
    Transform& t = *b.transform;
    const btTransform obj = Pose(t.position(), t.rotation());
    b.SetComLocal(frame);
    const int n = int(b.children.size());
    for (int i = 0; i < n; ++i) {
        const ColliderNode& c = *b.children[size_t(i)];
        // The basis is read back from the compound because it depends on the axes alone, and those
        // have not changed.
        const btTransform child(b.compound->getChildTransform(i).getBasis(),
                                c.offsetTurned + (c.relPoseTurned + b.toCom.getOrigin()));
        b.compound->updateChildTransform(i, child, i + 1 == n);
    }
    if (n == 0) b.compound->recalculateLocalAabb();
    MoveBodyFrame(b, obj * frame);
}

void World::MoveBodyFrame(BodyNode& b, const btTransform& centreOfMassPose) {
    // Read before the transform changes, since the velocity correction needs the distance between
    // the two centres.
    const btVector3 oldCom = b.body->getCenterOfMassPosition();
    if (b.kinematic) {
        b.body->setCenterOfMassTransform(centreOfMassPose);
    } else {
        // Bullet's setCenterOfMassTransform without its copy of the velocities for
        // interpolation, which only motion states read (ours have none) and the step's
        // integration sets anew: a car moves its centre every cornering step.
        b.body->setWorldTransform(centreOfMassPose);
        b.body->setInterpolationWorldTransform(centreOfMassPose);
        b.body->updateInertiaTensor();
        // Every point keeps its velocity: the new centre moves as that point did.
        const btVector3 w = b.body->getAngularVelocity();
        b.body->setLinearVelocity(b.body->getLinearVelocity() + w.cross(b.body->getCenterOfMassPosition() - oldCom));
    }
    CopyState(b);
    for (auto* j : b.joints) ApplyJointFrames(*j);
    // The colliders stay where they were in the world (only the centre moved inside
    // them), so the body's broadphase bounds need no update.
}

// ---------------------------------------------------------------- joints

void World::TearDownJoint(JointNode& j) {
    // Safe to repeat, and it keeps the captured frames. The constraint leaves the world before it
    // is freed, and both bodies are refiltered while j.a and j.b are still set, because they may
    // now collide with each other again.
    if (j.constraint) {
        dynamics_->removeConstraint(j.constraint.get());
        j.constraint.reset();
        if (j.collisionsOff) {
            if (j.a) Refilter(*j.a);
            if (j.b) Refilter(*j.b);
        }
    }
    if (j.a) EraseValue(j.a->joints, &j);
    if (j.b) EraseValue(j.b->joints, &j);
    j.a = j.b = nullptr;
}

// Fixes the joint's rest pose from where the objects are now. Both frames are stored relative to
// the scene objects rather than their centres of mass, so a later change of centre does not
// invalidate them.
void World::CaptureJoint(JointNode& j, Rigidbody& ra, Rigidbody* rbB) {
    Joint& jc = *j.joint;
    Transform& ta = ra.transform();
    Vec3 x = glm::length(jc.axis_) > 1e-6f ? glm::normalize(jc.axis_) : Vec3(1, 0, 0);
    Vec3 y = jc.secondaryAxis();
    // Removes the part of y that lies along x. If nothing is left the two were parallel and a
    // substitute is chosen: x = (1, 0, 0) leads to y = (0, 0, -1) and z = (0, 1, 0).
    y -= x * glm::dot(x, y);
    if (glm::length(y) < 1e-6f) y = std::abs(x.y) < 0.9f ? glm::normalize(glm::cross(Vec3(0, 1, 0), x)) : Vec3(1, 0, 0);
    // The second projection matters for the fixed substitute (1, 0, 0), which need not be at right
    // angles to x.
    y = glm::normalize(y - x * glm::dot(x, y));
    const Vec3 z = glm::cross(x, y);
    // The constructor takes rows, so the three axes end up as columns and the joint's axis becomes
    // x of its frame.
    const btMatrix3x3 basis(x.x, y.x, z.x, x.y, y.y, z.y, x.z, y.z, z.z);
    j.frameA = btTransform(basis, ToBt(ta.lossyScale() * jc.anchor_));
    const btTransform world = Pose(ta.position(), ta.rotation()) * j.frameA;
    if (rbB) {
        Transform& tb = rbB->transform();
        const btTransform poseB = Pose(tb.position(), tb.rotation());
        const Vec3 sb = tb.lossyScale();
        if (jc.autoConfigureConnectedAnchor_) {
            // Both frames describe the same world pose at this moment, so the joint starts without
            // any error to correct.
            j.frameB = poseB.inverse() * world;
            const Vec3 o = ToVec(j.frameB.getOrigin());
            // The anchor is stored in the connected body's unscaled units: an offset of 3 under
            // scale 2 is kept as 1.5. A flattened axis gives 0 rather than a division by zero.
            auto div = [](float a, float s) { return s == 0 ? 0.f : a / s; };
            jc.connectedAnchor_ = {div(o.x, sb.x), div(o.y, sb.y), div(o.z, sb.z)};
        } else {
            // The rotation still comes from the current pose, but the position is the given
            // anchor. If the two anchors lie apart, the constraint starts with that distance as an
            // error.
            j.frameB = btTransform(poseB.getBasis().transpose() * world.getBasis(), ToBt(sb * jc.connectedAnchor_));
        }
    } else if (jc.autoConfigureConnectedAnchor_) {
        j.frameB = world;
        jc.connectedAnchor_ = ToVec(world.getOrigin());
    } else {
        // Without a connected body the anchor is a point in the world, so no scale applies.
        j.frameB = btTransform(world.getBasis(), ToBt(jc.connectedAnchor_));
    }
    j.captured = rbB ? rbB->handle() : nullptr;
    // A null handle can also mean that nothing has been captured yet, so a capture against the
    // world is recorded separately.
    j.capturedWorld = rbB == nullptr;
    j.recapture = false;
}

void World::ApplyJointFrames(JointNode& j) {
    if (!j.constraint || !j.a) return;
    // Bullet measures constraint frames from the centre of mass, so toCom is applied each time
    // instead of being stored in frameA.
    const btTransform fa = j.a->toCom * j.frameA;
    const btTransform fb = j.b ? j.b->toCom * j.frameB : j.frameB;
    j.constraint->setFrames(fa, fb);
}

void World::ApplyJointLimits(JointNode& j, const JointLimits& L) {
    const float deg = 3.14159265358979f / 180.f;
    for (int i = 0; i < 6; ++i) {
        // The first three axes are distances and the rest are angles given in degrees, which
        // Bullet wants in radians.
        const float k = i < 3 ? 1.f : deg;
        switch (L.motion[i]) {
        case JointMotion::Locked: j.constraint->setLimit(i, 0, 0); break;
        // Sorting the pair matters because Bullet treats a low above the high as no limit at all,
        // which the Free case uses on purpose. An angular pair of 10 and -10 becomes about -0.175
        // to 0.175.
        case JointMotion::Limited: j.constraint->setLimit(i, std::min(L.low[i], L.high[i]) * k, std::max(L.low[i], L.high[i]) * k); break;
        case JointMotion::Free: j.constraint->setLimit(i, 1, -1); break;
        }
    }
    j.applied = L;
}

// Each early return leaves the joint torn down, with j.a and j.b null. Those two and the bodies'
// joint lists are filled in after the constraint exists.
void World::BuildJoint(JointNode& j) {
    TearDownJoint(j);
    Joint& jc = *j.joint;
    if (jc.broken_ || !jc.isActiveAndEnabled()) return;
    Rigidbody* ra = jc.GetComponent<Rigidbody>();
    if (!ra || !ra->isActiveAndEnabled()) {
        if (!j.warned) Log::Error("physics: joint on \"", PathOf(jc), "\" needs an enabled Rigidbody on its object");
        j.warned = true;
        return;
    }
    BodyNode* na = ra->node_;
    if (!na || !na->built()) return;  // waits for its body
    Rigidbody* rbB = jc.connectedBody();
    if (rbB == ra) {
        if (!j.warned) Log::Error("physics: joint on \"", PathOf(jc), "\" is connected to its own body");
        j.warned = true;
        return;
    }
    BodyNode* nb = nullptr;
    if (rbB && rbB->isActiveAndEnabled()) {
        nb = rbB->node_;
        if (!nb || !nb->built()) return;  // waits for the connected body
    } else {
        rbB = nullptr;  // an inactive or missing body: the joint holds to the world
    }
    j.warned = false;
    const HandlePtr handle = rbB ? rbB->handle() : nullptr;
    // A rebuild against the same partner keeps the old frames, so the rest pose survives even if
    // the bodies have drifted since. A new partner, or a switch to or from the world, captures
    // again.
    if (j.recapture || j.captured != handle || j.capturedWorld != (rbB == nullptr)) CaptureJoint(j, *ra, rbB);
    const btTransform fa = na->toCom * j.frameA;
    const btTransform fb = nb ? nb->toCom * j.frameB : j.frameB;
    // A joint to the world still needs a second body, for which Bullet has a shared immovable one.
    btRigidBody& bodyB = nb ? *nb->body : btTypedConstraint::getFixedBody();
    j.constraint = std::make_unique<btGeneric6DofSpring2Constraint>(*na->body, bodyB, fa, fb, RO_XYZ);
    // Stiff stops: a hitch or a tow joint should not stretch under load.
    for (int axis = 0; axis < 6; ++axis) {
        // An ERP of 0.8 corrects most of the position error in each step, and a CFM of zero adds
        // no give.
        j.constraint->setParam(BT_CONSTRAINT_STOP_ERP, 0.8f, axis);
        j.constraint->setParam(BT_CONSTRAINT_STOP_CFM, 0.f, axis);
    }
    ApplyJointLimits(j, jc.limits());
    j.feedback = {};
    // Bullet writes the joint's forces through this pointer during the step, so the node must not
    // move while the constraint exists.
    j.constraint->setJointFeedback(&j.feedback);
    j.collisionsOff = !jc.enableCollision_;
    dynamics_->addConstraint(j.constraint.get(), j.collisionsOff);
    j.a = na;
    j.b = nb;
    na->joints.push_back(&j);
    if (nb) nb->joints.push_back(&j);
    if (j.collisionsOff) {
        // Done after addConstraint, which is what turns off collisions between the two bodies.
        Refilter(*na);
        if (nb) Refilter(*nb);
    }
    // A sleeping body would not respond to its new joint until something else woke it.
    na->body->activate(true);
    if (nb) nb->body->activate(true);
}

} // namespace engine::physics_internal
