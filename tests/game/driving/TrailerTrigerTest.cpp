// The trailer's contacts in a level: which hits fail the level and with what
// reason, and the hitch that goes with a removed trailer.
#include <gtest/gtest.h>

#include "TestEngine.h"
#include "engine/core/Engine.h"
#include "engine/physics/CharacterJoint.h"
#include "engine/physics/Collision.h"
#include "engine/physics/Rigidbody.h"
#include "engine/scene/Instantiate.h"
#include "engine/scene/ResourceStore.h"
#include "engine/scene/Scenes.h"
#include "game/cars/CarResources.h"
#include "game/core/PlayerDatas.h"
#include "game/core/V.h"
#include "game/driving/TrailerTriger.h"

namespace {

// The tag and layer are what tell one kind of obstacle from another in these tests.
engine::SceneObject* Other(const char* tag, int layer) {
    engine::SceneObject* o = engine::CreateObject("other");
    o->SetTag(tag);
    o->SetLayer(layer);
    return o;
}

// Builds a one-contact collision by hand, so a test can call the handler with an exact speed and
// angle and needs no real impact. It keeps pointers to the other object, which must outlive it.
engine::Collision Hit(engine::SceneObject& other, const engine::Vec3& relativeVelocity, const engine::Vec3& normal) {
    engine::Collision c;
    c.gameObject = &other;
    c.transform = &other.transform();
    c.relativeVelocity = relativeVelocity;
    engine::ContactPoint p;
    p.normal = normal;
    c.contacts.push_back(p);
    return c;
}

// Replaces the current scene with an empty one named "level". The flag is set after the load, and
// before the tests create their trailer.
void LoadLevelScene() {
    engine::Engine::Current().scenes().LoadSceneFromJson({{"objects", nlohmann::json::array()}}, "level", 2,
                                                        engine::LoadSceneMode::Single);
    V::isLevelScene = true;
}

} // namespace

