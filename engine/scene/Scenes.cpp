/*
 * Turns build indices, scene names and JSON documents into live scenes, and takes them down again.
 * Requests wait in pending_ until ProcessPending works through them; LoadSceneNow and
 * LoadSceneFromJson skip that queue. Loads by index get their document from ReadScene, which
 * merges included files, and every successful load goes through Activate, where objects are built,
 * awakened and announced to the handlers. scenes_ owns the scenes, while active_ and persistent_
 * are plain pointers into it and must be cleared before their scene is erased. The persistent
 * scene holds objects that outlive single loads, so lookups by build index skip it.
 */
#include "engine/scene/Scenes.h"

#include <algorithm>
#include <fstream>

#include <nlohmann/json.hpp>

#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/scene/ObjectBuilder.h"
#include "engine/scene/Scene.h"

namespace engine {

using nlohmann::json;

Scenes::Scenes(Engine& engine) : engine_(engine) {}

Scenes::~Scenes() { UnloadAll(); }

const std::vector<BuildEntry>& Scenes::buildTable() {
    if (tableLoaded_) return table_;
    // Set before the file is opened, so a missing or malformed table is logged once and stays
    // empty instead of being read again on each call. After this call the table no longer changes,
    // which keeps the pointers from FindBuildEntry valid.
    tableLoaded_ = true;
    const auto file = engine_.contentDir() / "scenes" / "build.json";
    std::ifstream in(file);
    if (!in) {
        Log::Warning("no scene table at ", file.string());
        return table_;
    }
    json doc = json::parse(in, nullptr, false);
    if (doc.is_discarded() || !doc.contains("scenes") || !doc["scenes"].is_array()) {
        Log::Error(file.string(), ": malformed scene table (expected {\"scenes\": [...]})");
        return table_;
    }
    // A bad entry is skipped and the rest still load. Duplicate indices are kept, and
    // FindBuildEntry answers with the first.
    for (auto& e : doc["scenes"]) {
        if (!e.is_object() || !e.contains("index") || !e["index"].is_number_integer()) {
            Log::Error(file.string(), ": a scene entry needs a whole-number \"index\"");
            continue;
        }
        BuildEntry b;
        b.index = e["index"].get<int>();
        b.name = e.value("name", "scene" + std::to_string(b.index));
        b.file = e.value("file", std::string());
        table_.push_back(std::move(b));
    }
    return table_;
}

const BuildEntry* Scenes::FindBuildEntry(int index) {
    for (auto& e : buildTable())
        if (e.index == index) return &e;
    return nullptr;
}

// One past the highest index, not the number of entries: indices 0, 2 and 5 give 6, and no scenes
// at all give 0.
int Scenes::sceneCountInBuildSettings() {
    int maxIndex = -1;
    for (auto& e : buildTable()) maxIndex = std::max(maxIndex, e.index);
    for (auto& [i, g] : generated_) maxIndex = std::max(maxIndex, i);
    return maxIndex + 1;
}

// Registering an index again replaces its generator. ReadScene looks here first, so a generated
// scene also hides a file entry with the same index.
void Scenes::RegisterGenerated(int index, const std::string& name, Generator generator) {
    generated_[index] = {name, std::move(generator)};
}

// Returns null after logging when the scene cannot be read. A generator runs anew for each read,
// and its document skips MergeIncludes, so an "include" in it is not followed.
std::shared_ptr<json> Scenes::ReadScene(int index, std::string& name, std::string& file) {
    if (auto it = generated_.find(index); it != generated_.end()) {
        name = it->second.first;
        file = "<generated scene " + std::to_string(index) + ">";
        return std::make_shared<json>(it->second.second());
    }
    const BuildEntry* entry = FindBuildEntry(index);
    if (!entry) {
        Log::Error("no scene with build index ", index);
        return nullptr;
    }
    name = entry->name;
    file = entry->file;
    const auto path = engine_.contentDir() / entry->file;
    std::ifstream in(path);
    if (!in) {
        Log::Error("scene file ", path.string(), " cannot be read");
        return nullptr;
    }
    auto doc = std::make_shared<json>(json::parse(in, nullptr, false));
    if (doc->is_discarded()) {
        Log::Error(path.string(), ": malformed JSON; scene ", index, " not loaded");
        return nullptr;
    }
    if (!MergeIncludes(*doc, path.string())) return nullptr;
    return doc;
}

namespace {

// The object of a scene document at a path of names ("Main Camera", "UI Root/Money").
json* FindNode(json& objects, const std::string& path) {
    json* list = &objects;
    json* found = nullptr;
    size_t start = 0;
    while (start <= path.size()) {
        // For "UI Root/Money" the first slash is at 7, so "UI Root" is looked up among the top
        // objects; start becomes 8, and "Money" is looked up among that object's children.
        const size_t slash = path.find('/', start);
        const std::string name = path.substr(start, slash == std::string::npos ? std::string::npos : slash - start);
        // The first sibling with the name wins, and the search does not go back: with two objects
        // called "UI Root", only the children of the first are looked through.
        found = nullptr;
        if (list && list->is_array())
            for (auto& o : *list)
                if (o.is_object() && o.value("name", std::string()) == name) {
                    found = &o;
                    break;
                }
        if (!found || slash == std::string::npos) return found;
        list = found->contains("children") ? &(*found)["children"] : nullptr;
        start = slash + 1;
    }
    return found;
}

} // namespace

// A scene file may name other files ("include": ["scenes/world/a.json"]) whose objects
// join its own, and whose "patch" entries set fields of components the scene holds:
// {"object": "Main Camera", "component": "SceneControl", "fields": {...}} ("add": true
// adds the component when the object has none). An included object with a "parent"
// path joins that object's children. Generated content then lives in files of its
// own beside the hand-written scene.
bool Scenes::MergeIncludes(json& doc, const std::string& file) {
    // Includes go one level deep: only "objects" and "patch" are taken from an included file. A
    // file that cannot be read fails the whole scene, while a missing parent or patch target only
    // costs that one entry.
    if (!doc.is_object() || !doc.contains("include")) return true;
    if (!doc["include"].is_array() || !doc.contains("objects") || !doc["objects"].is_array()) {
        Log::Error(file, ": \"include\" should be an array of file names beside an \"objects\" array");
        return false;
    }
    for (auto& inc : doc["include"]) {
        if (!inc.is_string()) {
            Log::Error(file, ": an \"include\" entry should be a file name");
            return false;
        }
        const auto path = engine_.contentDir() / inc.get<std::string>();
        std::ifstream in(path);
        json part = in ? json::parse(in, nullptr, false) : json();
        if (!in || part.is_discarded() || !part.is_object()) {
            Log::Error(file, ": included file ", path.string(), " cannot be read as JSON");
            return false;
        }
        if (part.contains("objects") && part["objects"].is_array())
            for (auto& o : part["objects"]) {
                // An object with a "parent" path joins that object's children.
                const std::string parentPath = o.is_object() ? o.value("parent", std::string()) : std::string();
                // Looked up afresh for each object, because adding to these arrays can move their
                // elements and leave older pointers dangling. The parent must already have been
                // merged, from the scene itself, an earlier include or earlier in this file.
                json* parent = parentPath.empty() ? nullptr : FindNode(doc["objects"], parentPath);
                if (!parentPath.empty() && !parent) {
                    Log::Error(path.string(), ": no object \"", parentPath, "\" to put included objects under");
                    continue;
                }
                if (parent) {
                    o.erase("parent");
                    if (!parent->contains("children") || !(*parent)["children"].is_array()) (*parent)["children"] = json::array();
                    (*parent)["children"].push_back(std::move(o));
                } else {
                    doc["objects"].push_back(std::move(o));
                }
            }
        if (!part.contains("patch")) continue;
        // Patches run after this file's objects have joined, so they can reach those objects and
        // earlier includes, but not files further down the list.
        for (auto& p : part["patch"]) {
            const std::string target = p.value("object", std::string());
            const std::string type = p.value("component", std::string());
            json* node = FindNode(doc["objects"], target);
            // The search below has no early exit, so when an object has several components of the
            // type, the last one is patched.
            json* comp = nullptr;
            if (node && node->contains("components") && (*node)["components"].is_array())
                for (auto& c : (*node)["components"])
                    if (c.is_object() && c.value("type", std::string()) == type) comp = &c;
            // "add": true puts the component on the object when it has none of that type.
            if (!comp && node && p.value("add", false) && !type.empty()) {
                if (!node->contains("components") || !(*node)["components"].is_array()) (*node)["components"] = json::array();
                (*node)["components"].push_back({{"type", type}, {"fields", json::object()}});
                // Taken only after the push, which may have moved the array's elements.
                comp = &(*node)["components"].back();
            }
            if (!comp || !p.contains("fields") || !p["fields"].is_object()) {
                Log::Error(path.string(), ": patch of \"", target, "\" ", type, " finds no such component");
                continue;
            }
            if (!comp->contains("fields") || !(*comp)["fields"].is_object()) (*comp)["fields"] = json::object();
            // Merges by key, replacing whole values: {"a": 1, "b": 2} patched with {"b": 3}
            // becomes {"a": 1, "b": 3}. Nested objects are not merged.
            for (auto& [k, v] : p["fields"].items()) (*comp)["fields"][k] = v;
        }
    }
    doc.erase("include");
    return true;
}

// Common end of all loads. The document's shape is checked before anything is unloaded, so a
// document without an "objects" array leaves the current scenes standing.
Scene* Scenes::Activate(const json& doc, const std::string& name, int index, LoadSceneMode mode,
                        const std::string& file) {
    if (!doc.is_object() || !doc.contains("objects") || !doc["objects"].is_array()) {
        Log::Error(file, ": a scene file needs an \"objects\" array; scene ", index, " not loaded");
        return nullptr;
    }
    if (mode == LoadSceneMode::Single) {
        // Collected first because Unload erases from scenes_, which would break a loop running
        // over it.
        std::vector<Scene*> old;
        for (auto& s : scenes_)
            if (s.get() != persistent_) old.push_back(s.get());
        for (auto* s : old) Unload(s);
    }
    scenes_.push_back(std::make_unique<Scene>(name, index, file));
    Scene* scene = scenes_.back().get();
    // Holds back the objects' hooks until the whole tree is built and its references are resolved;
    // AwakeAll then runs them over a complete scene.
    scene->loading_ = true;
    ObjectBuilder builder(*scene, file);
    for (auto& node : doc["objects"]) builder.Build(node);
    builder.ResolveReferences();
    scene->loading_ = false;
    scene->loaded_ = true;
    // Set before AwakeAll, so hooks that ask for the active scene already get this one after a
    // single load.
    if (mode == LoadSceneMode::Single || !active_) active_ = scene;
    Log::Info("scene ", index, " \"", name, "\" loaded", mode == LoadSceneMode::Additive ? " (additive)" : "");
    engine_.AwakeAll(builder.components());
    FireLoaded(*scene, mode);
    return scene;
}

void Scenes::FireLoaded(Scene& scene, LoadSceneMode mode) {
    // Runs over a copy, since a handler may add or remove handlers. One added during the call
    // first hears of the next load; one removed during it can still be called this time.
    auto handlers = handlers_;
    for (auto& h : handlers) {
        if (h.hasOwner && (!h.owner || !h.owner->object)) continue;
        h.fn(scene, mode);
    }
    std::erase_if(handlers_, [](const Handler& h) { return h.hasOwner && (!h.owner || !h.owner->object); });
}

// Destroys the scene's objects, then the scene itself; the pointer is dangling afterwards. Null is
// accepted and does nothing.
void Scenes::Unload(Scene* scene) {
    if (!scene) return;
    // CopiesWhenSettled stops counting the scene from here on, so a teardown hook can ask for a
    // fresh additive load of the same index.
    scene->loaded_ = false;
    // Every object has its teardown: also those already marked for destroy in this frame
    // (GetRootGameObjects leaves them out), and those the teardown hooks make in this scene.
    for (int round = 0; round < 10 && !scene->objects_.empty(); ++round) {
        std::vector<SceneObject*> roots;
        for (auto& o : scene->objects_) {
            auto* parent = o->transform().parent();
            // An object whose parent lives in another scene counts as a root here, as no other
            // root of this scene would lead to it.
            if (!parent || parent->gameObject().scene() != scene) roots.push_back(o.get());
        }
        engine_.DestroyObjectsNow(std::move(roots));
    }
    if (active_ == scene) active_ = nullptr;
    std::erase_if(scenes_, [scene](auto& s) { return s.get() == scene; });
    // The first remaining ordinary scene takes over. If there is none, active_ stays null until
    // the next load or until activeScene makes an empty scene.
    if (!active_) {
        for (auto& s : scenes_)
            if (s.get() != persistent_) {
                active_ = s.get();
                break;
            }
    }
}

void Scenes::UnloadAll() {
    // Takes the last scene anew each round, because teardown hooks can change the list.
    while (!scenes_.empty()) {
        Scene* s = scenes_.back().get();
        // Cleared before Unload frees the scene, so that the pointer never outlives it.
        if (s == persistent_) persistent_ = nullptr;
        Unload(s);
    }
    active_ = nullptr;
}

Scene* Scenes::LoadSceneNow(int buildIndex, LoadSceneMode mode) {
    if (mode == LoadSceneMode::Additive) {
        // One copy: a loaded scene is the answer; a background load of it is overtaken.
        bool unloading = false;
        for (auto& p : pending_)
            if (!p.finished && p.index == buildIndex && p.unload) unloading = true;
        // A copy with an unload queued does not count as the answer, since it is about to go; a
        // new one is loaded beside it.
        if (Scene* existing = GetSceneByBuildIndex(buildIndex); existing && !unloading) return existing;
        for (auto& p : pending_) {
            if (p.finished || p.unload || p.index != buildIndex || p.mode != LoadSceneMode::Additive) continue;
            // Marked first so that the repeated call passes over this entry. With two such loads
            // waiting, each level finishes one, a single scene is loaded, and both operations
            // complete.
            p.finished = true;
            Scene* s = LoadSceneNow(buildIndex, mode);
            if (p.op) p.op->Complete();
            return s;
        }
    }
    std::string name, file;
    auto doc = ReadScene(buildIndex, name, file);
    if (!doc) return nullptr;
    return Activate(*doc, name, buildIndex, mode, file);
}

Scene* Scenes::LoadSceneFromJson(const json& doc, const std::string& name, int buildIndex, LoadSceneMode mode,
                                 const std::string& file) {
    return Activate(doc, name, buildIndex, mode, file);
}

// Plays the queue through in order, starting from the copies loaded now. One loaded copy followed
// by an unload and an additive load gives 1, 0, 1; a single load of another index sets the count
// to 0.
int Scenes::CopiesWhenSettled(int buildIndex) const {
    int n = 0;
    for (auto& sc : scenes_)
        if (sc->buildIndex() == buildIndex && sc.get() != persistent_ && sc->isLoaded()) ++n;
    for (auto& p : pending_) {
        if (p.finished) continue;
        if (p.unload) {
            if (p.index == buildIndex) n = std::max(0, n - 1);
        } else if (p.mode == LoadSceneMode::Single) {
            n = p.index == buildIndex ? 1 : 0;
        } else if (p.index == buildIndex) {
            ++n;
        }
    }
    return n;
}

bool Scenes::IsPending(int buildIndex) const {
    for (auto& p : pending_)
        if (!p.finished && p.index == buildIndex) return true;
    return false;
}

// Only queues the request; the scene changes when ProcessPending runs. A single load is always
// queued, even for a scene that is already loaded.
void Scenes::LoadScene(int buildIndex, LoadSceneMode mode, bool secondCopy) {
    if (mode == LoadSceneMode::Additive && !secondCopy && CopiesWhenSettled(buildIndex) > 0) {
        Log::Info("scene ", buildIndex, " is loaded or on its way; no second copy");
        return;
    }
    pending_.push_back({buildIndex, mode});
}

void Scenes::LoadScene(const std::string& name, LoadSceneMode mode) {
    // Table names come before generated ones, and the first match is used.
    for (auto& e : buildTable())
        if (e.name == name) return LoadScene(e.index, mode);
    for (auto& [i, g] : generated_)
        if (g.first == name) return LoadScene(i, mode);
    Log::Error("no scene named \"", name, "\"");
}

std::shared_ptr<AsyncOperation> Scenes::LoadSceneAsync(int buildIndex, LoadSceneMode mode, bool secondCopy) {
    if (mode == LoadSceneMode::Additive && !secondCopy && CopiesWhenSettled(buildIndex) > 0) {
        Log::Info("scene ", buildIndex, " is loaded or on its way; no second copy");
        // Newest first, so the caller shares the operation of the latest load. A plain LoadScene
        // has none to share, and then an operation that is already complete is returned.
        for (auto it = pending_.rbegin(); it != pending_.rend(); ++it)
            if (!it->finished && !it->unload && it->index == buildIndex && it->op) return it->op;
        auto done = std::make_shared<AsyncOperation>();
        done->Complete();
        return done;
    }
    auto op = std::make_shared<AsyncOperation>();
    pending_.push_back({buildIndex, mode, false, op});
    return op;
}

std::shared_ptr<AsyncOperation> Scenes::UnloadSceneAsync(int buildIndex) {
    auto op = std::make_shared<AsyncOperation>();
    // The newest load of this index still on its way is called off: its scene never comes in.
    for (auto it = pending_.rbegin(); it != pending_.rend(); ++it) {
        if (it->finished || it->index != buildIndex) continue;
        if (it->unload) break;  // an unload is queued after the loads before it
        it->finished = true;
        Log::Info("load of scene ", buildIndex, " called off by its unload");
        if (it->op) it->op->Cancel();
        op->Complete();
        return op;
    }
    // The scene is still there, but the queue already removes it, through an earlier unload or a
    // single load. A second unload could hit a copy loaded later.
    if (CopiesWhenSettled(buildIndex) == 0 && GetSceneByBuildIndex(buildIndex) != nullptr) {
        // Already being unloaded.
        op->Complete();
        return op;
    }
    pending_.push_back({buildIndex, LoadSceneMode::Additive, true, op});
    return op;
}

void Scenes::ProcessPending() {
    if (pending_.empty()) return;  // most frames: no loads, and no erase pass
    // Requests made while these run are appended and wait for the next frame.
    const size_t count = pending_.size();
    // Entries are only appended while this runs, and finished ones are erased after the loop, so
    // the index and the reference p stay good even when hooks make new requests.
    for (size_t i = 0; i < count; ++i) {
        Pending& p = pending_[i];
        // An entry may have been finished by a hook that ran earlier in this same loop, through
        // LoadSceneNow or UnloadSceneAsync.
        if (p.finished) continue;
        if (p.unload) {
            // Unloads finish over two frames: progress, then the objects go.
            if (++p.step < 2) {
                p.op->SetProgress(0.5f);
                continue;
            }
            p.finished = true;
            Scene* s = GetSceneByBuildIndex(p.index);
            if (!s) Log::Warning("unload of scene ", p.index, ": it is not loaded");
            Unload(s);
            p.op->Complete();
            continue;
        }
        // A plain load has no operation to report to, so it is read and activated in one go. It
        // can therefore overtake a background load queued before it.
        if (!p.op) {
            p.finished = true;
            LoadSceneNow(p.index, p.mode);
            continue;
        }
        // A background load: read over a few frames, activate when allowed.
        ++p.step;
        // The file is read whole in the first step and the second only reports progress, so
        // activation comes in the third frame at the earliest.
        if (p.step == 1) {
            std::string name, file;
            p.doc = ReadScene(p.index, name, file);
            if (!p.doc) {
                p.finished = true;
                // A failed read also completes the operation, so that nobody waits for it forever;
                // completion alone does not prove that the scene is there.
                p.op->Complete();
                continue;
            }
            p.op->SetProgress(0.3f);
            continue;
        }
        if (p.step == 2) {
            p.op->SetProgress(0.6f);
            continue;
        }
        p.op->SetProgress(0.9f);
        // Waits at 0.9, with the document kept in the entry, until the caller allows activation.
        if (!p.op->allowSceneActivation) continue;
        // Set before Activate, whose hooks could otherwise find this load still on its way and
        // start or cancel it again.
        p.finished = true;
        std::string name, file;
        // The entry keeps only the document, so the name and file label are looked up again.
        if (auto it = generated_.find(p.index); it != generated_.end()) {
            name = it->second.first;
            file = "<generated scene " + std::to_string(p.index) + ">";
        } else if (auto* e = FindBuildEntry(p.index)) {
            name = e->name;
            file = e->file;
        }
        auto doc = p.doc;
        auto op = p.op;
        const int index = p.index;
        const LoadSceneMode mode = p.mode;
        Activate(*doc, name, index, mode, file);
        // Comes after Activate, so the Awake hooks and loaded handlers have run by the time the
        // operation reads as complete.
        op->Complete();
    }
    std::erase_if(pending_, [](const Pending& p) { return p.finished; });
}

// Never fails: without an active scene it makes an empty one with index -1. That is an ordinary
// scene, and the next single load unloads it.
Scene& Scenes::activeScene() {
    if (!active_) {
        scenes_.push_back(std::make_unique<Scene>("Untitled", -1, ""));
        active_ = scenes_.back().get();
        active_->loaded_ = true;
    }
    return *active_;
}

int Scenes::activeSceneBuildIndex() { return activeScene().buildIndex(); }

void Scenes::SetActiveScene(Scene& scene) { active_ = &scene; }

// Scenes are kept in load order, so with several copies the oldest is returned, and that is also
// the one a queued unload removes.
Scene* Scenes::GetSceneByBuildIndex(int index) const {
    for (auto& s : scenes_)
        if (s->buildIndex() == index && s.get() != persistent_) return s.get();
    return nullptr;
}

// Unlike the lookup by index, this can return the persistent scene.
Scene* Scenes::GetSceneByName(const std::string& name) const {
    for (auto& s : scenes_)
        if (s->name() == name) return s.get();
    return nullptr;
}

// Does not ask isLoaded, so a scene is still listed while its teardown hooks run.
std::vector<Scene*> Scenes::loadedScenes() const {
    std::vector<Scene*> out;
    for (auto& s : scenes_)
        if (s.get() != persistent_) out.push_back(s.get());
    return out;
}

int Scenes::sceneCount() const { return int(loadedScenes().size()); }

void Scenes::DontDestroyOnLoad(SceneObject* object) {
    if (!object) return;
    if (object->transform().parent()) {
        Log::Warning("DontDestroyOnLoad works on root objects only (\"", object->name(), "\")");
        return;
    }
    // Made on first use. Its index of -1 is shared with the untitled scene, so code tells it apart
    // by the persistent_ pointer.
    if (!persistent_) {
        scenes_.push_back(std::make_unique<Scene>("DontDestroyOnLoad", -1, ""));
        persistent_ = scenes_.back().get();
        persistent_->loaded_ = true;
    }
    persistent_->Adopt(object);
}

int Scenes::AddSceneLoaded(LoadedHandler handler, HandlePtr owner) {
    // Read before owner is moved from below. The flag lets FireLoaded tell a handler that never
    // had an owner, which stays, from one whose owner is gone.
    const bool hasOwner = bool(owner);
    handlers_.push_back({nextHandler_, std::move(handler), std::move(owner), hasOwner});
    return nextHandler_++;
}

void Scenes::RemoveSceneLoaded(int id) {
    std::erase_if(handlers_, [id](const Handler& h) { return h.id == id; });
}

// These forward to the engine that is current at the time of the call, so one has to exist.
void SceneManager::LoadScene(int buildIndex, LoadSceneMode mode, bool secondCopy) {
    Engine::Current().scenes().LoadScene(buildIndex, mode, secondCopy);
}
std::shared_ptr<AsyncOperation> SceneManager::LoadSceneAsync(int buildIndex, LoadSceneMode mode, bool secondCopy) {
    return Engine::Current().scenes().LoadSceneAsync(buildIndex, mode, secondCopy);
}
std::shared_ptr<AsyncOperation> SceneManager::UnloadSceneAsync(int buildIndex) {
    return Engine::Current().scenes().UnloadSceneAsync(buildIndex);
}
Scene& SceneManager::GetActiveScene() { return Engine::Current().scenes().activeScene(); }
int SceneManager::activeSceneBuildIndex() { return Engine::Current().scenes().activeSceneBuildIndex(); }
void SceneManager::DontDestroyOnLoad(SceneObject* object) { Engine::Current().scenes().DontDestroyOnLoad(object); }

} // namespace engine
