#pragma once
// Sets up the scene's pedestrians when it starts: the walking paths spawn their
// walkers afresh, the standing groups are rebuilt, and the concert crowd, when the
// scene has one, is filled. In a level scene with a car the standing people face the
// parking spot, keep their heads free until the car is chosen as their look-at
// target, and become the level's audience (V.PersonAudience).
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Ref.h"

namespace engine {
class CrowdWalkPath;
class CrowdStandingGroup;
class CrowdConcert;
class SceneObject;
} // namespace engine

class PedestrainCreate : public engine::Behaviour {
public:
    std::vector<engine::Ref<engine::CrowdWalkPath>> walkPath;
    std::vector<engine::Ref<engine::CrowdStandingGroup>> talkingPeople;
    engine::Ref<engine::CrowdConcert> standingPeopleConcert;

    void Fields(engine::FieldVisitor& f) override;
    void Start() override;

private:
    void JoinAudience(engine::SceneObject& person);
};
