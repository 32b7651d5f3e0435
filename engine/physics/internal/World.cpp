/*
 * Keeps the graph of collider, body and joint nodes that links scene components to Bullet objects,
 * and decides which pairs may touch and with what friction and bounce. Registering or changing a
 * component mostly just marks its node and sets dirty_; Flush later resolves owners, builds
 * bodies, re-inserts objects whose filtering changed and builds joints, in that order. Bullet
 * calls back into the filter and contact functions, which find the nodes through tagged user
 * pointers on shapes and objects. Nodes are owned by the World's vectors, while components, queues
 * and other nodes hold plain pointers, so unregistering has to clear those before the node is
 * destroyed.
 */
#include "engine/physics/internal/World.h"

#include <algorithm>
#include <cmath>

#include <BulletCollision/CollisionDispatch/btCollisionObjectWrapper.h>
#include <BulletCollision/CollisionDispatch/btCompoundCollisionAlgorithm.h>
#include <BulletCollision/CollisionDispatch/btCompoundCompoundCollisionAlgorithm.h>

#include "engine/core/Log.h"
#include "engine/core/SceneObject.h"
#include "engine/physics/Collider.h"
#include "engine/physics/MeshCollider.h"
#include "engine/physics/Rigidbody.h"
#include "engine/physics/internal/BulletMath.h"
#include "engine/physics/internal/DynamicsWorld.h"

