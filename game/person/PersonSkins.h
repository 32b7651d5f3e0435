#pragma once
// The person skins: 17 generated jointed bodies, resources "person" + n and
// "persons/person" + n (n 0..16) resolving to the same body. Each has the bones the
// body solver reads, a capsule collider, the person's behaviour components and a
// colour of its own.
#include <nlohmann/json.hpp>
#include <string>

struct PersonSkins {
    static constexpr int kCount = 17;
    // Registers both resource families with the current engine (once per engine).
    static void Ensure();
    // The skin number in a resource path, or -1 when it is not one of ours.
    static int SkinFromPath(const std::string& path);
    static nlohmann::json Document(int skin);
};