// Each row is one hit with the contact normal along z. A sideways hit has a cosine of 0, so 3 m/s
// gives 0.1 x 3 x 0.3 = 0.09. The head-on labels fit a bracket capped at 1: 0.1 x 3 x 1 = 0.3. The
// rows place the wall's limit between 0.1 and 0.3, and the traffic car's between 0.3 and 0.6.
TEST(TrailerTriger, HardHitsFailTheLevelWithTheirReason) {
    struct Case {
        const char* what;
        const char* tag;
        int layer;
        engine::Vec3 rv;
        bool started;
        const char* fail;  // "" for none
    } cases[] = {
        // s = 0.1 x |rv| x (|cos| + 0.3), capped at 1
        {"wall at 3 m/s head on: s 0.3", "Untagged", 0, {0, 0, -3}, true, "Trailer Damaged!"},
        {"wall at 1 m/s: s 0.1", "Untagged", 0, {0, 0, -1}, true, ""},
        {"wall grazed sideways at 3 m/s: s 0.09", "Untagged", 0, {3, 0, 0}, true, ""},
        {"traffic car at 3 m/s: s 0.3", "TrafficCar", 0, {0, 0, -3}, true, ""},
        {"traffic car at 6 m/s: s 0.6", "TrafficCar", 0, {0, 0, -6}, true, "Avoid traffic cars :)"},
        {"pedestrian touched: s 0.2", "ped", 0, {0, 0, -0.2f}, true, "Trailer Damaged!"},
        {"road", "Road", 0, {0, 0, -6}, true, ""},
        {"the driver", "DriverPerson", 0, {0, 0, -6}, true, ""},
        {"layer 15", "Untagged", 15, {0, 0, -6}, true, ""},
        {"before the level starts", "Untagged", 0, {0, 0, -6}, false, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        testsupport::TestEngine eng;
        LoadLevelScene();
        CarResources::Ensure();
        // These statics outlive the engine made for each row, so they are reset here or one row's
        // failure would leak into the next.
        V::isCarDamaged = false;
        V::failString.clear();
        V::LevelStarted = c.started;
        engine::SceneObject* trailer = PlayerDatas::loadTrailerFromResource({0, 0, 0}, {0, 0, 0}, 0);
        ASSERT_TRUE(trailer);
        auto* triger = trailer->GetComponent<TrailerTriger>();
        ASSERT_TRUE(triger);
        engine::SceneObject* other = Other(c.tag, c.layer);
        triger->OnCollisionEnter(Hit(*other, c.rv, {0, 0, 1}));
        // Compared as a std::string because comparing two char pointers would compare addresses,
        // not text.
        const bool fails = std::string(c.fail) != "";
        // The damage flag is set during the hit itself, while the reason text comes later. The two
        // runs below total 0.25 and then 0.35 s, on either side of the 0.3 s delay.
        EXPECT_EQ(V::isCarDamaged, fails);
        eng->RunFor(0.25f);
        EXPECT_EQ(V::failString, "") << "not before 0.3 s";
        eng->RunFor(0.1f);
        EXPECT_EQ(V::failString, c.fail);
        if (fails) {
            EXPECT_FALSE(triger->isCollidedWIthTraffic) << "cleared by the failure";
        }
    }
}

// All the hits here are at 9 m/s head on, well above the speeds that fail the level in the table
// test. A flag that stays false therefore means the hit was ignored, not that it was too soft.
TEST(TrailerTriger, TheTowingCarAndAPendingFailureAreIgnored) {
    testsupport::TestEngine eng;
    LoadLevelScene();
    CarResources::Ensure();
    V::LevelStarted = true;
    V::isCarDamaged = false;
    engine::SceneObject* trailer = PlayerDatas::loadTrailerFromResource({0, 0, 0}, {0, 0, 0}, 1);
    auto* triger = trailer->GetComponent<TrailerTriger>();
    // The truck's own collider, a child of the player's car.
    engine::SceneObject* car = engine::CreateObject("car");
    engine::SceneObject* collider = engine::CreateObject("Collider");
    collider->transform().SetParent(&car->transform(), false);
    V::car = car;
    // The hit names the child collider, not the car, so the car has to be recognised through the
    // parent.
    triger->OnCollisionEnter(Hit(*collider, {0, 0, -9}, {0, 0, 1}));
    EXPECT_FALSE(V::isCarDamaged);
    // A dropped load being handled by the level.
    V::loadColidedInvoked = true;
    triger->OnCollisionEnter(Hit(*Other("Untagged", 0), {0, 0, -9}, {0, 0, 1}));
    EXPECT_FALSE(V::isCarDamaged);
    // With the flag down again, the same kind of hit now counts, which shows the flag was what
    // held it back.
    V::loadColidedInvoked = false;
    // A second hit while one failure is pending schedules nothing more.
    triger->OnCollisionEnter(Hit(*Other("Untagged", 0), {0, 0, -9}, {0, 0, 1}));
    EXPECT_TRUE(V::isCarDamaged);
    // Emptied so that the text read at the end can only have been written by the pending failure.
    V::failString.clear();
    // On its own this hit would give the traffic car reason, so the final text tells which of the
    // two hits was kept.
    triger->OnCollisionEnter(Hit(*Other("TrafficCar", 0), {0, 0, -9}, {0, 0, 1}));
    eng->RunFor(0.35f);
    EXPECT_EQ(V::failString, "Trailer Damaged!") << "the first hit's reason";
}

TEST(TrailerTriger, HitchGoesWithTheTrailer) {
    // The player's truck outside a level drops its trailer: the hitch goes too, and
    // the truck rolls freely instead of hanging from the place it was spawned.
    testsupport::TestEngine eng(0.02f);
    engine::Engine::Current().scenes().LoadSceneFromJson({{"objects", nlohmann::json::array()}}, "plain", 5,
                                                        engine::LoadSceneMode::Single);
    V::isLevelScene = false;
    PlayerDatas::LoadCarFromResource(70, {0, 3, 0});
    ASSERT_TRUE(V::car);
    engine::SceneObject& truck = *V::car;
    // The joint must exist right after loading, or its absence after the steps would prove
    // nothing.
    ASSERT_TRUE(truck.GetComponent<engine::CharacterJoint>());
    eng->Step(3);
    EXPECT_FALSE(truck.transform().Find("Trailer"));
    EXPECT_FALSE(truck.GetComponent<engine::CharacterJoint>());
    eng->RunFor(1.f);
    // The truck starts at a height of 3 m. Free fall covers about 4.9 m in one second, enough to
    // take it below 0, while a truck still held at its spawn point would stay above.
    EXPECT_LT(truck.transform().position().y, 0) << "nothing holds the truck up (there is no ground)";
}
