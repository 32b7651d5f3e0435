#pragma once
// A table of shared assets of one kind (shaders, materials, textures, meshes...):
// stored assets by name, and keys for run-time objects so that a field written by
// Instantiate's copy finds the very same object again.
//   key of a stored asset:  its name ("Car/Paint")
//   key of a run-time copy: its name, '#', a number ("Car/Paint (Instance)#12")
#include <algorithm>
#include <charconv>
#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <unordered_map>

namespace engine {

template <class T> class AssetLibrary {
public:
    // Stores an asset under its name; a later one of the same name replaces it.
    void Add(std::shared_ptr<T> asset) {
        if (asset) named_[asset->name()] = std::move(asset);
    }
    std::shared_ptr<T> FindNamed(const std::string& name) const {
        auto it = named_.find(name);
        return it == named_.end() ? nullptr : it->second;
    }
    size_t namedCount() const { return named_.size(); }

    // The field text for an asset: its name when it is the stored asset of that
    // name, else a live key that only this process resolves.
    std::string KeyOf(const std::shared_ptr<T>& asset) {
        if (!asset) return {};
        if (FindNamed(asset->name()) == asset) return asset->name();
        auto it = ids_.find(asset.get());
        if (it == ids_.end() || live_[it->second].lock() != asset) {
            if (live_.size() >= pruneAt_) Prune();
            const uint64_t id = nextId_++;
            ids_[asset.get()] = id;
            live_[id] = asset;
            return asset->name() + "#" + std::to_string(id);
        }
        return asset->name() + "#" + std::to_string(it->second);
    }

    // A stored asset by name, or a live run-time object by its key. A live key whose
    // object is gone falls back to the stored asset of its name part.
    std::shared_ptr<T> Resolve(const std::string& key) const {
        const auto hash = key.rfind('#');
        if (hash != std::string::npos && hash + 1 < key.size()) {
            uint64_t id = 0;
            const char* first = key.data() + hash + 1;
            const char* last = key.data() + key.size();
            auto [end, ec] = std::from_chars(first, last, id);
            if (ec == std::errc() && end == last) {
                if (auto it = live_.find(id); it != live_.end())
                    if (auto sp = it->second.lock()) return sp;
                if (auto named = FindNamed(key)) return named;
                return FindNamed(key.substr(0, hash));
            }
        }
        return FindNamed(key);
    }

private:
    void Prune() {
        for (auto it = live_.begin(); it != live_.end();) {
            if (it->second.expired()) it = live_.erase(it);
            else ++it;
        }
        for (auto it = ids_.begin(); it != ids_.end();) {
            if (!live_.count(it->second)) it = ids_.erase(it);
            else ++it;
        }
        pruneAt_ = std::max<size_t>(64, live_.size() * 2);
    }

    std::map<std::string, std::shared_ptr<T>> named_;
    std::map<uint64_t, std::weak_ptr<T>> live_;
    std::unordered_map<const T*, uint64_t> ids_;
    uint64_t nextId_ = 1;
    size_t pruneAt_ = 64;
};

} // namespace engine
