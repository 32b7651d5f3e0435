/*
 * Generates box-shaped body-kit parts from resource paths and prepares a car's BodyKits for them.
 * Register ties the "bodyKits/" prefix to KitDocument, which reads the part kind and number from
 * the path and has Part write the JSON. Dress sets the variant counts, fills the marker lists with
 * new child objects and then calls Register. Part numbers in paths and marker list indexes share
 * one numbering, in which 0 means no part for spoilers and air intakes.
 */
#include "game/tuning/BodyKitContent.h"

#include <nlohmann/json.hpp>
#include <string>

#include "engine/core/Engine.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Transform.h"
#include "engine/scene/ResourceStore.h"
#include "game/tuning/BodyKits.h"

namespace {

using nlohmann::json;

// A box part with its mesh renderer and the body-kit values of its slot.
json Part(const std::string& name, int type, const float size[3], const float pos[3], int variant) {
    // The size array needs three floats. A null pos leaves localPosition out, as for spoilers and
    // intakes, which have markers on the car instead.
    json values = {{"type", "bodyKitValues"}, {"fields", {{"Type", type}}}};
    if (pos) values["fields"]["localPosition"] = {pos[0], pos[1], pos[2]};
    json o = {{"name", name},
              {"scale", {size[0], size[1] * (1 + 0.15f * float(variant)), size[2]}},
              {"components",
               json::array({{{"type", "MeshFilter"}, {"fields", {{"mesh", "Cube"}}}},
                            {{"type", "MeshRenderer"}, {"fields", {{"materials", json::array({"Default"})}}}},
                            values})}};
    return o;
}

// Reads the number after a prefix and accepts nothing but digits there: "hood2" with "hood" gives
// 2, while "hood" and "hood2a" give no value.
std::optional<int> NumberAt(const std::string& path, const std::string& prefix) {
    if (path.rfind(prefix, 0) != 0 || path.size() == prefix.size()) return std::nullopt;
    int n = 0;
    for (size_t i = prefix.size(); i < path.size(); ++i) {
        if (path[i] < '0' || path[i] > '9') return std::nullopt;
        n = n * 10 + (path[i] - '0');
    }
    return n;
}

json KitDocument(const std::string& path) {
    const float spoiler[3] = {1.4f, 0.08f, 0.3f}, intake[3] = {0.4f, 0.1f, 0.5f};
    // Numbering starts at 1 here, so "bodyKits/spoiler0" gets no part.
    if (auto id = NumberAt(path, "bodyKits/spoiler"); id && *id >= 1 && *id <= BodyKitContent::kMarkerVariants)
        return Part("spoiler" + std::to_string(*id), BodyKits::Spoiler, spoiler, nullptr, *id);
    if (auto id = NumberAt(path, "bodyKits/airintake"); id && *id >= 1 && *id <= BodyKitContent::kMarkerVariants)
        return Part("airintake" + std::to_string(*id), BodyKits::HoodAirIntake, intake, nullptr, *id);
    // "bodyKits/kit" + car + "/" + part + id
    const std::string kit = "bodyKits/kit";
    if (path.rfind(kit, 0) != 0) return nullptr;
    // The text between "kit" and the slash is not examined, so each car gets the same shapes:
    // "bodyKits/kit3/hood1" and "bodyKits/kit7/hood1" give equal documents.
    const size_t slash = path.find('/', kit.size());
    if (slash == std::string::npos) return nullptr;
    struct Kind {
        const char* name;
        int type;
        float size[3], pos[3];
    } kinds[] = {
        {"fbumper", BodyKits::FrontBumper, {1.8f, 0.35f, 0.25f}, {0, 0.3f, 2.2f}},
        {"rbumper", BodyKits::RearBumper, {1.8f, 0.35f, 0.25f}, {0, 0.3f, -2.2f}},
        {"skirts", BodyKits::Skirts, {1.9f, 0.12f, 3.2f}, {0, 0.15f, 0}},
        {"hood", BodyKits::Hood, {1.5f, 0.06f, 1.1f}, {0, 0.75f, 1.5f}},
        {"fender", BodyKits::Fender, {1.95f, 0.3f, 0.9f}, {0, 0.55f, 1.6f}},
    };
    const std::string rest = path.substr(slash + 1);
    for (const Kind& k : kinds) {
        auto id = NumberAt(rest, k.name);
        // A different kind and a number out of range both move on to the next entry. Unlike
        // spoilers, 0 is valid here. No kind name begins another, so the order of the table does
        // not matter.
        if (!id || *id >= BodyKitContent::kVariants) continue;
        // The variant also sets the height, 15 percent more per step: front bumper 2 is 0.35 * 1.3
        // = 0.455 high.
        json o = Part(std::string(k.name) + std::to_string(*id), k.type, k.size, k.pos, *id);
        if (k.type == BodyKits::RearBumper && *id > 0) {
            // Variants 1 and up bring their own two exhaust outlets.
            o["children"] = json::array({{{"name", "exhaust"}, {"position", {-0.3f, -0.3f, -0.6f}}},
                                         {{"name", "exhaust"}, {"position", {0.3f, -0.3f, -0.6f}}}});
        }
        return o;
    }
    return nullptr;
}

} // namespace

void BodyKitContent::Register() {
    auto& store = engine::Engine::Current().resources();
    store.RegisterFamily("bodyKits/", [](const std::string& p) { return KitDocument(p); });
}

void BodyKitContent::Dress(BodyKits& kits, int carId) {
    kits.bumperCountFront = kits.bumperCountRear = kits.skirtsCount = kits.hoodCount = kits.fenderCount = kVariants;
    struct Markers {
        std::vector<engine::Ref<engine::Transform>>* list;
        const char* name;
        engine::Vec3 at;
    } lists[] = {{&kits.spoilers, "spoiler", {0, 1.0f, -2.0f}},
                 {&kits.airIntakesHood, "hood intake", {0, 0.85f, 1.4f}},
                 {&kits.airIntakeRoof, "roof intake", {0, 1.35f, 0.1f}}};
    for (Markers& m : lists) {
        // Assigning drops earlier entries and puts an empty one first, so a part's number is also
        // its index in the list.
        m.list->assign(1, nullptr);  // entry 0: no part
        for (int id = 1; id <= kMarkerVariants; ++id) {
            engine::SceneObject* marker = engine::Engine::Current().CreateObject(
                std::string(m.name) + " marker " + std::to_string(id), kits.gameObject().scene());
            marker->transform().SetParent(&kits.transform(), false);
            // Set after the parenting so that it counts from the car. Each marker sits 0.02 higher
            // than the one before: spoiler marker 3 is at height 1.06.
            marker->transform().SetLocalPosition(m.at + engine::Vec3{0, 0.02f * float(id), 0});
            m.list->push_back(&marker->transform());
        }
    }
    (void)carId;
    Register();
}
