#pragma once
// The content check of the parking levels: what each level id's rules need from
// its list entry, its record and its scene. Every problem is one line that starts
// with "level <id>:".
#include <string>
#include <vector>

#include "engine/math/Vec.h"
#include "game/levels/LevelDatas.h"
#include "game/levels/OneLevelScript.h"

namespace levelcheck {

// A trigger box in world space (centre and full size, not turned).
struct Box {
    engine::Vec3 centre{0, 0, 0}, size{0, 0, 0};
    bool Crossed(const engine::Vec3& a, const engine::Vec3& b) const;
};

// What a loaded level scene holds besides its records.
struct SceneFacts {
    int buildIndex = -1;
    int records = 0;
    bool cornerCubes = false;  // the four cubes, named "FLeft" "FRight" "RLeft" "RRight", and their parent
    bool cameraButton = false;
    std::vector<int> cargoGroups;  // pieces per cargo group; empty: no cargo controller
    std::vector<std::vector<engine::Vec3>> paths;
    std::vector<Box> playerStop, rivalStop;  // the racing start lines, by lane
    bool finish = false;
    bool worldControl = false;
    bool towLoad = false;
    bool redCarStart = false;
};

// Reads the facts of the active scene (a level scene that has just been loaded).
SceneFacts ReadActiveScene();

// The problems of one level; `carExists` answers whether a car number has a resource.
std::vector<std::string> CheckLevel(int id, const OneLevelScript& entry, const LevelDatas& record,
                                    const SceneFacts& scene, bool (*carExists)(int));

} // namespace levelcheck
