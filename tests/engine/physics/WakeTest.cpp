// A body asleep on a static collider wakes and falls when the collider goes away,
// is disabled, moves or leaves the layers the body collides with.
#include "PhysicsFixture.h"

#include "engine/core/Object.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/scene/Scene.h"
#include "engine/scene/Scenes.h"

using namespace physicstest;

TEST_F(PhysicsTest, BodiesAsleepOnAColliderWakeWhenItChanges) {
    enum Change { Destroyed, Disabled, Deactivated, Moved, Relayered };
    struct Case {
        const char* what;
        Change change;
    } cases[] = {{"destroyed", Destroyed},
                 {"collider disabled", Disabled},
                 {"object deactivated", Deactivated},
                 {"moved down", Moved},
                 {"moved to an ignored layer", Relayered}};
    // All cases share one world and one layer matrix, so each must undo its changes before the
    // next builds a floor in the same place.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        SceneObject* floor = Box("Floor", {0, -0.5f, 0}, {4, 1, 4});
        // A far-away ground catches the box once it falls.
        Box("Catch", {0, -20.5f, 0}, {40, 1, 40});
        SceneObject* crate = Box("Crate", {0, 0.5f, 0}, {1, 1, 1}, 10);
        auto* rb = crate->GetComponent<Rigidbody>();
        // The cap of 400 steps makes a crate that stays awake fail the assertion below instead of
        // looping forever.
        for (int i = 0; i < 400 && !rb->IsSleeping(); ++i) Steps(1);
        ASSERT_TRUE(rb->IsSleeping()) << "the crate settles and sleeps";
        const float restY = crate->transform().position().y;

        switch (c.change) {
        case Destroyed: Destroy(floor); break;
        case Disabled: floor->GetComponent<BoxCollider>()->SetEnabled(false); break;
        case Deactivated: floor->SetActive(false); break;
        // The floor's top drops from 0 to -5, leaving the crate far more than the 0.5 of fall that
        // is checked.
        case Moved: floor->transform().SetPosition({0, -5.5f, 0}); break;
        case Relayered:
            // The pair is ignored while this test has nothing on layer 9, so the change that must
            // wake the crate is SetLayer.
            Physics::IgnoreLayerCollision(0, 9, true);
            floor->SetLayer(9);
            break;
        }
        Steps(25);
        EXPECT_LT(crate->transform().position().y, restY - 0.5f) << "the crate falls once its floor changes";

        Destroy(crate);
        for (auto* o : SceneManager::GetActiveScene().GetRootGameObjects()) Destroy(o);
        // Left ignored, the pair would carry over into whatever uses these layers next.
        Physics::IgnoreLayerCollision(0, 9, false);
        Steps(1);
    }
}
