#pragma once
// The lane publisher of a world scene: when created it copies the scene's lanes into
// V (the eight city rows, the four mountain loops, the mountain road and the two
// race-track lanes) and builds V::rowTrafficArrays, 18 rows of which 14..17 stay
// empty (no lane); at start it hides its own object.
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/math/Vec.h"

class Sort2 : public engine::Behaviour {
public:
    using Points = std::vector<engine::Vec3>;
    Points row1TrafficArrayV, row2TrafficArrayV, row3TrafficArrayV, row4TrafficArrayV;
    Points row5TrafficArrayV, row6TrafficArrayV, row7TrafficArrayV, row8TrafficArrayV;
    Points MountainRoadRoundBigV, MountainRoadRoundBigV2, MountainRoadRoundBigV3, MountainRoadRoundBigV4;
    Points MountainRoad402_1V, MountainRoad402_2V;
    // Waypoint paths of the race track: the children of each object, in order.
    engine::Ref<engine::SceneObject> waypointRacing402_1, waypointRacing402_2;
    // Removed at publication when set.
    engine::Ref<engine::SceneObject> allParentDestroy;

    // The number of rows of V::rowTrafficArrays.
    static constexpr int kRows = 18;

    void Fields(engine::FieldVisitor& f) override;
    void Awake() override;
    void Start() override;
};