namespace engine::physics_internal {
namespace {

// Resolves the collider a Bullet wrapper stands for: the nearest of our shapes up
// the wrapper chain (a triangle's parent is its mesh), else the object's own collider.
ColliderNode* NodeFromWrapper(const btCollisionObjectWrapper* w) {
    for (const btCollisionObjectWrapper* p = w; p; p = p->m_parent)
        if (auto* n = World::NodeOf(p->getCollisionShape())) return n;
    // Reached when no shape in the chain carries our tag. A rigid body's record has no collider,
    // so the result can still be null and callers must test it.
    if (auto* r = World::RecordOf(w->getCollisionObject())) return r->collider;
    return nullptr;
}

// Bullet asks this for pairs of compound children, after the broadphase has accepted the two
// objects as a whole. A shape without our tag is let through, since there is no node to judge it
// by.
bool ChildShapesMayTouch(const btCollisionShape* s0, const btCollisionShape* s1) {
    ColliderNode* a = World::NodeOf(s0);
    ColliderNode* b = World::NodeOf(s1);
    if (!a || !b) return true;
    return a->world->CollidersMayTouch(*a, *b);
}

// For 0.2 and 0.8 the modes give 0.2 (minimum), 0.16 (multiply), 0.8 (maximum) and 0.5 (average,
// which also serves any other value).
float Combine(float a, float b, PhysicMaterialCombine mode) {
    switch (mode) {
    case PhysicMaterialCombine::Minimum: return std::min(a, b);
    case PhysicMaterialCombine::Multiply: return a * b;
    case PhysicMaterialCombine::Maximum: return std::max(a, b);
    default: return 0.5f * (a + b);
    }
}

// Bullet wants the point as an offset from the centre of mass, in world axes, so that spin adds to
// the linear velocity. Objects that are not rigid bodies, such as static colliders, count as
// standing still.
btVector3 VelocityAt(const btCollisionObject* o, const btVector3& p) {
    if (const btRigidBody* rb = btRigidBody::upcast(o)) return rb->getVelocityInLocalPoint(p - rb->getCenterOfMassPosition());
    return {0, 0, 0};
}

// Friction and bounce of each new contact point from the two colliders' materials:
// static friction while the surfaces barely slide, dynamic friction otherwise.
bool ContactAdded(btManifoldPoint& cp, const btCollisionObjectWrapper* w0, int, int, const btCollisionObjectWrapper* w1,
                  int, int) {
    ColliderNode* a = NodeFromWrapper(w0);
    ColliderNode* b = NodeFromWrapper(w1);
    // Without both nodes there are no materials to combine, and the values Bullet has already put
    // in the contact point stay.
    if (!a || !b) return false;
    const PhysicMaterial& ma = a->material;
    const PhysicMaterial& mb = b->material;
    btVector3 rel = VelocityAt(w0->getCollisionObject(), cp.getPositionWorldOnA()) -
                    VelocityAt(w1->getCollisionObject(), cp.getPositionWorldOnB());
    // Removes the part of the relative velocity along the normal, so an impact alone does not
    // count as sliding. With rel (3, -1, 0) and normal (0, 1, 0) the dot product is -1 and (3, 0,
    // 0) is left.
    rel -= cp.m_normalWorldOnB * rel.dot(cp.m_normalWorldOnB);
    // Compares squares to avoid a root: a slip of 0.04 gives 0.0016, below 0.0025, and takes
    // static friction; 0.06 gives 0.0036 and takes dynamic friction.
    const bool sliding = rel.length2() > 0.05f * 0.05f;
    // When the two materials ask for different modes, the one with the larger enum value wins, so
    // the order of the enumerators is part of the behaviour and the result does not depend on
    // which collider is A.
    const auto fmode = std::max(ma.frictionCombine, mb.frictionCombine);
    const auto bmode = std::max(ma.bounceCombine, mb.bounceCombine);
    cp.m_combinedFriction = sliding ? Combine(ma.dynamicFriction, mb.dynamicFriction, fmode)
                                    : Combine(ma.staticFriction, mb.staticFriction, fmode);
    cp.m_combinedRestitution = Combine(ma.bounciness, mb.bounciness, bmode);
    return false;
}

// The hooks are globals shared by all Worlds in the process. Each constructor sets them to the
// same functions, which reach their World through the nodes rather than through any global.
void InstallCallbacks() {
    // Bullet's hooks are plain function pointers; ours only read the shapes' own records.
    gCompoundChildShapePairCallback = &ChildShapesMayTouch;
    gCompoundCompoundChildShapePairCallback = &ChildShapesMayTouch;
    gContactAddedCallback = &ContactAdded;
}

} // namespace

// The component's own mesh wins as soon as it has vertices; otherwise the sourced one is returned,
// which may itself be empty. Null means the collider is not a mesh collider.
const CollisionMesh* ColliderNode::mesh() const {
    const MeshCollider* mc = meshCollider;
    if (!mc) return nullptr;
    if (!mc->sharedMesh().vertices.empty()) return &mc->sharedMesh();
    return &sourcedMesh;
}

// Bullet consults this when it is about to add an overlapping pair to its cache, not on later
// steps. A changed answer therefore takes effect only once the object is re-inserted, which is
// what Refilter arranges.
struct PairFilter : btOverlapFilterCallback {
    World* world;
    explicit PairFilter(World* w) : world(w) {}
    bool needBroadphaseCollision(btBroadphaseProxy* p0, btBroadphaseProxy* p1) const override {
        return world->ObjectsMayTouch(static_cast<const btCollisionObject*>(p0->m_clientObject),
                                      static_cast<const btCollisionObject*>(p1->m_clientObject));
    }
};

World::World() {
    InstallCallbacks();
    // Bullet keeps plain pointers to these parts, so they are made before the dynamics world that
    // uses them and must outlive it.
    config_ = std::make_unique<btDefaultCollisionConfiguration>();
    dispatcher_ = std::make_unique<btCollisionDispatcher>(config_.get());
    broadphase_ = std::make_unique<btDbvtBroadphase>();
    solver_ = std::make_unique<IslandSolver>();
    dynamics_ = std::make_unique<DynamicsWorld>(dispatcher_.get(), broadphase_.get(), solver_.get(), config_.get());
    filter_ = std::make_unique<PairFilter>(this);
    dynamics_->getPairCache()->setOverlapFilterCallback(filter_.get());
    dynamics_->setGravity(ToBt(gravity_));
    // Sleeping and static objects keep their bounds; moved ones are updated by hand.
    dynamics_->setForceUpdateAllAabbs(false);
    btContactSolverInfo& info = dynamics_->getSolverInfo();
    // Penetration deeper than 0.02 is solved apart from the velocities, so pushing bodies out of
    // each other does not leave them with added speed. Shallower overlap is corrected through the
    // velocities.
    info.m_splitImpulse = 1;
    info.m_splitImpulsePenetrationThreshold = -0.02f;
    info.m_numIterations = 10;
    // Two friction directions per contact: parked bodies hold on slopes.
    info.m_solverMode |= SOLVER_USE_2_FRICTION_DIRECTIONS;
    // All bits set: any two layers collide until IgnoreLayerCollision clears their bits.
    for (auto& row : layerMatrix_) row = 0xffffffffu;
}

World::~World() {
    // The engine tears the scenes down before its systems, so nothing should be left;
    // whatever is, loses its link here.
    for (auto& j : joints_) {
        TearDownJoint(*j);
        if (j->joint) j->joint->node_ = nullptr;
    }
    for (auto& b : bodies_) {
        TearDownBody(*b);
        if (b->rb) b->rb->node_ = nullptr;
    }
    for (auto& c : colliders_) {
        RemoveOwnObject(*c);
        DropShape(*c);
        if (c->collider) c->collider->node_ = nullptr;
    }
    // Constraints refer to bodies and bodies to collider shapes, hence the order joints, bodies,
    // colliders. The Bullet world goes last because the teardown above still takes objects out of
    // it.
    joints_.clear();
    bodies_.clear();
    colliders_.clear();
    dynamics_.reset();
}

// ---------------------------------------------------------------- lookups

ColliderNode* World::NodeOf(const btCollisionShape* shape) {
    // The tag is tested before the cast because the user pointer means something to us only on
    // shapes we marked.
    if (shape && shape->getUserIndex() == kShapeTag) return static_cast<ColliderNode*>(shape->getUserPointer());
    return nullptr;
}

const ObjectRecord* World::RecordOf(const btCollisionObject* object) {
    if (object && object->getUserIndex() == kObjectTag) return static_cast<const ObjectRecord*>(object->getUserPointer());
    return nullptr;
}

// Turns a Bullet hit into a collider. A body with a single solid child may use that child's shape
// directly, without a compound, and then childIndex is ignored; with a compound the index must
// match the order of children, and anything out of range gives null.
ColliderNode* World::ColliderAt(const btCollisionObject* object, int childIndex) {
    const ObjectRecord* r = RecordOf(object);
    if (!r) return nullptr;
    if (r->collider) return r->collider;
    const BodyNode* b = r->body;
    if (!b || b->children.empty()) return nullptr;
    if (!b->compound) return b->children[0];
    if (childIndex >= 0 && size_t(childIndex) < b->children.size()) return b->children[size_t(childIndex)];
    return nullptr;
}

// ---------------------------------------------------------------- filtering

bool World::CollidersMayTouch(const ColliderNode& a, const ColliderNode& b) const {
    // The cheap refusals come first and the set lookup last, as this runs for many pairs. Two
    // static colliders both have a null owner, so the test for a shared body lets them pass and
    // the test for a body on one side refuses them.
    if (&a == &b) return false;
    const BodyNode* ba = a.owner;
    const BodyNode* bb = b.owner;
    if (ba && ba == bb) return false;
    if (a.trigger && b.trigger) return false;
    if ((ba && !ba->detect) || (bb && !bb->detect)) return false;
    if (!((layerMatrix_[a.layer] >> b.layer) & 1u)) return false;
    if (a.trigger || b.trigger) {
        // Any body will do here, even a kinematic one, so a kinematic body sets off a static
        // trigger although the two would get no contacts as solids.
        if (!ba && !bb) return false;  // a trigger needs a body on one side
    } else {
        const bool dynA = ba && !ba->kinematic;
        const bool dynB = bb && !bb->kinematic;
        if (!dynA && !dynB) return false;  // contacts need a dynamic body on one side
    }
    if (!ignored_.empty()) {
        // Ids are stored smaller first, the same order IgnoreCollision uses, so 7 with 3 and 3
        // with 7 both look up (3, 7).
        const auto key = a.id < b.id ? std::make_pair(a.id, b.id) : std::make_pair(b.id, a.id);
        if (ignored_.count(key)) return false;
    }
    return true;
}

// Accepts the pair as soon as one collider of the first object may touch one of the second; the
// child callback then sorts out the single pairs. Objects without our record are accepted, and a
// body without solid children is refused.
bool World::ObjectsMayTouch(const btCollisionObject* oa, const btCollisionObject* ob) const {
    const ObjectRecord* ra = RecordOf(oa);
    const ObjectRecord* rb = RecordOf(ob);
    if (!ra || !rb) return true;
    auto each = [](const ObjectRecord* r, auto&& f) {
        if (r->collider) return f(*r->collider);
        if (r->body)
            for (auto* c : r->body->children)
                if (f(*c)) return true;
        return false;
    };
    return each(ra, [&](const ColliderNode& ca) { return each(rb, [&](const ColliderNode& cb) { return CollidersMayTouch(ca, cb); }); });
}

// ---------------------------------------------------------------- registration

Rigidbody* World::OwnerOf(const Collider& c) {
    // Starts at the collider's own object, so a Rigidbody there wins over one on a parent.
    // Disabled bodies are passed over, and a template reached before a body is found means no
    // owner.
    for (const Transform* t = &c.transform(); t; t = t->parent()) {
        const SceneObject& o = t->gameObject();
        if (o.isTemplate()) return nullptr;
        for (auto& comp : o.components())
            if (auto* rb = dynamic_cast<Rigidbody*>(comp.get()); rb && rb->isActiveAndEnabled()) return rb;
    }
    return nullptr;
}

// The queued flag keeps a node from entering the list twice, and Release relies on it to know
// whether there is an entry to erase. Flush clears it just before handling the node.
void World::Queue(ColliderNode* n) {
    dirty_ = true;
    if (n->queued) return;
    n->queued = true;
    dirtyColliders_.push_back(n);
}

void World::Queue(BodyNode* b) {
    dirty_ = true;
    if (b->queued) return;
    b->queued = true;
    dirtyBodies_.push_back(b);
}

void World::Queue(JointNode* j) {
    dirty_ = true;
    if (j->queued) return;
    j->queued = true;
    dirtyJoints_.push_back(j);
}

ColliderNode* World::EnsureNode(Collider& c) {
    if (c.node_) return c.node_;
    auto n = std::make_unique<ColliderNode>();
    n->world = this;
    n->collider = &c;
    n->gameObject = &c.gameObject();
    n->transform = &c.transform();
    n->meshCollider = dynamic_cast<const MeshCollider*>(&c);
    n->handle = c.handle();
    n->id = c.instanceId();
    n->seq = nextSeq_++;
    // The size before the push is the slot the node will take. Release keeps index true when it
    // moves nodes about, so a node can be removed without a search.
    n->index = colliders_.size();
    n->layer = c.gameObject().layer();
    n->trigger = c.isTrigger();
    n->material = GetMaterial(c.material());
    n->record.collider = n.get();
    c.node_ = n.get();
    colliders_.push_back(std::move(n));
    // The unique_ptr was moved from on the line above, so the node is reached through the
    // component from here on.
    Queue(c.node_);
    return c.node_;
}

BodyNode* World::EnsureNode(Rigidbody& rb) {
    if (rb.node_) return rb.node_;
    rb.Sanitize();
    auto b = std::make_unique<BodyNode>();
    b->world = this;
    b->rb = &rb;
    b->transform = &rb.transform();
    b->handle = rb.handle();
    b->seq = nextSeq_++;
    b->index = bodies_.size();
    b->record.body = b.get();
    // The link is set before the colliders are visited, so a further call for the same Rigidbody
    // returns this node instead of making a second one.
    rb.node_ = b.get();
    bodies_.push_back(std::move(b));
    Queue(rb.node_);
    // Its colliders may not have joined yet (their OnEnable may come later in the same pass).
    for (Collider* c : rb.gameObject().GetComponentsInChildren<Collider>())
        if (c->isActiveAndEnabled()) Queue(EnsureNode(*c));
    return rb.node_;
}

void World::Register(Collider& c) {
    if (!c.isActiveAndEnabled() || c.gameObject().isTemplate()) return;
    EnsureNode(c);
}

void World::Register(Rigidbody& rb) {
    if (!rb.isActiveAndEnabled() || rb.gameObject().isTemplate()) return;
    BodyNode* b = EnsureNode(rb);
    // Colliders below that belonged to a parent body or were static move to this one.
    for (Collider* c : rb.gameObject().GetComponentsInChildren<Collider>())
        if (c->node_ && c->node_->owner != b) Queue(c->node_);
}

// Unregister leaves the ignored pairs alone, so a collider that is disabled and enabled again
// keeps them. This drops all pairs that name the collider's id.
void World::Forget(const Collider& c) {
    const uint64_t id = c.instanceId();
    for (auto it = ignored_.begin(); it != ignored_.end();) {
        if (it->first == id || it->second == id) it = ignored_.erase(it);
        else ++it;
    }
}

// Removes in constant time by moving the last entry into the gap: taking p from [p, q, r] leaves
// [r, q] with r's staticIndex now 0. The node must be in statics_, as nothing checks it here.
void World::RemoveStatic(ColliderNode& n) {
    ColliderNode* last = statics_.back();
    statics_[n.staticIndex] = last;
    last->staticIndex = n.staticIndex;
    statics_.pop_back();
}

void World::Release(ColliderNode* n) {
    if (n->owner) {
        BodyNode* b = n->owner;
        // The body goes down before the collider's shape is dropped, since its compound may still
        // point at that shape. It is queued to be rebuilt from the colliders it has left.
        TearDownBody(*b);
        EraseValue(b->colliders, n);
        Queue(b);
        n->owner = nullptr;
    }
    RemoveOwnObject(*n);
    if (n->role == Role::Static) RemoveStatic(*n);
    n->role = Role::None;
    if (n->queued) EraseValue(dirtyColliders_, n);
    EraseValue(refilterColliders_, n);
    DropShape(*n);
    if (n->collider) n->collider->node_ = nullptr;
    const size_t i = n->index;
    // The last node moves into the gap and learns its new index, so colliders_ is not in
    // registration order; seq records that. The pop destroys the node, and n must not be used
    // afterwards.
    if (i + 1 != colliders_.size()) {
        std::swap(colliders_[i], colliders_.back());
        colliders_[i]->index = i;
    }
    colliders_.pop_back();
}

void World::Unregister(Collider& c, bool events) {
    ColliderNode* n = c.node_;
    if (!n) return;
    if (events) SendExits(*n);
    else ErasePairsOf(*n);
    // Only the pointer is compared, because n may already have been destroyed while the exits were
    // being sent.
    if (c.node_ != n) return;  // an exit handler already took it out
    Release(n);
}

void World::Unregister(Rigidbody& rb) {
    BodyNode* b = rb.node_;
    if (!b) return;
    TearDownBody(*b);
    for (auto* n : b->colliders) {
        n->owner = nullptr;
        // With no owner and no role, ResolveOwner finds nothing to undo and goes straight on to
        // the new body or to BuildStatic.
        n->role = Role::None;
        Queue(n);  // to a parent body, or static
    }
    b->colliders.clear();
    if (b->queued) EraseValue(dirtyBodies_, b);
    EraseValue(refilterBodies_, b);
    rb.node_ = nullptr;
    const size_t i = b->index;
    if (i + 1 != bodies_.size()) {
        std::swap(bodies_[i], bodies_.back());
        bodies_[i]->index = i;
    }
    bodies_.pop_back();
}

void World::Register(Joint& j) {
    if (!j.isActiveAndEnabled() || j.gameObject().isTemplate() || j.node_) return;
    auto n = std::make_unique<JointNode>();
    n->world = this;
    n->joint = &j;
    n->handle = j.handle();
    n->seq = nextSeq_++;
    n->index = joints_.size();
    j.node_ = n.get();
    joints_.push_back(std::move(n));
    Queue(j.node_);
}

void World::Unregister(Joint& j) {
    JointNode* n = j.node_;
    if (!n) return;
    TearDownJoint(*n);
    if (n->queued) EraseValue(dirtyJoints_, n);
    j.node_ = nullptr;
    const size_t i = n->index;
    if (i + 1 != joints_.size()) {
        std::swap(joints_[i], joints_.back());
        joints_[i]->index = i;
    }
    joints_.pop_back();
}

void World::ColliderChanged(Collider& c) {
    ColliderNode* n = c.node_;
    if (!n) return;
    // Marks the shape itself as out of date; queueing alone only has the owner and placement
    // worked out again.
    n->shapeDirty = true;
    Queue(n);
}

void World::MaterialChanged(Collider& c) {
    // Nothing is queued: ContactAdded reads the node's copy of the material whenever it runs, so
    // no Bullet object has to be rebuilt.
    if (c.node_) c.node_->material = GetMaterial(c.material());
}

void World::BodyChanged(Rigidbody& rb) {
    if (rb.node_) Queue(rb.node_);
}

void World::JointChanged(Joint& j, bool recapture) {
    if (!j.node_) return;
    // The flag is only raised here, so a later change without recapture does not cancel one that
    // is still waiting.
    if (recapture) j.node_->recapture = true;
    Queue(j.node_);
}

void World::ResolveOwner(ColliderNode* n) {
    Collider& c = *n->collider;
    n->layer = c.gameObject().layer();
    n->trigger = c.isTrigger();
    Rigidbody* rb = OwnerOf(c);
    BodyNode* owner = rb ? EnsureNode(*rb) : nullptr;
    // A static collider is taken apart even if it stays static, so BuildStatic starts afresh. One
    // that stays with its body skips this and only has the body queued.
    if (owner != n->owner || n->role == Role::Static) {
        if (n->owner) {
            BodyNode* old = n->owner;
            TearDownBody(*old);
            EraseValue(old->colliders, n);
            Queue(old);
        }
        if (n->role == Role::Static) {
            RemoveOwnObject(*n);
            RemoveStatic(*n);
            n->role = Role::None;
        }
        n->owner = owner;
        if (owner) {
            // Inserts by registration number whatever order the colliders arrive in: 5 joining [3,
            // 7] gives [3, 5, 7]. The order of a body's colliders thus does not depend on how the
            // queue was filled.
            auto pos = std::upper_bound(owner->colliders.begin(), owner->colliders.end(), n,
                                        [](const ColliderNode* x, const ColliderNode* y) { return x->seq < y->seq; });
            owner->colliders.insert(pos, n);
        }
    }
    if (owner) Queue(owner);
    else BuildStatic(*n);
}

void World::Flush() {
    // A Flush called from within the building returns at once; whatever it was meant to build is
    // picked up by the loop already running.
    if (!dirty_ || flushing_) return;
    flushing_ = true;
    // Building can queue more work, such as a body found while resolving a collider, so rounds
    // repeat until one leaves dirty_ false. After 16 rounds the rest stays queued with dirty_
    // still set, for the next Flush.
    for (int round = 0; dirty_ && round < 16; ++round) {
        dirty_ = false;
        std::vector<ColliderNode*> cs;
        // Swapping the list out lets the calls below queue nodes without changing the vector being
        // walked.
        cs.swap(dirtyColliders_);
        for (auto* n : cs) {
            n->queued = false;
            ResolveOwner(n);
        }
        // Taken only after the colliders, so bodies that ResolveOwner has just queued are built in
        // the same round with their new set of colliders.
        std::vector<BodyNode*> bs;
        bs.swap(dirtyBodies_);
        for (auto* b : bs) {
            b->queued = false;
            BuildBody(*b);
        }
        std::vector<BodyNode*> rbs;
        rbs.swap(refilterBodies_);
        for (auto* b : rbs) {
            if (!b->built()) continue;
            // Leaving and re-entering the world makes Bullet ask the pair filter again. Followers
            // have collision objects of their own and need the same treatment.
            RemoveFromWorld(*b);
            AddToWorld(*b);
            for (auto* f : b->followers) {
                RemoveFromWorld(*f);
                AddToWorld(*f);
            }
        }
        std::vector<ColliderNode*> rcs;
        rcs.swap(refilterColliders_);
        for (auto* n : rcs) {
            if (!n->inWorld) continue;
            RemoveFromWorld(*n);
            AddToWorld(*n);
        }
        // Joints wait for their bodies; try the waiting ones whenever bodies were built.
        if (!bs.empty())
            for (auto& j : joints_)
                if (!j->constraint) Queue(j.get());
        // Waiting joints queued just above are tried in this round. Queueing them also sets
        // dirty_, but a following round that builds no bodies does not queue them again, so a
        // joint that cannot be built does not keep the loop going.
        std::vector<JointNode*> js;
        js.swap(dirtyJoints_);
        for (auto* j : js) {
            j->queued = false;
            BuildJoint(*j);
        }
    }
    flushing_ = false;
}

void World::Refilter(BodyNode& b) {
    dirty_ = true;
    if (std::find(refilterBodies_.begin(), refilterBodies_.end(), &b) == refilterBodies_.end())
        refilterBodies_.push_back(&b);
}

// ---------------------------------------------------------------- settings

void World::SetGravity(const Vec3& g) {
    if (!Finite(g)) {
        Log::Error("physics: non-finite gravity refused");
        return;
    }
    gravity_ = g;
    dynamics_->setGravity(ToBt(g));
    // Setting the world's gravity in Bullet also hands it to bodies, so each built body has its
    // own gravity setting applied again afterwards.
    for (auto& b : bodies_)
        if (b->built()) ApplyGravityFlag(*b);
}

void World::IgnoreLayerCollision(int a, int b, bool ignore) {
    if (a < 0 || a > 31 || b < 0 || b > 31) {
        Log::Error("physics: layer collision ", a, "/", b, " refused: layers are 0..31");
        return;
    }
    // Both rows are written together, so comparing row a alone shows whether anything changed.
    // Ignoring 3 and 5 clears bit 5 in row 3 and bit 3 in row 5.
    const uint32_t before = layerMatrix_[a];
    if (ignore) {
        layerMatrix_[a] &= ~(1u << b);
        layerMatrix_[b] &= ~(1u << a);
    } else {
        layerMatrix_[a] |= 1u << b;
        layerMatrix_[b] |= 1u << a;
    }
    if (layerMatrix_[a] == before) return;
    for (auto& body : bodies_) Refilter(*body);
    for (auto* n : statics_) refilterColliders_.push_back(n);
    dirty_ = true;
}

bool World::GetIgnoreLayerCollision(int a, int b) const {
    if (a < 0 || a > 31 || b < 0 || b > 31) return false;
    return !((layerMatrix_[a] >> b) & 1u);
}

void World::IgnoreCollision(Collider& a, Collider& b, bool ignore) {
    const uint64_t x = a.instanceId(), y = b.instanceId();
    const auto key = x < y ? std::make_pair(x, y) : std::make_pair(y, x);
    // True only if the set really changed, so repeating a call does not re-insert objects. The
    // pair is stored by id and holds even if neither collider is registered yet.
    const bool changed = ignore ? ignored_.insert(key).second : ignored_.erase(key) > 0;
    if (!changed) return;
    for (Collider* c : {&a, &b}) {
        ColliderNode* n = c->node_;
        if (!n) continue;
        // A collider with a body cannot be re-inserted alone, so its whole body is; one without a
        // body goes in by itself, at most once thanks to the search.
        if (n->owner) Refilter(*n->owner);
        else if (std::find(refilterColliders_.begin(), refilterColliders_.end(), n) == refilterColliders_.end())
            refilterColliders_.push_back(n);
        dirty_ = true;
    }
}

bool World::GetIgnoreCollision(const Collider& a, const Collider& b) const {
    const uint64_t x = a.instanceId(), y = b.instanceId();
    return ignored_.count(x < y ? std::make_pair(x, y) : std::make_pair(y, x)) > 0;
}

// Nodes hold copies of their material, so those using this name are given the new values here.
// Colliders registered later pick them up from the map.
void World::SetMaterial(const PhysicMaterial& m) {
    materials_[m.name] = m;
    for (auto& n : colliders_)
        if (n->collider && n->collider->material() == m.name) n->material = m;
}

// An unknown name gives the default material rather than an error. The result refers to the
// World's own entry, and a later SetMaterial with that name changes what it shows.
const PhysicMaterial& World::GetMaterial(const std::string& name) const {
    auto it = materials_.find(name);
    return it == materials_.end() ? defaultMaterial_ : it->second;
}

} // namespace engine::physics_internal
