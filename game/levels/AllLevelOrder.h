#pragma once
// The component of the resource "AllLevelOrder": the level list, one entry per
// level in play order, with the build index of the scene that holds it as stored
// (the scene controller adds 1 on its own copy).
#include <vector>

#include "engine/core/Component.h"
#include "game/levels/OneLevelScript.h"

class AllLevelOrder : public engine::Behaviour {
public:
    std::vector<OneLevelScript> LevelsDatas;
    void Fields(engine::FieldVisitor& f) override { f("LevelsDatas", LevelsDatas); }
};
