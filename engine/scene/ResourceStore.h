#pragma once
// Game resources by path: prefabs ("car13", "body/b13") from JSON files under
// <content>/resources/, or made by code for a family of names from a template and
// a table; and plain data documents ("AllLevelOrder"), of which every load is a
// fresh copy. Prefabs are cached as templates until unused assets are released.
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

namespace engine {

class Engine;
class Scene;
class SceneObject;

class ResourceStore {
public:
    // Makes the prefab document for `path` (one object node), or null JSON when the
    // family has no such member.
    using Family = std::function<nlohmann::json(const std::string& path)>;

    explicit ResourceStore(Engine& engine);
    ~ResourceStore();

    // The prefab template for a path: instantiate it, never change it. Null (logged) when missing.
    SceneObject* Load(const std::string& path);
    // Whether a prefab exists, without logging.
    bool Exists(const std::string& path);
    // A data document; a fresh copy on every call. Empty (logged) when missing.
    std::optional<nlohmann::json> LoadData(const std::string& path);

    // A family of prefabs whose paths start with `prefix` ("car", "w", "body/b").
    void RegisterFamily(const std::string& prefix, Family family);
    // A prefab or data document given by code, under a path.
    void RegisterDocument(const std::string& path, nlohmann::json doc);

    // Drops every cached template; returns how many were dropped.
    int UnloadUnusedAssets();
    int unloadCount() const { return unloadCount_; }
    size_t cachedCount() const { return cache_.size(); }

private:
    std::optional<nlohmann::json> FindDocument(const std::string& path, bool quiet);

    Engine& engine_;
    std::unique_ptr<Scene> templates_;
    std::map<std::string, SceneObject*> cache_;
    std::vector<std::pair<std::string, Family>> families_;
    std::map<std::string, nlohmann::json> documents_;
    int unloadCount_ = 0;
};

// Static shorthands over the current engine's resources.
class Resources {
public:
    static SceneObject* Load(const std::string& path);
    static std::optional<nlohmann::json> LoadData(const std::string& path);
    static int UnloadUnusedAssets();
};

} // namespace engine
