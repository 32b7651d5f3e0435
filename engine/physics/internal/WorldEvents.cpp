// Trigger and contact events: touching collider pairs are read from Bullet's
// manifolds after each step and compared with the previous step's.
#include <algorithm>

#include "engine/core/SceneObject.h"
#include <typeinfo>

#include "engine/physics/BoxCollider.h"
#include "engine/physics/CapsuleCollider.h"
#include "engine/physics/Collider.h"
#include "engine/physics/MeshCollider.h"
#include "engine/physics/Rigidbody.h"
#include "engine/physics/SphereCollider.h"
#include "engine/physics/internal/BulletMath.h"
#include "engine/physics/internal/World.h"
#include "engine/scene/Scene.h"

namespace engine::physics_internal {
namespace {

// Solid surfaces closer than this count as touching (keeps resting contacts steady).
constexpr float kContactOffset = 0.01f;

// The engine's own components, which have no event hooks: skipped quickly.
bool Silent(const Component& c) {
    // typeid gives the exact dynamic type, so a class derived from one of these six is not silent
    // and still gets its hooks.
    const std::type_info& t = typeid(c);
    return t == typeid(Transform) || t == typeid(Rigidbody) || t == typeid(BoxCollider) ||
           t == typeid(SphereCollider) || t == typeid(CapsuleCollider) || t == typeid(MeshCollider);
}

} // namespace

// Hooks go to the components of the collider's object and of its body's object,
// only while they are active and enabled and their scene is loaded.
template <class F> void World::ForTargets(Collider& c, F&& call) {
    SceneObject* objects[2] = {&c.gameObject(), nullptr};
    Rigidbody* rb = BodyOf(c);
    // The second slot is filled only when the body sits on another object; otherwise the
    // components of the shared object would be called twice.
    if (rb && &rb->gameObject() != objects[0]) objects[1] = &rb->gameObject();
    for (SceneObject* obj : objects) {
        if (!obj) continue;
        if (obj->scene() && !obj->scene()->isLoaded()) continue;
        const HandlePtr alive = obj->handle();
        for (size_t i = 0; i < obj->components().size(); ++i) {
            if (!alive->object) return;
            Component* comp = obj->components()[i].get();
            if (!Silent(*comp) && comp->isActiveAndEnabled()) call(*comp);
        }
    }
}

Rigidbody* World::BodyOf(const Collider& c) {
    // A collider with a node takes the body from the node's owner, and null means it has none.
    // Without a node the body is looked up through OwnerOf.
    if (c.node_) return c.node_->owner ? c.node_->owner->rb : nullptr;
    return OwnerOf(c);
}

// Velocity of the world point p on the collider's body as it was before the step. Colliders with
// no body, or with one not built yet, count as standing still.
btVector3 World::PreStepVelocityAt(const Collider& c, const btVector3& p) const {
    const Rigidbody* rb = BodyOf(c);
    const BodyNode* b = rb ? rb->node_ : nullptr;
    if (!b || !b->built()) return {0, 0, 0};
    if (b->kinematic) return b->body->getVelocityInLocalPoint(p - b->body->getCenterOfMassPosition());
    // Linear velocity plus spin cross offset: linear (1,0,0), angular (0,0,2) and an offset of
    // (0,1,0) give (1,0,0) + (-2,0,0) = (-1,0,0).
    return ToBt(b->preLinear) + ToBt(b->preAngular).cross(p - ToBt(b->preCom));
}

// Fills touches_ from the manifolds, then walks it beside pairs_ to fill events_. Events hold
// index ranges into touches_, so DispatchEvents must run before touches_ is filled again.
void World::CollectEvents() {
    touches_.clear();
    const int manifolds = dispatcher_->getNumManifolds();
    for (int m = 0; m < manifolds; ++m) {
        const btPersistentManifold* pm = dispatcher_->getManifoldByIndexInternal(m);
        const int count = pm->getNumContacts();
        // Bullet keeps a manifold while two bounding boxes overlap, so one without contact points
        // is normal.
        if (!count) continue;
        const btCollisionObject* o0 = pm->getBody0();
        const btCollisionObject* o1 = pm->getBody1();
        if (!RecordOf(o0) || !RecordOf(o1)) continue;
        for (int k = 0; k < count; ++k) {
            const btManifoldPoint& p = pm->getContactPoint(k);
            ColliderNode* c0 = ColliderAt(o0, p.m_index0);
            ColliderNode* c1 = ColliderAt(o1, p.m_index1);
            if (!c0 || !c1 || c0 == c1) continue;
            const bool trigger = c0->trigger || c1->trigger;
            // Distance is negative when the shapes overlap. With a gap of 0.005 two solids touch,
            // but a trigger pair does not.
            if (p.getDistance() > (trigger ? 0.f : kContactOffset)) continue;
            if (!CollidersMayTouch(*c0, *c1)) continue;
            // The lower id becomes a, so a pair has one key whichever way round Bullet reports it:
            // ids 7 and 3 are swapped and give the key {3, 7}.
            const bool swap = c1->id < c0->id;
            Touch t;
            t.a = swap ? c1 : c0;
            t.b = swap ? c0 : c1;
            t.key = {t.a->id, t.b->id};
            t.trigger = trigger;
            const btVector3 n = swap ? -p.m_normalWorldOnB : p.m_normalWorldOnB;  // towards a
            t.contact.point = ToVec((p.getPositionWorldOnA() + p.getPositionWorldOnB()) * 0.5f);
            t.contact.normal = ToVec(n);
            t.contact.separation = p.getDistance();
            t.impulse = p.getAppliedImpulse();
            touches_.push_back(t);
        }
    }
    // Brings all points of a pair together, in the key order the walk over pairs_ relies on. Being
    // stable, it keeps the reported order within a pair, and FillCollision takes the first point
    // for the relative velocity.
    std::stable_sort(touches_.begin(), touches_.end(), [](const Touch& x, const Touch& y) { return x.key < y.key; });

    // Compare with the pairs of the last step.
    events_.clear();
    // Both lists are walked in key order. With kept pairs {1,2} and {3,4}, both notified, and
    // touches {1,2}, {1,2}, {5,6}, the result is a Stay with two points, an Exit for {3,4} and an
    // Enter for {5,6}.
    auto it = pairs_.begin();
    size_t i = 0;
    const size_t n = touches_.size();
    auto addEvent = [&](Phase phase, ColliderNode* a, ColliderNode* b, bool trigger, size_t first, size_t cnt,
                        const PairKey& key) {
        events_.push_back({phase, key, a, b, trigger, a->handle, b->handle, first, cnt});
    };
    while (i < n || it != pairs_.end()) {
        if (i < n && (it == pairs_.end() || touches_[i].key < it->first)) {
            size_t j = i + 1;
            while (j < n && touches_[j].key == touches_[i].key) ++j;
            const Touch& t = touches_[i];
            // The new key sorts before it, so the walk does not meet the pair again. It starts as
            // not notified; DispatchEvents sets that when it handles the Enter.
            pairs_.emplace_hint(it, t.key, PairState{t.a, t.b, t.trigger, false});
            // pairCount must follow each insertion into and removal from pairs_, because
            // ErasePairsOf and SendExits return at once when it is zero.
            t.a->pairCount++;
            t.b->pairCount++;
            addEvent(Phase::Enter, t.a, t.b, t.trigger, i, j - i, t.key);
            i = j;
        } else if (i >= n || it->first < touches_[i].key) {
            PairState& s = it->second;
            // A pair whose Enter was not dispatched ends silently, so no hook sees an Exit without
            // an Enter.
            if (s.notified) addEvent(Phase::Exit, s.a, s.b, s.trigger, 0, 0, it->first);
            s.a->pairCount--;
            s.b->pairCount--;
            it = pairs_.erase(it);
        } else {
            size_t j = i + 1;
            while (j < n && touches_[j].key == touches_[i].key) ++j;
            PairState& s = it->second;
            if (s.trigger != touches_[i].trigger) {
                // The pair changed kind (a collider became a trigger): end one, start the other.
                if (s.notified) addEvent(Phase::Exit, s.a, s.b, s.trigger, 0, 0, it->first);
                s.trigger = touches_[i].trigger;
                s.notified = false;
                addEvent(Phase::Enter, s.a, s.b, s.trigger, i, j - i, it->first);
            } else {
                // A kept pair whose Enter was not dispatched gets an Enter again instead of a
                // Stay.
                addEvent(s.notified ? Phase::Stay : Phase::Enter, s.a, s.b, s.trigger, i, j - i, it->first);
            }
            ++it;
            i = j;
        }
    }
}

void World::DispatchEvents() {
    // The loop runs on its own list, so changes to events_ made while handlers run cannot disturb
    // it.
    const std::vector<Event> events = std::move(events_);
    events_.clear();
    for (const Event& e : events) {
        if (!e.ha->object || !e.hb->object) continue;
        Collider& ca = *static_cast<Collider*>(e.ha->object);
        Collider& cb = *static_cast<Collider*>(e.hb->object);
        // An Exit may concern a collider that has already left the world. Enter and Stay need both
        // nodes and a pair still in pairs_, since an earlier handler may have ended it.
        if (e.phase != Phase::Exit) {
            if (!ca.node_ || !cb.node_) continue;  // one left the world during an earlier handler
            auto it = pairs_.find(e.key);
            if (it == pairs_.end()) continue;
            // Set before the hooks run, so a handler that ends the pair during its own Enter still
            // brings about the Exit in SendExits.
            if (e.phase == Phase::Enter) it->second.notified = true;
        }
        const Touch* touches = touches_.data() + e.first;
        if (e.trigger) DeliverTrigger(e.phase, ca, cb);
        else DeliverContact(e.phase, ca, cb, touches, e.count, true);
        // The first side's handlers may have destroyed either collider, so both are checked again
        // before the other side is told.
        if (!e.ha->object || !e.hb->object) continue;
        if (e.trigger) DeliverTrigger(e.phase, cb, ca);
        else DeliverContact(e.phase, cb, ca, touches, e.count, false);
    }
}

void World::DeliverTrigger(Phase phase, Collider& self, Collider& o) {
    ForTargets(self, [&](Component& c) {
        switch (phase) {
        case Phase::Enter: c.OnTriggerEnter(o); break;
        case Phase::Stay: c.OnTriggerStay(o); break;
        case Phase::Exit: c.OnTriggerExit(o); break;
        }
    });
}

void World::FillCollision(Collision& c, Collider& self, Collider& other, const Touch* touches, size_t count,
                          bool selfIsA) {
    c.collider = &other;
    c.rigidbody = BodyOf(other);
    c.gameObject = &other.gameObject();
    c.transform = c.rigidbody ? &c.rigidbody->transform() : &other.transform();
    c.contacts.clear();
    c.impulse = Vec3(0);
    c.relativeVelocity = Vec3(0);
    for (size_t k = 0; k < count; ++k) {
        ContactPoint cp = touches[k].contact;
        // Stored normals point towards a; for b they are turned so that they point towards self on
        // either side.
        if (!selfIsA) cp.normal = -cp.normal;
        cp.thisCollider = &self;
        cp.otherCollider = &other;
        // Two points with normal (0,1,0) and impulses 3 and 2 sum to (0,5,0) for a and (0,-5,0)
        // for b.
        c.impulse += cp.normal * touches[k].impulse;
        c.contacts.push_back(cp);
    }
    // An Exit has no points, so its contacts stay empty and its impulse and relative velocity
    // zero.
    if (count) {
        const btVector3 p = ToBt(touches[0].contact.point);
        // Velocities from before the step are used because the solver has already changed the
        // current ones. Self falling at (0,-4,0) onto a static collider gives (0,4,0).
        c.relativeVelocity = ToVec(PreStepVelocityAt(other, p) - PreStepVelocityAt(self, p));
    }
}

void World::DeliverContact(Phase phase, Collider& self, Collider& other, const Touch* touches, size_t count,
                           bool selfIsA) {
    // Handlers may cause further events (an exit when they disable a collider), each
    // with a Collision of its own, made only when someone listens.
    Collision local;
    bool filled = false;
    ForTargets(self, [&](Component& c) {
        if (!filled) {
            FillCollision(local, self, other, touches, count, selfIsA);
            filled = true;
        }
        switch (phase) {
        case Phase::Enter: c.OnCollisionEnter(local); break;
        case Phase::Stay: c.OnCollisionStay(local); break;
        case Phase::Exit: c.OnCollisionExit(local); break;
        }
    });
}

// Forgets the node's pairs without telling anyone; SendExits is the variant that calls the hooks.
void World::ErasePairsOf(ColliderNode& n) {
    if (!n.pairCount) return;
    for (auto it = pairs_.begin(); it != pairs_.end();) {
        if (it->second.a == &n || it->second.b == &n) {
            it->second.a->pairCount--;
            it->second.b->pairCount--;
            it = pairs_.erase(it);
        } else {
            ++it;
        }
    }
}

void World::SendExits(ColliderNode& n) {
    if (!n.pairCount) return;
    struct Gone {
        HandlePtr ha, hb;
        bool trigger, notified;
    };
    // All pairs are taken out of pairs_ before the first hook runs, because a handler may change
    // pairs_ and invalidate the iterator. After that only the copied handles are used, not the
    // nodes.
    std::vector<Gone> gone;
    for (auto it = pairs_.begin(); it != pairs_.end();) {
        PairState& s = it->second;
        if (s.a == &n || s.b == &n) {
            gone.push_back({s.a->handle, s.b->handle, s.trigger, s.notified});
            s.a->pairCount--;
            s.b->pairCount--;
            it = pairs_.erase(it);
        } else {
            ++it;
        }
    }
    for (const Gone& g : gone) {
        if (!g.notified) continue;
        for (int side = 0; side < 2; ++side) {
            if (!g.ha->object || !g.hb->object) break;
            Collider& self = *static_cast<Collider*>((side == 0 ? g.ha : g.hb)->object);
            Collider& other = *static_cast<Collider*>((side == 0 ? g.hb : g.ha)->object);
            if (g.trigger) DeliverTrigger(Phase::Exit, self, other);
            else DeliverContact(Phase::Exit, self, other, nullptr, 0, side == 0);
        }
    }
}

} // namespace engine::physics_internal
