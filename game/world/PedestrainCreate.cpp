#include "game/world/PedestrainCreate.h"

#include <algorithm>

#include "engine/anim/LookAtIk.h"
#include "engine/core/ComponentRegistry.h"
#include "engine/core/Engine.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Transform.h"
#include "engine/kits/CrowdConcert.h"
#include "engine/kits/CrowdStandingGroup.h"
#include "engine/kits/CrowdWalkPath.h"
#include "engine/scene/FieldVisitor.h"
#include "game/cars/CarDatas.h"
#include "game/core/V.h"
#include "game/levels/LevelScript.h"
#include "game/person/PersonIk.h"

ENGINE_REGISTER_COMPONENT(PedestrainCreate);

void PedestrainCreate::Fields(engine::FieldVisitor& f) {
    f("walkPath", walkPath);
    f("talkingPeople", talkingPeople);
    f("standingPeopleConcert", standingPeopleConcert);
}

void PedestrainCreate::Start() {
    for (auto& path : walkPath) {
        if (!path) continue;
        if (V::quality == -1) {
            // No walkers at all: only the old ones go.
            if (path->par) engine::Engine::Current().DestroyImmediate(path->par.get());
            path->par = nullptr;
            continue;
        }
        path->SpawnPeople();
    }
    // The audience of earlier scenes is gone; its entries read as empty and are dropped.
    std::erase_if(V::PersonAudience, [](const V::Obj& o) { return !o; });
    for (auto& group : talkingPeople) {
        if (!group) continue;
        group->RemovePeople();
        group->Populate();
        // Only a level's audience: free drive also carries a level controller (for its menus)
        // and would turn its people toward a parking spot it does not have.
        if (!V::isLevelScene || !V::car || !V::levelScript || !group->par) continue;
        for (engine::Transform* person : group->par->transform().children()) JoinAudience(person->gameObject());
    }
    if (standingPeopleConcert) standingPeopleConcert->Populate();
}

void PedestrainCreate::JoinAudience(engine::SceneObject& person) {
    engine::Transform& t = person.transform();
    t.LookAt(V::levelScript->parkingTriggerParentPos);
    t.SetEulerAngles({0, t.eulerAngles().y, 0});
    if (auto* ik = person.GetComponent<PersonIk>()) ik->SetEnabled(false);
    auto* look = person.GetOrAddComponent<engine::LookAtIk>();
    look->weight = 0;
    auto* cd = V::car->GetComponent<CarDatas>();
    if (cd && cd->body) look->target = &cd->body->transform();
    V::PersonAudience.emplace_back(&person);
}
