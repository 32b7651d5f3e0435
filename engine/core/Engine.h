#pragma once
// The one engine of a process: scenes, time, timed calls, routines, preferences,
// random numbers, device facts and the systems (physics, input, rendering) that
// plug into the frame. Tests make a fresh one per test with a temporary data folder.
//
// The frame, in this order: input (systems' BeginFrame); pending scene loads
// finish; Start of new components; while the scaled time owes physics steps:
// FixedUpdate, the physics step with its trigger and contact events; Update;
// due timed calls and routines; LateUpdate; cameras; end of frame (destroys).
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <typeindex>
#include <unordered_map>
#include <vector>

#include "engine/core/Object.h"
#include "engine/core/Time.h"

namespace engine {

class Object;
class SceneObject;
class Component;
class PrefsStore;
class Random;
struct DeviceProfile;
class Scenes;
class ResourceStore;
class Scene;
struct TimedCall;
struct RoutineState;
struct HookCalls;

// A part of the engine that takes part in the frame (physics, input, rendering...).
class EngineSystem {
public:
    virtual ~EngineSystem() = default;
    virtual void BeginFrame() {}
    // One physics step of `dt` seconds, after every FixedUpdate of the step.
    virtual void PhysicsStep(float dt) {}
    virtual void RenderCameras() {}
    virtual void EndFrame() {}
};

struct EngineOptions {
    std::filesystem::path dataDir;      // preferences, logs, stores; created when missing
    std::filesystem::path contentDir;   // the game's data/ folder (scenes, resources)
    float frameTime = 1.f / 60.f;       // fixed frame time of the headless loop
    std::function<double()> realClock;  // seconds; by default advances by frameTime per frame
    bool logToFile = false;             // also write the log to <dataDir>/game.log
};

class Engine {
public:
    explicit Engine(EngineOptions options = {});
    ~Engine();
    Engine(const Engine&) = delete;
    Engine& operator=(const Engine&) = delete;

    static Engine& Current();
    static bool HasCurrent();

    // Frame loop.
    void RunFrame();
    void Step(int frames = 1);
    void RunFor(float seconds);
    float frameTime() const { return options_.frameTime; }
    void SetFrameTime(float seconds) { options_.frameTime = seconds; }
    // Quit: OnApplicationQuit to every component, preferences flushed. Idempotent.
    void Quit();
    bool quitRequested() const { return quitRequested_; }
    void RequestQuit() { quitRequested_ = true; }
    void SetPaused(bool paused);

    TimeState& time() { return time_; }
    const TimeState& time() const { return time_; }
    PrefsStore& prefs();
    Random& random();
    DeviceProfile& device();
    const DeviceProfile& device() const;
    Scenes& scenes();
    ResourceStore& resources();
    const std::filesystem::path& dataDir() const { return options_.dataDir; }
    const std::filesystem::path& contentDir() const { return options_.contentDir; }

    template <class T> T& system() {
        auto it = systems_.find(std::type_index(typeid(T)));
        if (it != systems_.end()) return static_cast<T&>(*it->second);
        auto sys = std::make_unique<T>();
        T& ref = *sys;
        systemOrder_.push_back(sys.get());
        systems_.emplace(std::type_index(typeid(T)), std::move(sys));
        return ref;
    }
    template <class T> T* findSystem() {
        auto it = systems_.find(std::type_index(typeid(T)));
        return it == systems_.end() ? nullptr : static_cast<T*>(it->second.get());
    }

    // Objects.
    SceneObject* CreateObject(const std::string& name, Scene* scene = nullptr);
    void Destroy(Object* object, float delay = 0);
    void DestroyImmediate(Object* object);

    // Called by components and objects (not by game code).
    void OnComponentAttached(Component& c, bool runHooks);
    void OnObjectActivated(SceneObject& root);
    void OnObjectDeactivated(SceneObject& root);
    void OnComponentEnabledChanged(Component& c);
    void AddTimedCall(Component& owner, std::shared_ptr<TimedCall> call);
    std::shared_ptr<RoutineState> AddRoutine(Component& owner, std::shared_ptr<RoutineState> routine);
    void StopRoutinesOf(const Component& owner);
    // Runs Awake then OnEnable, in execution order, for the given new components.
    void AwakeAll(std::vector<Component*> components);
    // Tears objects down now (OnDisable, OnDestroy, freed); used by scene unloads.
    void DestroyObjectsNow(std::vector<SceneObject*> objects);

