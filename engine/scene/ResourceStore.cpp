/*
 * Finds JSON documents by path and turns prefab documents into templates. A lookup tries
 * registered documents first, then a file under the content directory, then the families. Load
 * builds a template once and caches it, while LoadData hands out the document itself. cache_ holds
 * raw pointers to objects owned by the templates_ scene, so the two have to be emptied together.
 */
#include "engine/scene/ResourceStore.h"

#include <fstream>

#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/scene/ObjectBuilder.h"
#include "engine/scene/Scene.h"

namespace engine {

using nlohmann::json;

ResourceStore::ResourceStore(Engine& engine)
    : engine_(engine), templates_(std::make_unique<Scene>("<resources>", -2, "")) {}

ResourceStore::~ResourceStore() = default;

void ResourceStore::RegisterFamily(const std::string& prefix, Family family) {
    families_.emplace_back(prefix, std::move(family));
    // Longest prefix first, so "body/b" wins over "b".
    std::stable_sort(families_.begin(), families_.end(),
                     [](auto& a, auto& b) { return a.first.size() > b.first.size(); });
}

void ResourceStore::RegisterDocument(const std::string& path, json doc) { documents_[path] = std::move(doc); }

std::optional<json> ResourceStore::FindDocument(const std::string& path, bool quiet) {
    // The path becomes part of a file name below, so one that could climb out of the resources
    // directory is refused. The test is broad: "a..b" is refused too.
    if (path.empty() || path.find("..") != std::string::npos || path.front() == '/') {
        if (!quiet) Log::Error("resource path \"", path, "\" refused");
        return std::nullopt;
    }
    if (auto it = documents_.find(path); it != documents_.end()) return it->second;
    const auto file = engine_.contentDir() / "resources" / (path + ".json");
    if (std::filesystem::exists(file)) {
        std::ifstream in(file);
        // The last argument makes a parse failure return a discarded value instead of throwing. A
        // malformed file ends the search, so the families are not asked.
        json doc = json::parse(in, nullptr, false);
        if (doc.is_discarded()) {
            Log::Error(file.string(), ": malformed JSON");
            return std::nullopt;
        }
        return doc;
    }
    for (auto& [prefix, family] : families_) {
        if (path.compare(0, prefix.size(), prefix) != 0) continue;
        json doc = family(path);
        // A null result passes the path on: if "body/b" has no "body/b13", a family registered for
        // "b" is asked next.
        if (!doc.is_null()) return doc;
    }
    return std::nullopt;
}

// True means a document was found, not that Load can build an object from it.
bool ResourceStore::Exists(const std::string& path) {
    return cache_.count(path) || FindDocument(path, true).has_value();
}

SceneObject* ResourceStore::Load(const std::string& path) {
    if (auto it = cache_.find(path); it != cache_.end()) return it->second;
    auto doc = FindDocument(path, false);
    if (!doc) {
        Log::Warning("resource \"", path, "\" not found");
        return nullptr;
    }
    // A prefab file holds one object node, or {"object": node}.
    const json& node = doc->contains("object") ? (*doc)["object"] : *doc;
    ObjectBuilder builder(*templates_, "resource \"" + path + "\"", true);
    SceneObject* root = builder.Build(node);
    builder.ResolveReferences();
    // A failed build is not cached, so the next Load tries again.
    if (!root) return nullptr;
    cache_[path] = root;
    return root;
}

std::optional<json> ResourceStore::LoadData(const std::string& path) {
    auto doc = FindDocument(path, false);
    if (!doc) Log::Warning("data resource \"", path, "\" not found");
    return doc;
}

// Template pointers from earlier Load calls are invalid after this. Registered documents and
// families stay, so a later Load builds the template anew.
int ResourceStore::UnloadUnusedAssets() {
    ++unloadCount_;
    const int n = int(cache_.size());
    cache_.clear();
    // Instances are independent copies, so dropping the templates is always safe.
    templates_ = std::make_unique<Scene>("<resources>", -2, "");
    return n;
}

SceneObject* Resources::Load(const std::string& path) { return Engine::Current().resources().Load(path); }
std::optional<json> Resources::LoadData(const std::string& path) { return Engine::Current().resources().LoadData(path); }
int Resources::UnloadUnusedAssets() { return Engine::Current().resources().UnloadUnusedAssets(); }

} // namespace engine
