#pragma once
// One entry of the level list: which level, which scene holds it, and how it is shown.
#include <memory>
#include <string>

#include "engine/scene/FieldVisitor.h"

namespace engine {
class Texture2D;
}

struct OneLevelScript {
    int id = 0;
    int SceneForLoad = 0;  // build index of the scene that holds the level
    int IndexInScene = 0;
    std::string Title;
    std::string image;  // picture resource of the level button
    void Fields(engine::FieldVisitor& f) {
        f("id", id);
        f("SceneForLoad", SceneForLoad);
        f("IndexInScene", IndexInScene);
        f("Title", Title);
        f("image", image);
    }
};