    size_t behaviourCount() const;
    size_t pendingTimedCalls() const { return timers_.size(); }

private:
    // The ordering key is kept in the entry: entries of components destroyed since the last
    // compaction are ordered (and dropped) without reading the freed component.
    struct LiveEntry {
        Component* component;
        HandlePtr handle;
        int order = 0;
        uint64_t id = 0;
        const HookCalls* hooks = nullptr;  // the component's type's hooks, for the pass lists
    };
    // The components that receive one per-frame hook, in frame order, as they stood at
    // `hookListsAt_`: while Object::hookStateVersion() stands still, each of them is live and
    // no other entry of live_ is, so a pass reads only these pointers and each component's
    // own hook. `at` is each one's place in passOrder_, where a pass goes on should a hook
    // change something mid-pass.
    // Each entry keeps its type's hook function beside the pointer, so a pass reads no
    // component's vtable pointer (see HookCalls).
    struct HookCall {
        Component* component;
        void (*run)(Component&);
    };
    struct HookList {
        std::vector<HookCall> calls;
        std::vector<uint32_t> at;
        // The component's flag that says its type lacks the hook.
        bool Component::*skips = nullptr;
        // Which of a type's HookCalls this list runs.
        void (*HookCalls::*hook)(Component&) = nullptr;
    };
    static LiveEntry EntryFor(Component& c);
    struct RoutineEntry {
        HandlePtr owner;
        std::shared_ptr<RoutineState> state;
    };
    void RunStarts();
    void RunFixed();
    void RunTimers();
    void RunRoutines();
    void EndOfFrame();
    void CollectDestroy(SceneObject& obj, std::vector<SceneObject*>& out);
    void CollectTearDown(SceneObject& obj, uint64_t batch, std::vector<SceneObject*>& out);
    void TearDownObject(SceneObject& obj);
    void FreeBatch(std::vector<SceneObject*>& batch, uint64_t id);
    void TearDownComponent(Component& c);
    // Runs `f` for each started component of live_ from index `from` on that is active and
    // enabled, reading each entry, handle and component (`skips`: the flag that says the
    // component's type lacks the hook; null for hooks every one receives).
    template <class F> void ForEachLive(bool Component::*skips, F&& f, size_t from = 0);
    // The same over passOrder_ from its place `from` on: the rest of a pass after a hook
    // changed something.
    template <class F> void ForEachInPassOrder(bool Component::*skips, F&& f, size_t from);
    template <class F> void RunIfLive(const LiveEntry& e, bool Component::*skips, F& f);
    // Runs `f` for each component of `list`, as ForEachLive would from the start.
    template <class F> void RunHook(HookList& list, F&& f);
    void BuildHookLists();
    void BuildPassOrder();

    EngineOptions options_;
    TimeState time_;
    double accumulator_ = 0;
    double clockStart_ = 0;
    bool quitRequested_ = false;
    bool quitDone_ = false;
    std::unique_ptr<DeviceProfile> device_;
    std::unique_ptr<PrefsStore> prefs_;
    std::unique_ptr<Random> random_;
    std::unique_ptr<Scenes> scenes_;
    std::unique_ptr<ResourceStore> resources_;
    std::unordered_map<std::type_index, std::unique_ptr<EngineSystem>> systems_;
    std::vector<EngineSystem*> systemOrder_;

    std::vector<LiveEntry> live_;        // started components, by (order, seq)
    std::vector<LiveEntry> pendingStart_;
    HookList fixedUpdates_, updates_, lateUpdates_;
    // Indices into live_ in the order the per-frame passes run them: live_'s order, with the
    // orders of each tree band (ComponentRegistry::treeBands) grouped by object trees. Built
    // with the hook lists; live_ does not change until they are built again.
    std::vector<uint32_t> passOrder_;
    // Object::hookStateVersion() when the hook lists were built; 0 once live_ has changed.
    uint64_t hookListsAt_ = 0;
    bool liveDirty_ = false;
    // Object::freedCount() when live_ was last rid of dead entries: until it changes, no
    // entry's handle needs reading.
    uint64_t freedAtCompaction_ = Object::freedCount();
    uint64_t nextSeq_ = 1;
    uint64_t nextTearDown_ = 1;

    struct TimerCompare {
        bool operator()(const std::shared_ptr<TimedCall>& a, const std::shared_ptr<TimedCall>& b) const;
    };
    std::vector<std::shared_ptr<TimedCall>> timers_;  // a heap ordered by due time
    std::vector<RoutineEntry> routines_;
    std::vector<std::pair<HandlePtr, double>> delayedDestroy_;
    std::vector<HandlePtr> pendingDestroy_;
    Engine* previous_ = nullptr;
};

// Shorthands for game code.
SceneObject* CreateObject(const std::string& name);
void Destroy(Object* object, float delay = 0);
inline void Destroy(Object& object, float delay = 0) { Destroy(&object, delay); }

} // namespace engine
