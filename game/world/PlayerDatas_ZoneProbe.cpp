// The zone probe's report: the first zone box the player stands in names the zone.
#include "engine/core/SceneObject.h"
#include "game/core/PlayerDatas.h"
#include "game/core/V.h"
#include "game/world/FreeDriveControl.h"
#include "game/world/SceneControl.h"

// Turns a zone box's name into its number in V::TriggerCheck and, for two of the zones, also
// switches the atmosphere. It does nothing while the root of the zone triggers is missing or
// inactive, or while a number is already set, so later boxes cannot replace the first match.
void PlayerDatas::TriggerCheckName(const std::string& environment) {
    FreeDriveControl* fdc = V::freeDriveControl.get();
    if (!fdc || !fdc->allTriggersToRoadCheck || !fdc->allTriggersToRoadCheck->activeInHierarchy()) return;
    if (V::TriggerCheck != 0) return;
    struct Zone {
        const char* name;
        int code;
    };
    static constexpr Zone kZones[] = {{"onMainCity", 1}, {"onRoad1", 2},        {"onDesert", 3},
                                      {"onMountain", 4}, {"onRoad2", 5},        {"onStraightRoad", 6},
                                      {"onIsland", 7},   {"onParking", 8},      {"onRacing", 9}};
    for (const Zone& z : kZones) {
        // A name not in the table leaves V::TriggerCheck at 0, so another box can still set it.
        if (environment != z.name) continue;
        V::TriggerCheck = z.code;
        if (V::sceneControl && z.code == 1) V::sceneControl->SetScenePart(&V::sceneControl->cityScenePartSettings);
        if (V::sceneControl && z.code == 5) V::sceneControl->SetScenePart(&V::sceneControl->road2ScenePartSettings);
        return;
    }
}
