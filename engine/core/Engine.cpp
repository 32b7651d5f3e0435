#include "engine/core/Engine.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <numeric>
#include <unistd.h>
#include <unordered_map>
#include <unordered_set>

#include "engine/core/Component.h"
#include "engine/core/ComponentRegistry.h"
#include "engine/core/DeviceProfile.h"
#include "engine/core/Log.h"
#include "engine/core/SceneObject.h"
#include "engine/core/TimedCall.h"
#include "engine/math/Random.h"
#include "engine/prefs/PrefsStore.h"
#include "engine/scene/ResourceStore.h"
#include "engine/scene/Scene.h"
#include "engine/scene/Scenes.h"

#ifndef GAME_DEFAULT_CONTENT_DIR
#define GAME_DEFAULT_CONTENT_DIR "data"
#endif

namespace engine {
namespace {

Engine* g_current = nullptr;

bool OrderLess(const Component* a, const Component* b) {
    if (a->executionOrder() != b->executionOrder()) return a->executionOrder() < b->executionOrder();
    return a->instanceId() < b->instanceId();
}

template <class E> bool EntryLess(const E& a, const E& b) {
    if (a.order != b.order) return a.order < b.order;
    return a.id < b.id;
}

void CollectComponents(SceneObject& root, bool onlyActive, std::vector<Component*>& out) {
    if (onlyActive && !root.activeSelf()) return;
    for (auto& c : root.components())
        if (!c->isDestroying()) out.push_back(c.get());
    for (auto* child : root.transform().children()) CollectComponents(child->gameObject(), onlyActive, out);
}

} // namespace

double RoutineScaledNow() { return Engine::Current().time().time; }
double RoutineRealNow() { return Engine::Current().time().unscaledTime; }
long RoutineFrameNow() { return Engine::Current().time().frameCount; }

bool Engine::TimerCompare::operator()(const std::shared_ptr<TimedCall>& a, const std::shared_ptr<TimedCall>& b) const {
    // std heap functions keep the largest on top: "a after b" puts the earliest first.
    if (a->due != b->due) return a->due > b->due;
    return a->seq > b->seq;
}

Engine& Engine::Current() {
    if (!g_current) {
        Log::Error("no engine is running");
        std::abort();
    }
    return *g_current;
}

bool Engine::HasCurrent() { return g_current != nullptr; }

Engine::Engine(EngineOptions options) : options_(std::move(options)) {
    previous_ = g_current;
    g_current = this;
    Time::current_ = &time_;
    fixedUpdates_.skips = &Component::skipsFixedUpdate_;
    updates_.skips = &Component::skipsUpdate_;
    lateUpdates_.skips = &Component::skipsLateUpdate_;
    fixedUpdates_.hook = &HookCalls::fixedUpdate;
    updates_.hook = &HookCalls::update;
    lateUpdates_.hook = &HookCalls::lateUpdate;
    if (options_.dataDir.empty()) {
        static int counter = 0;
        options_.dataDir = std::filesystem::temp_directory_path() /
                           ("game-" + std::to_string(::getpid()) + "-" + std::to_string(++counter));
    }
    if (options_.contentDir.empty()) options_.contentDir = GAME_DEFAULT_CONTENT_DIR;
    std::error_code ec;
    std::filesystem::create_directories(options_.dataDir, ec);
    if (ec) Log::Error("cannot create the data folder ", options_.dataDir.string(), ": ", ec.message());
    if (options_.logToFile) Log::SetFile((options_.dataDir / "game.log").string());
    if (options_.realClock) clockStart_ = options_.realClock();
    device_ = std::make_unique<DeviceProfile>();
    prefs_ = std::make_unique<PrefsStore>(options_.dataDir / "prefs.json");
    random_ = std::make_unique<Random>();
    scenes_ = std::make_unique<Scenes>(*this);
    resources_ = std::make_unique<ResourceStore>(*this);
}

Engine::~Engine() {
    Quit();
    // Scenes go first: their components may still talk to the systems. They are unloaded
    // while the engine is whole, as teardown hooks may still use the scenes (make an object...).
    scenes_->UnloadAll();
    scenes_.reset();
    resources_.reset();
    routines_.clear();
    timers_.clear();
    systemOrder_.clear();
    systems_.clear();
    prefs_.reset();
    if (options_.logToFile) Log::SetFile("");
    g_current = previous_;
    Time::current_ = previous_ ? &previous_->time_ : nullptr;
}

PrefsStore& Engine::prefs() { return *prefs_; }
Random& Engine::random() { return *random_; }
DeviceProfile& Engine::device() { return *device_; }
const DeviceProfile& Engine::device() const { return *device_; }
Scenes& Engine::scenes() { return *scenes_; }
ResourceStore& Engine::resources() { return *resources_; }

size_t Engine::behaviourCount() const { return live_.size() + pendingStart_.size(); }

SceneObject* Engine::CreateObject(const std::string& name, Scene* scene) {
    if (!scene) scene = &scenes_->activeScene();
    return scene->Add(std::make_unique<SceneObject>(name));
}

SceneObject* CreateObject(const std::string& name) { return Engine::Current().CreateObject(name); }
void Destroy(Object* object, float delay) {
    if (Engine::HasCurrent()) Engine::Current().Destroy(object, delay);
}

// ---------------------------------------------------------------- frame

void Engine::Step(int frames) {
    for (int i = 0; i < frames; ++i) RunFrame();
}

void Engine::RunFor(float seconds) {
    const double end = time_.realtimeSinceStartup + seconds - 1e-9;
    while (time_.realtimeSinceStartup < end && !quitRequested_) RunFrame();
}

template <class F> void Engine::RunIfLive(const LiveEntry& e, bool Component::*skips, F& f) {
    // The handle needs reading only once some object has been freed since the list was last
    // rid of dead entries (a hook may free one mid-pass); the component's flags and its
    // object's are read for every entry, since a hook may disable, deactivate or destroy any
    // other component.
    if (Object::freedCount() != freedAtCompaction_ && !e.handle->object) return;
    const Component& c = *e.component;
    if ((skips && c.*skips) || !c.isActiveAndEnabledInline()) return;
    f(e.component);
}

template <class F> void Engine::ForEachLive(bool Component::*skips, F&& f, size_t from) {
    const size_t n = live_.size();
    for (size_t i = from; i < n; ++i) RunIfLive(live_[i], skips, f);
}

// The rest of a pass after a change mid-pass: rare, so kept out of line and out of the
// hot pass's cache lines.
template <class F>
[[gnu::noinline, gnu::cold]] void Engine::ForEachInPassOrder(bool Component::*skips, F&& f, size_t from) {
    for (size_t k = from; k < passOrder_.size(); ++k) RunIfLive(live_[passOrder_[k]], skips, f);
}

void Engine::BuildPassOrder() {
    passOrder_.resize(live_.size());
    std::iota(passOrder_.begin(), passOrder_.end(), uint32_t(0));
    const bool freed = Object::freedCount() != freedAtCompaction_;
    std::unordered_map<const Transform*, uint32_t> treeRank;
    std::vector<std::pair<uint32_t, uint32_t>> byGroup;  // (tree's group, index in live_)
    for (const TreeBand& band : ComponentRegistry::Instance().treeBands()) {
        // live_ is sorted by order, so a band's components are one run of it.
        const auto from = std::partition_point(live_.begin(), live_.end(),
                                               [&](const LiveEntry& e) { return e.order < band.first; });
        const auto to = std::partition_point(from, live_.end(),
                                             [&](const LiveEntry& e) { return e.order <= band.last; });
        if (to - from < 2) continue;
        treeRank.clear();
        byGroup.clear();
        for (auto it = from; it != to; ++it) {
            // A freed component is dropped by every pass: it is not read for its tree.
            const Transform* root = freed && !it->handle->object ? nullptr : it->component->transform().root();
            const auto rank = treeRank.emplace(root, uint32_t(treeRank.size())).first->second;
            byGroup.emplace_back(rank / uint32_t(band.trees), uint32_t(it - live_.begin()));
        }
        // Within a group, live_'s order: order by order.
        std::sort(byGroup.begin(), byGroup.end());
        const auto start = size_t(from - live_.begin());
        for (size_t k = 0; k < byGroup.size(); ++k) passOrder_[start + k] = byGroup[k].second;
    }
}

void Engine::BuildHookLists() {
    BuildPassOrder();
    HookList* lists[] = {&fixedUpdates_, &updates_, &lateUpdates_};
    for (auto* l : lists) {
        l->calls.clear();
        l->at.clear();
    }
    const bool freed = Object::freedCount() != freedAtCompaction_;
    for (size_t k = 0; k < passOrder_.size(); ++k) {
        const auto& e = live_[passOrder_[k]];
        if (freed && !e.handle->object) continue;
        Component* c = e.component;
        if (!c->isActiveAndEnabledInline()) continue;
        for (auto* l : lists) {
            if (c->*(l->skips)) continue;
            l->calls.push_back({c, e.hooks->*(l->hook)});
            l->at.push_back(uint32_t(k));
        }
    }
    hookListsAt_ = Object::hookStateVersion();
}

template <class F> void Engine::RunHook(HookList& list, F&& f) {
    // Almost every frame nothing that can stop a hook has changed since the lists were built
    // (each change bumps the version): the pass is then one call per component that has the
    // hook, through the function its list entry keeps, without a look at the entries,
    // handles or flags of the others. After a change mid-pass the rest is checked one by one
    // (virtual calls through `f`), from just after the component that ran last (a later one
    // it enabled runs in this pass too).
    if (hookListsAt_ != Object::hookStateVersion()) [[unlikely]] BuildHookLists();
    const uint64_t state = hookListsAt_;
    const size_t n = list.calls.size();
    for (size_t i = 0; i < n; ++i) {
        list.calls[i].run(*list.calls[i].component);
        if (Object::hookStateVersion() != state) [[unlikely]] {
            ForEachInPassOrder(list.skips, f, size_t(list.at[i]) + 1);
            return;
        }
    }
}

void Engine::RunFrame() {
    // Clock.
    double real = options_.realClock ? options_.realClock() - clockStart_
                                     : time_.realtimeSinceStartup + options_.frameTime;
    float unscaled = float(std::max(0.0, real - time_.realtimeSinceStartup));
    time_.realtimeSinceStartup = real;
    time_.frameCount++;
    time_.unscaledDeltaTime = unscaled;
    time_.unscaledTime += unscaled;
    const float dt = std::min(unscaled, time_.maximumDeltaTime) * time_.timeScale;
    const double frameStart = time_.frameTime;
    const double frameEnd = frameStart + dt;
    // The whole frame reads one time (physics steps read their own step's time).
    time_.frameTime = frameEnd;
    time_.time = frameEnd;
    time_.deltaTime = dt;

    // Input and other systems' frame start. Systems are walked by index here and below:
    // a hook may create another system (a click handler that makes a camera, say).
    for (size_t i = 0; i < systemOrder_.size(); ++i) systemOrder_[i]->BeginFrame();
    // Pending scene loads finish.
    scenes_->ProcessPending();
    // Start of new components.
    RunStarts();

    // Physics steps owed by the scaled time.
    const double fixedDt = time_.fixedDeltaTime;
    while (time_.fixedTime + fixedDt <= frameEnd + 1e-7) {
        time_.fixedTime += fixedDt;
        time_.time = time_.fixedTime;
        time_.deltaTime = float(fixedDt);
        time_.inFixedStep = true;
        RunHook(fixedUpdates_, [](Component* c) { c->FixedUpdate(); });
        for (size_t i = 0; i < systemOrder_.size(); ++i) systemOrder_[i]->PhysicsStep(float(fixedDt));
        time_.inFixedStep = false;
    }

    time_.frameTime = frameEnd;
    time_.time = frameEnd;
    time_.deltaTime = dt;
    RunHook(updates_, [](Component* c) { c->Update(); });
    // Checked here, not inside: a frame with no timed calls or routines reads no line of them.
    if (!timers_.empty()) RunTimers();
    if (!routines_.empty()) RunRoutines();
    RunHook(lateUpdates_, [](Component* c) { c->LateUpdate(); });
    for (size_t i = 0; i < systemOrder_.size(); ++i) systemOrder_[i]->RenderCameras();
    EndOfFrame();
    for (size_t i = 0; i < systemOrder_.size(); ++i) systemOrder_[i]->EndFrame();
}

Engine::LiveEntry Engine::EntryFor(Component& c) {
    const ComponentType* type = ComponentRegistry::Instance().Find(std::type_index(typeid(c)));
    return {.component = &c,
            .handle = c.handle(),
            .order = c.executionOrder(),
            .id = c.instanceId(),
            .hooks = type ? &type->hooks : &kVirtualHookCalls};
}

void Engine::RunStarts() {
    if (pendingStart_.empty()) return;
    // Pick out what may start now. The rest (inactive, disabled, not yet awake) waits in
    // place: a scene with many inactive objects pays one check each per frame, no sort.
    auto mayStart = [](const Component& c) {
        return c.isActiveAndEnabledInline() && c.gameObject().hooksLive() && c.awoken_;
    };
    std::vector<LiveEntry> ready;
    size_t kept = 0;
    for (auto& e : pendingStart_) {
        if (!e.handle->object) continue;  // gone (a scene unloaded by this frame's load phase)
        if (mayStart(*e.component)) ready.push_back(std::move(e));
        else pendingStart_[kept++] = std::move(e);
    }
    pendingStart_.resize(kept);
    if (ready.empty()) return;
    // Ordered by the key kept in each entry: a Start may free others of the list.
    std::stable_sort(ready.begin(), ready.end(), EntryLess<LiveEntry>);
    std::vector<LiveEntry> started;
    started.reserve(ready.size());
    for (auto& e : ready) {
        if (!e.handle->object) continue;
        Component* c = e.component;
        if (!mayStart(*c)) {  // an earlier Start deactivated or disabled it
            pendingStart_.push_back(std::move(e));
            continue;
        }
        c->started_ = true;
        c->Start();
        started.push_back(std::move(e));  // dropped at the next compaction if Start destroyed it
    }
    // One merge of the sorted newcomers: a scene of many components starts in n log n.
    // Components added during Start are in pendingStart_ and wait for the next frame.
    const auto mid = live_.size();
    live_.insert(live_.end(), std::make_move_iterator(started.begin()), std::make_move_iterator(started.end()));
    std::inplace_merge(live_.begin(), live_.begin() + std::ptrdiff_t(mid), live_.end(), EntryLess<LiveEntry>);
    hookListsAt_ = 0;
}

void Engine::RunTimers() {
    const double now = time_.time;
    const long frame = time_.frameCount;
    std::vector<std::shared_ptr<TimedCall>> later;
    TimerCompare cmp;
    while (!timers_.empty()) {
        auto top = timers_.front();
        if (top->due > now + 1e-7) break;
        std::pop_heap(timers_.begin(), timers_.end(), cmp);
        timers_.pop_back();
        // A component whose destruction was asked runs nothing more, even if it lives to the frame's end.
        if (top->cancelled || !top->ownerHandle->object || top->owner->isDestroying()) continue;
        if (top->createdFrame == frame) {
            later.push_back(top);
            continue;
        }
        if (top->lastFrame != frame) {
            top->lastFrame = frame;
            top->firedThisFrame = 0;
        }
        if (top->rate > 0 && top->firedThisFrame >= 10) {
            // At most ten firings a frame: what is still owed is skipped (counted, not
            // stepped through: a rate far below the frame would take ages, or never end).
            top->due += (std::floor((now + 1e-7 - top->due) / top->rate) + 1) * top->rate;
            if (top->due <= now + 1e-7) top->due = now + 1e-7 + top->rate;
            later.push_back(top);
            continue;
        }
        top->firedThisFrame++;
        if (top->rate > 0) {
            top->due += top->rate;
            timers_.push_back(top);
            std::push_heap(timers_.begin(), timers_.end(), cmp);
        } else {
            top->cancelled = true;  // done: no longer "invoking"
        }
        auto fn = top->fn;  // the call may cancel and drop its own entry
        fn();
    }
    for (auto& t : later) {
        timers_.push_back(t);
        std::push_heap(timers_.begin(), timers_.end(), cmp);
    }
}

void Engine::AddTimedCall(Component& owner, std::shared_ptr<TimedCall> call) {
    call->seq = nextSeq_++;
    timers_.push_back(std::move(call));
    std::push_heap(timers_.begin(), timers_.end(), TimerCompare{});
}

std::shared_ptr<RoutineState> Engine::AddRoutine(Component& owner, std::shared_ptr<RoutineState> routine) {
    routines_.push_back({owner.handle(), routine});
    return routine;
}

void Engine::StopRoutinesOf(const Component& owner) {
    for (auto& r : routines_)
        if (r.owner == owner.handle()) r.state->stopped = true;
}

void Engine::RunRoutines() {
    const size_t n = routines_.size();
    for (size_t i = 0; i < n; ++i) {
        auto state = routines_[i].state;  // keep alive while it runs
        if (state->stopped || !routines_[i].owner->object) continue;
        if (routines_[i].owner->object->isDestroying()) continue;
        if (state->routine.Step()) state->stopped = true;
    }
    std::erase_if(routines_, [](const RoutineEntry& r) { return r.state->stopped || !r.owner->object; });
}

// ---------------------------------------------------------------- lifecycle

void Engine::OnComponentAttached(Component& c, bool runHooks) {
    c.seq_ = nextSeq_++;
    if (c.isTransform_) return;
    pendingStart_.push_back(EntryFor(c));
    if (!runHooks || !c.gameObject().activeInHierarchy()) return;
    const auto handle = c.handle();
    c.awoken_ = true;
    c.Awake();
    if (!handle->object) return;  // Awake destroyed it (or its object) at once
    if (c.enabled_ && !c.isDestroying() && c.gameObject().activeInHierarchy() && !c.enabledCalled_) {
        c.enabledCalled_ = true;
        c.OnEnable();
    }
}

void Engine::AwakeAll(std::vector<Component*> components) {
    std::stable_sort(components.begin(), components.end(), OrderLess);
    std::vector<HandlePtr> handles;
    handles.reserve(components.size());
    for (auto* c : components) handles.push_back(c->handle());
    for (size_t i = 0; i < components.size(); ++i) {
        if (!handles[i]->object) continue;
        Component* c = components[i];
        if (c->isTransform_ || c->isDestroying() || !c->gameObject().activeInHierarchy()) continue;
        if (!c->awoken_) {
            c->awoken_ = true;
            c->Awake();
        }
        if (handles[i]->object && c->enabled_ && !c->enabledCalled_ && c->gameObject().activeInHierarchy()) {
            c->enabledCalled_ = true;
            c->OnEnable();
        }
    }
}

void Engine::OnObjectActivated(SceneObject& root) {
    std::vector<Component*> comps;
    CollectComponents(root, true, comps);
    AwakeAll(std::move(comps));
}

void Engine::OnObjectDeactivated(SceneObject& root) {
    std::vector<Component*> comps;
    CollectComponents(root, false, comps);
    std::vector<HandlePtr> handles;
    handles.reserve(comps.size());
    for (auto* c : comps) handles.push_back(c->handle());
    // Their routines stop: one pass over the routines for the whole tree.
    std::unordered_set<const ObjectHandle*> owners;
    for (auto& h : handles) owners.insert(h.get());
    for (auto& r : routines_)
        if (owners.count(r.owner.get())) r.state->stopped = true;
    for (size_t i = 0; i < comps.size(); ++i) {
        // A hook may destroy a component at once, or activate the object again (then the
        // components not yet reached stay enabled).
        if (!handles[i]->object) continue;
        Component* c = comps[i];
        if (!c->enabledCalled_ || c->gameObject().activeInHierarchy()) continue;
        c->enabledCalled_ = false;
        c->OnDisable();
    }
}

void Engine::OnComponentEnabledChanged(Component& c) {
    if (c.isTransform_ || !c.gameObject().hooksLive() || !c.gameObject().activeInHierarchy()) return;
    if (c.enabled_) {
        if (!c.awoken_) {
            c.awoken_ = true;
            c.Awake();
        }
        if (!c.enabledCalled_) {
            c.enabledCalled_ = true;
            c.OnEnable();
        }
    } else if (c.enabledCalled_) {
        c.enabledCalled_ = false;
        c.OnDisable();
    }
}

void Engine::SetPaused(bool paused) {
    ForEachLive(nullptr, [paused](Component* c) { c->OnApplicationPause(paused); });
}

void Engine::Quit() {
    if (quitDone_) return;
    quitDone_ = true;
    quitRequested_ = true;
    ForEachLive(nullptr, [](Component* c) { c->OnApplicationQuit(); });
    if (prefs_) prefs_->Save();
}

// ---------------------------------------------------------------- destroy

void Engine::Destroy(Object* object, float delay) {
    if (!object || object->destroying_) return;
    if (delay > 0 && std::isfinite(delay)) {
        delayedDestroy_.emplace_back(object->handle(), time_.time + delay);
        return;
    }
    if (auto* c = dynamic_cast<Component*>(object); c && c->isTransform_) {
        Log::Error("a transform cannot be destroyed on its own (\"", c->gameObject().name(), "\")");
        return;
    }
    if (auto* so = dynamic_cast<SceneObject*>(object)) {
        std::vector<SceneObject*> all;
        CollectDestroy(*so, all);
        for (auto* o : all) {
            o->destroying_ = true;
            for (auto& c : o->components()) c->destroying_ = true;
        }
    } else {
        object->destroying_ = true;
    }
    Object::HookStateChanged();
    pendingDestroy_.push_back(object->handle());
}

void Engine::CollectDestroy(SceneObject& obj, std::vector<SceneObject*>& out) {
    out.push_back(&obj);
    for (auto* c : obj.transform().children()) CollectDestroy(c->gameObject(), out);
}

void Engine::TearDownComponent(Component& c) {
    if (c.tornDown_) return;
    c.tornDown_ = true;
    if (c.enabledCalled_) {
        c.enabledCalled_ = false;
        c.OnDisable();
    }
    if (c.awoken_ && !c.isTransform_) c.OnDestroy();
    c.CancelInvoke();
}

// An object and its descendants, parents first, except what an outer teardown already
// holds (a hook that destroys, at once, an object that is going anyway).
void Engine::CollectTearDown(SceneObject& obj, uint64_t batch, std::vector<SceneObject*>& out) {
    if (obj.tearDown_) return;
    obj.tearDown_ = batch;
    out.push_back(&obj);
    for (auto* c : obj.transform().children()) CollectTearDown(c->gameObject(), batch, out);
}

void Engine::TearDownObject(SceneObject& obj) {
    const auto handle = obj.handle();
    obj.destroying_ = true;
    Object::HookStateChanged();
    // Hooks may remove a sibling at once or add a component: walk a fresh list until every
    // component of the object has had its teardown.
    for (int round = 0; round < 100; ++round) {
        std::vector<std::pair<Component*, HandlePtr>> todo;
        for (auto& c : obj.components_)
            if (!c->tornDown_) todo.emplace_back(c.get(), c->handle());
        if (todo.empty()) return;
        for (auto& [c, h] : todo) {
            if (!h->object) continue;
            c->destroying_ = true;
            Object::HookStateChanged();
            TearDownComponent(*c);
            if (!handle->object) return;
        }
    }
    Log::Error("components of \"", obj.name(), "\" keep adding components while it is destroyed");
}

void Engine::FreeBatch(std::vector<SceneObject*>& batch, uint64_t id) {
    auto inBatch = [id](const SceneObject& o) { return o.tearDown_ == id; };
    // Out of the hierarchy: one pass over each parent that stays. Children that stay (held
    // by an outer teardown) become roots rather than keep a freed parent.
    std::vector<Transform*> parents;
    std::vector<SceneObject*> newRoots;
    for (auto* o : batch) {
        auto& t = o->transform();
        if (t.parent_ && !inBatch(t.parent_->gameObject())) parents.push_back(t.parent_);
        for (auto* child : t.children_) {
            if (inBatch(child->gameObject())) continue;
            child->parent_ = nullptr;
            newRoots.push_back(&child->gameObject());
        }
    }
    std::sort(parents.begin(), parents.end());
    parents.erase(std::unique(parents.begin(), parents.end()), parents.end());
    for (auto* p : parents)
        std::erase_if(p->children_, [&](Transform* c) { return inBatch(c->gameObject()); });
    // A new root is active by its own flag alone now (no hooks: as for any teardown).
    for (auto* o : newRoots) o->RefreshActiveInHierarchy();
    // Out of their scenes: one pass over each scene.
    std::vector<Scene*> scenes;
    for (auto* o : batch) {
        if (!o->scene_) Log::Error("object \"", o->name(), "\" belongs to no scene and cannot be freed here");
        else if (std::find(scenes.begin(), scenes.end(), o->scene_) == scenes.end()) scenes.push_back(o->scene_);
    }
    std::vector<std::unique_ptr<SceneObject>> owned;
    for (auto* sc : scenes) sc->ReleaseIf(inBatch, owned);
    std::unordered_set<SceneObject*> freed;
    for (auto& o : owned) freed.insert(o.release());
    // Children first, while their parents are still whole.
    for (size_t i = batch.size(); i-- > 0;)
        if (freed.count(batch[i])) delete batch[i];
    liveDirty_ = true;
}

void Engine::DestroyObjectsNow(std::vector<SceneObject*> roots) {
    const uint64_t id = nextTearDown_++;
    std::vector<SceneObject*> batch;
    for (auto* r : roots)
        if (r) CollectTearDown(*r, id, batch);
    if (batch.empty()) return;
    std::vector<HandlePtr> handles;
    size_t done = 0;
    while (done < batch.size()) {
        for (; done < batch.size(); ++done) {
            handles.push_back(batch[done]->handle());
            if (handles[done]->object) TearDownObject(*batch[done]);
        }
        // What the hooks made or moved under these objects goes with them.
        for (size_t i = 0; i < batch.size(); ++i) {
            if (!handles[i]->object) continue;
            for (auto* c : batch[i]->transform().children()) CollectTearDown(c->gameObject(), id, batch);
        }
    }
    // A scene may have gone under a hook (freeing its objects): keep only what still lives.
    std::vector<SceneObject*> alive;
    alive.reserve(batch.size());
    for (size_t i = 0; i < batch.size(); ++i)
        if (handles[i]->object) alive.push_back(batch[i]);
    FreeBatch(alive, id);
}

void Engine::DestroyImmediate(Object* object) {
    if (!object) return;
    if (auto* so = dynamic_cast<SceneObject*>(object)) {
        DestroyObjectsNow({so});
        return;
    }
    auto* c = dynamic_cast<Component*>(object);
    if (!c || c->isTransform_ || c->tornDown_) return;  // torn down already: its teardown frees it
    const auto handle = c->handle();
    c->destroying_ = true;
    Object::HookStateChanged();
    TearDownComponent(*c);
    if (!handle->object) return;  // its object went with it
    auto& comps = c->object_->components_;
    std::erase_if(comps, [c](const std::unique_ptr<Component>& p) { return p.get() == c; });
    liveDirty_ = true;
}

void Engine::EndOfFrame() {
    // Most frames destroy nothing: the three checks stay together, the work out of line.
    if (!delayedDestroy_.empty()) [[unlikely]] {
        std::vector<std::pair<HandlePtr, double>> keep;
        for (auto& [h, due] : delayedDestroy_) {
            if (!h->object) continue;
            if (due <= time_.time + 1e-7) Destroy(h->object, 0);
            else keep.emplace_back(std::move(h), due);
        }
        delayedDestroy_.swap(keep);
    }
    // OnDestroy may destroy more: loop until nothing is pending. The objects of a round go
    // in one teardown, so that many destroys in a frame cost one pass over their scenes.
    for (int round = 0; !pendingDestroy_.empty() && round < 100; ++round) [[unlikely]] {
        std::vector<HandlePtr> pending;
        pending.swap(pendingDestroy_);
        std::vector<SceneObject*> objects;
        for (auto& h : pending) {
            if (!h->object) continue;
            if (auto* so = dynamic_cast<SceneObject*>(h->object)) objects.push_back(so);
            else DestroyImmediate(h->object);
        }
        DestroyObjectsNow(std::move(objects));
    }
    if (liveDirty_ || Object::freedCount() != freedAtCompaction_) [[unlikely]] {
        freedAtCompaction_ = Object::freedCount();
        std::erase_if(live_, [](const LiveEntry& e) { return !e.handle->object; });
        hookListsAt_ = 0;
        std::erase_if(pendingStart_, [](const LiveEntry& e) { return !e.handle->object; });
        liveDirty_ = false;
    }
}

} // namespace engine
