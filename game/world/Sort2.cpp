/*
 * Hands the lane points stored in the component over to the shared lists in V, where code such as
 * the traffic spawner reads them. Awake does all the publishing in a fixed order: the named lanes
 * first, then the numbered row table built from them, then the removal of an object that is no
 * longer needed. Start only switches the object off, after Awake has finished.
 */
#include "game/world/Sort2.h"

#include "engine/core/Engine.h"
#include "engine/core/ComponentRegistry.h"
#include "engine/core/Log.h"
#include "engine/core/Object.h"
#include "engine/core/SceneObject.h"
#include "engine/scene/FieldVisitor.h"
#include "game/core/PlayerDatas.h"
#include "game/core/V.h"

// Publishes before any other component of its scene starts reading the lanes.
ENGINE_REGISTER_COMPONENT_ORDER(Sort2, -80);

void Sort2::Fields(engine::FieldVisitor& f) {
    f("row1TrafficArrayV", row1TrafficArrayV);
    f("row2TrafficArrayV", row2TrafficArrayV);
    f("row3TrafficArrayV", row3TrafficArrayV);
    f("row4TrafficArrayV", row4TrafficArrayV);
    f("row5TrafficArrayV", row5TrafficArrayV);
    f("row6TrafficArrayV", row6TrafficArrayV);
    f("row7TrafficArrayV", row7TrafficArrayV);
    f("row8TrafficArrayV", row8TrafficArrayV);
    f("MountainRoadRoundBigV", MountainRoadRoundBigV);
    f("MountainRoadRoundBigV2", MountainRoadRoundBigV2);
    f("MountainRoadRoundBigV3", MountainRoadRoundBigV3);
    f("MountainRoadRoundBigV4", MountainRoadRoundBigV4);
    f("MountainRoad402_1V", MountainRoad402_1V);
    f("MountainRoad402_2V", MountainRoad402_2V);
    f("waypointRacing402_1", waypointRacing402_1);
    f("waypointRacing402_2", waypointRacing402_2);
    f("allParentDestroy", allParentDestroy);
}

namespace {

// Collects the direct children in their order and lets PlayerDatas turn them into points. An unset
// path passes on an empty list, so a scene without the race track needs no special case.
Sort2::Points PathPoints(const engine::Ref<engine::SceneObject>& path) {
    std::vector<engine::Ref<engine::Transform>> ts;
    if (path)
        for (auto* child : path->transform().children()) ts.emplace_back(child);
    return PlayerDatas::FromTransformToVector3(ts);
}

} // namespace

void Sort2::Awake() {
    V::row1TrafficArray = row1TrafficArrayV;
    V::row2TrafficArray = row2TrafficArrayV;
    V::row3TrafficArray = row3TrafficArrayV;
    V::row4TrafficArray = row4TrafficArrayV;
    V::row5TrafficArray = row5TrafficArrayV;
    V::row6TrafficArray = row6TrafficArrayV;
    V::row7TrafficArray = row7TrafficArrayV;
    V::row8TrafficArray = row8TrafficArrayV;
    // These two lanes are reached through their own names in V only; the row table below does not
    // include them.
    V::RacingPlaceRoad402_1 = PathPoints(waypointRacing402_1);
    V::RacingPlaceRoad402_2 = PathPoints(waypointRacing402_2);
    V::MountainRoadRoundBig = MountainRoadRoundBigV;
    V::MountainRoadRoundBig2 = MountainRoadRoundBigV2;
    V::MountainRoadRoundBig3 = MountainRoadRoundBigV3;
    V::MountainRoadRoundBig4 = MountainRoadRoundBigV4;
    V::MountainRoad402_1 = MountainRoad402_1V;
    V::MountainRoad402_2 = MountainRoad402_2V;
    // Resets all the rows first, so that rows which get no lane cannot keep points from a scene
    // loaded earlier.
    V::rowTrafficArrays.assign(kRows, {});
    // The position in this list is the row number: row4 lands in row 3, which TrafficCarControl
    // reads as the main loop, the mountain loops in 8 to 11 and the mountain road in 12 and 13. A
    // new lane belongs at the end, or the rows after it would change their numbers.
    const Points* rows[] = {&V::row1TrafficArray,     &V::row2TrafficArray,     &V::row3TrafficArray,
                            &V::row4TrafficArray,     &V::row5TrafficArray,     &V::row6TrafficArray,
                            &V::row7TrafficArray,     &V::row8TrafficArray,     &V::MountainRoadRoundBig,
                            &V::MountainRoadRoundBig2, &V::MountainRoadRoundBig3, &V::MountainRoadRoundBig4,
                            &V::MountainRoad402_1,    &V::MountainRoad402_2};
    // The list has 14 entries and must never outgrow kRows, as the index is not checked here.
    for (size_t i = 0; i < std::size(rows); ++i) V::rowTrafficArrays[i] = *rows[i];
    engine::Log::Info("lanes published: main loop ", V::row4TrafficArray.size(), " points");
    // Comes after the waypoint paths have been read, so they may lie under the object that is
    // removed.
    if (allParentDestroy) engine::Destroy(allParentDestroy.get());
}

void Sort2::Start() { gameObject().SetActive(false); }
