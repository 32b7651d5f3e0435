/*
 * Builds the showroom documents on demand. The constructor registers the path family with a
 * callback into Document, which takes the number out of the path, reads that car's document and
 * copies out its wheel nodes. Nothing is kept between calls, so each one works from the car
 * document it has just read.
 */
#include "game/cars/SellModelResources.h"

#include <string>

#include "engine/scene/ResourceStore.h"
#include "game/cars/CarResources.h"

using nlohmann::json;

namespace {
constexpr const char* kFamily = "sell model/";
constexpr const char* kWheels[] = {"FL", "FR", "RL", "RR"};
} // namespace

SellModelResources::SellModelResources() {
    engine::Engine::Current().resources().RegisterFamily(kFamily, [this](const std::string& p) { return Document(p); });
}

SellModelResources& SellModelResources::Ensure() { return engine::Engine::Current().system<SellModelResources>(); }

json SellModelResources::Document(const std::string& path) const {
    const auto number = CarResources::NumberAfter(path, kFamily);
    if (!number) return nullptr;
    const json car = CarResources::Ensure().CarDocument("car" + std::to_string(*number));
    if (!car.is_object() || !car.contains("children")) return nullptr;
    // Object paths cannot hold the family's slash: the root takes a plain name.
    const std::string root = "SellModel" + std::to_string(*number);
    json children = json::array();
    for (const json& child : car["children"]) {
        const std::string name = child.value("name", "");
        for (const char* wheel : kWheels)
            if (name == wheel) {
                // The wheel node's own components are not carried over, only its name, place and
                // children.
                json copy = {{"name", name}};
                if (child.contains("position")) copy["position"] = child["position"];
                if (child.contains("children")) copy["children"] = child["children"];
                children.push_back(copy);
            }
    }
    // For number 12 the root is SellModel12 and left names SellModel12/FL, so root and references
    // must change together.
    return {{"name", root},
            {"components",
             {{{"type", "SellCarValues"}, {"fields", {{"left", root + "/FL"}, {"right", root + "/FR"}}}}}},
            {"children", children}};
}
