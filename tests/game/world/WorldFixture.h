#pragma once
// Free drive as a player starts it: the start scene's choices in V, the free-drive
// scene loaded, frames played on the fixed clock (0.02 s per frame).
#include <map>
#include <set>
#include <string>

#include "../core/GameFixture.h"
#include "engine/core/Engine.h"
#include "engine/core/SceneObject.h"
#include "engine/math/Random.h"
#include "engine/prefs/Prefs.h"
#include "engine/scene/Scene.h"
#include "engine/scene/Scenes.h"
#include "game/core/V.h"
#include "game/world/FreeDriveControl.h"
#include "game/world/SceneControl.h"

namespace worldtest {

struct FreeDrive : testgame::GameFixture {
    explicit FreeDrive(int environment, bool home = false) : GameFixture(0.02f) {
        V::PlaceToSpawn = environment;
        V::startInHome = home;
        V::isMultiFree = false;
        eng->random().Seed(7);
        // No traffic unless a test asks for it (it sets "CarQuantity" before Start).
        engine::Prefs::SetInt("CarQuantity", 0);
    }
    engine::Scene* Start() { return Enter(testgame::kFreeDrive); }
    // Build indices of the loaded world parts.
    std::set<int> Resident() {
        std::set<int> out;
        for (engine::Scene* s : eng->scenes().loadedScenes())
            if (s->buildIndex() != testgame::kFreeDrive) out.insert(s->buildIndex());
        return out;
    }
    // How many copies of each build index are loaded (never more than one).
    int MostCopies() {
        std::map<int, int> n;
        int most = 0;
        for (engine::Scene* s : eng->scenes().loadedScenes()) most = std::max(most, ++n[s->buildIndex()]);
        return most;
    }
};

} // namespace worldtest
