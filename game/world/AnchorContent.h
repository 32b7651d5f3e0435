#pragma once
// Puts the free-drive world's objects where the world parts leave their anchors:
// every "Anchors/Anchor <Name>" of a loaded part gets a copy of the resource
// "world/<Name>" (without spaces; the four businesses share "world/Business", which
// takes the number of its anchor). The home's doors, garage door and buy trigger
// and the dog are handed to the world manager, which shows them by ownership.
// A part loaded again gets its objects again; an anchor holds one copy.
#include <string>

#include "engine/core/Component.h"

namespace engine {
class Scene;
class SceneObject;
} // namespace engine

class AnchorContent : public engine::Behaviour {
public:
    static constexpr const char* kAnchors = "Anchors";
    static constexpr const char* kPrefix = "Anchor ";

    void Start() override;
    // Places the objects at the anchors of one scene.
    void Place(engine::Scene& scene);
    // The resource for an anchor's name ("Anchor Fuel Station" -> "world/FuelStation",
    // "Anchor Business 3" -> "world/Business"); "" for a name without the prefix.
    static std::string ResourceFor(const std::string& anchorName);

private:
    void Configure(engine::SceneObject& copy, engine::SceneObject& anchor, const std::string& what);
    int handler_ = 0;
};
