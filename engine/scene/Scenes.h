#pragma once
// The loaded scenes and the build-index table (data/scenes/build.json).
// Loads asked for during a frame finish in the next frame's load phase;
// background loads advance over several frames.
#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include <nlohmann/json_fwd.hpp>

#include "engine/core/Object.h"
#include "engine/scene/AsyncOperation.h"

namespace engine {

class Engine;
class Scene;
class SceneObject;

enum class LoadSceneMode { Single, Additive };

struct BuildEntry {
    int index = -1;
    std::string name;
    std::string file;  // relative to the content folder
};

class Scenes {
public:
    using LoadedHandler = std::function<void(Scene&, LoadSceneMode)>;
    using Generator = std::function<nlohmann::json()>;

    explicit Scenes(Engine& engine);
    ~Scenes();

    // Build-index table; read from the content folder on first use.
    const std::vector<BuildEntry>& buildTable();
    const BuildEntry* FindBuildEntry(int index);
    int sceneCountInBuildSettings();
    // A scene produced by code instead of a file (content that repeats).
    void RegisterGenerated(int index, const std::string& name, Generator generator);

    // An additive load of a build index that is loaded, or on its way, makes no second
    // copy unless `secondCopy` asks for one: it answers with the load already under way
    // (or an operation that is done at once).
    void LoadScene(int buildIndex, LoadSceneMode mode = LoadSceneMode::Single, bool secondCopy = false);
    void LoadScene(const std::string& name, LoadSceneMode mode = LoadSceneMode::Single);
    std::shared_ptr<AsyncOperation> LoadSceneAsync(int buildIndex, LoadSceneMode mode = LoadSceneMode::Single,
                                                   bool secondCopy = false);
    // An unload that arrives while a load of the same index is still on its way calls
    // that load off (its operation reads as cancelled) instead of missing the scene.
    std::shared_ptr<AsyncOperation> UnloadSceneAsync(int buildIndex);
    // Copies of a build index there will be once every pending load and unload is done.
    int CopiesWhenSettled(int buildIndex) const;
    // A load or unload of the index still waiting or under way.
    bool IsPending(int buildIndex) const;
    // Loads at once (start-up and tests). Null, with a log line, when it fails. Additive:
    // a loaded copy is returned as it is, and a background load of the index is overtaken.
    Scene* LoadSceneNow(int buildIndex, LoadSceneMode mode = LoadSceneMode::Single);
    // Builds a scene from a JSON document at once (tests and tools).
    Scene* LoadSceneFromJson(const nlohmann::json& doc, const std::string& name, int buildIndex,
                             LoadSceneMode mode, const std::string& file = "<json>");

    Scene& activeScene();
    int activeSceneBuildIndex();
    void SetActiveScene(Scene& scene);
    Scene* GetSceneByBuildIndex(int index) const;
    Scene* GetSceneByName(const std::string& name) const;
    std::vector<Scene*> loadedScenes() const;
    int sceneCount() const;

    // Keeps a root object (with its children) across single loads.
    void DontDestroyOnLoad(SceneObject* object);

    // Handlers with an owner are dropped once the owner is gone.
    int AddSceneLoaded(LoadedHandler handler, HandlePtr owner = {});
    void RemoveSceneLoaded(int id);

    // Frame loop: finishes pending loads and advances background ones.
    void ProcessPending();
    void UnloadAll();

private:
    struct Pending {
        int index;
        LoadSceneMode mode;
        bool unload = false;
        std::shared_ptr<AsyncOperation> op;  // null for a plain LoadScene
        int step = 0;
        std::shared_ptr<nlohmann::json> doc;
        bool finished = false;
    };
    struct Handler {
        int id;
        LoadedHandler fn;
        HandlePtr owner;
        bool hasOwner;
    };
    std::shared_ptr<nlohmann::json> ReadScene(int index, std::string& name, std::string& file);
    bool MergeIncludes(nlohmann::json& doc, const std::string& file);
    Scene* Activate(const nlohmann::json& doc, const std::string& name, int index, LoadSceneMode mode,
                    const std::string& file);
    void Unload(Scene* scene);
    void FireLoaded(Scene& scene, LoadSceneMode mode);

    Engine& engine_;
    bool tableLoaded_ = false;
    std::vector<BuildEntry> table_;
    std::map<int, std::pair<std::string, Generator>> generated_;
    std::vector<std::unique_ptr<Scene>> scenes_;
    Scene* active_ = nullptr;
    Scene* persistent_ = nullptr;
    // A deque: requests made while the pending ones run are appended without moving them.
    std::deque<Pending> pending_;
    std::vector<Handler> handlers_;
    int nextHandler_ = 1;
};

// Static shorthands over the current engine's scenes.
class SceneManager {
public:
    static void LoadScene(int buildIndex, LoadSceneMode mode = LoadSceneMode::Single, bool secondCopy = false);
    static std::shared_ptr<AsyncOperation> LoadSceneAsync(int buildIndex, LoadSceneMode mode = LoadSceneMode::Single,
                                                          bool secondCopy = false);
    static std::shared_ptr<AsyncOperation> UnloadSceneAsync(int buildIndex);
    static Scene& GetActiveScene();
    static int activeSceneBuildIndex();
    static void DontDestroyOnLoad(SceneObject* object);
};

} // namespace engine
