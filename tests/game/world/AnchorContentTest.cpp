// The world's objects stand at the world parts' anchors once a part loads, wired
// to the world manager, and work for the player's car.
#include <gtest/gtest.h>

#include "WorldFixture.h"
#include "engine/core/Transform.h"
#include "engine/kits/CrowdWalkPath.h"
#include "engine/physics/Rigidbody.h"
#include "game/levels/SceneMenu.h"
#include "game/world/AnchorContent.h"
#include "game/world/CarLifter.h"
#include "game/world/DogMove.h"
#include "game/world/GasPistolMove.h"
#include "game/cars/CarDatas.h"
#include "game/driving/FuelTank.h"
#include "game/world/ProfitControl.h"

using worldtest::FreeDrive;

namespace {

// Looks an object up by path inside one world part, with the part number used as the scene's build
// index. The result is null both when the part is not loaded and when the path finds nothing, so
// tests assert on it before reading members, or dereference only paths that the scene must hold.
engine::SceneObject* InPart(int part, const std::string& path) {
    engine::Scene* s = engine::Engine::Current().scenes().GetSceneByBuildIndex(part);
    return s ? s->Find(path) : nullptr;
}

// Starts the game and steps frame by frame until the driving menu is up, at most 300 frames, so a
// start that never hands over ends in a failure and not in an endless loop. An ASSERT in a helper
// leaves only the helper: after a failure here the calling test still runs on.
void Drive(FreeDrive& game) {
    game.Start();
    for (int f = 0; f < 300 && V::MenuIndex != int(SceneMenu::Driving); ++f) game.eng->Step(1);
    ASSERT_EQ(V::MenuIndex, int(SceneMenu::Driving));
}

// Puts the player's car, standing, at a world point.
void CarTo(FreeDrive& game, const engine::Vec3& at) {
    // The old speed is cleared first, otherwise the car would drift away from the point during the
    // steps below. The car is set 0.6 above the point, and the five steps give physics time to
    // notice the trigger it now stands in.
    auto* rb = V::car->GetComponent<engine::Rigidbody>();
    rb->SetVelocity({0, 0, 0});
    V::car->transform().SetPosition(at + engine::Vec3(0, 0.6f, 0));
    game.eng->Step(5);
}

} // namespace

TEST(AnchorContent, ResourceNamesFollowTheAnchors) {
    // The prefix and a trailing number both drop out, so "Anchor Business 3" gives
    // "world/Business", while inner spaces vanish as in DragStartLights. A bare "Anchor " and a
    // name without the prefix give an empty string.
    struct Case { const char* anchor; const char* resource; } cases[] = {
        {"Anchor FuelStation", "world/FuelStation"}, {"Anchor Business 3", "world/Business"},
        {"Anchor Drag Start Lights", "world/DragStartLights"}, {"Anchor ", ""}, {"Spawn 1", ""},
    };
    for (const Case& c : cases) EXPECT_EQ(AnchorContent::ResourceFor(c.anchor), c.resource) << c.anchor;
}

TEST(AnchorContent, TheCityGetsItsPumpBusinessesLiftWalkersAndDog) {
    FreeDrive game(0);
    Drive(game);
    const int city = SceneControl::kMainCity;
    ASSERT_TRUE(InPart(city, "Anchors/Anchor FuelStation/FuelStation/Fuel"));
    SceneControl* world = V::sceneControl.get();
    ASSERT_TRUE(world->Business(1));
    ASSERT_TRUE(world->Business(2));
    EXPECT_EQ(world->Business(2)->idOfBuilding, 2);
    EXPECT_TRUE(InPart(city, "Anchors/Anchor Business 2/Business 2/BuyFastFoodBuilding2")) << "named after its number";
    ASSERT_EQ(world->carLifters.size(), 1u);
    CarLifter* lift = world->carLifters[0].get();
    EXPECT_NEAR(lift->UpPos.y - lift->DownPos.y, 1.8f, 1e-4f);
    ASSERT_TRUE(world->Dog);
    EXPECT_FALSE(world->Dog->activeSelf()) << "no home bought yet";
    auto* walk = InPart(city, "Anchors/Anchor Pedestrians/Pedestrians/Walk")->GetComponent<engine::CrowdWalkPath>();
    ASSERT_TRUE(walk->par);
    // One walker for each unit of the path's count, all parented under par.
    EXPECT_EQ(walk->par->transform().children().size(), size_t(walk->count));

    // Into the pump's trigger with a tank that is not full: the nozzle starts filling.
    auto* nozzle = InPart(city, "Anchors/Anchor FuelStation/FuelStation/Nozzle")->GetComponent<GasPistolMove>();
    V::car->GetComponent<CarDatas>()->fuelTank->setCurrentFuel(50);  // above half: no top-up
    CarTo(game, InPart(city, "Anchors/Anchor FuelStation")->transform().position());
    EXPECT_TRUE(nozzle->NowFilling);

    // The lift's trigger offers the lift.
    CarTo(game, lift->transform().position() + engine::Vec3(0, 0.2f, 0));
    EXPECT_EQ(V::freeDriveControl->actionIndex, FreeDriveControl::kLift);
}

TEST(AnchorContent, PlacesGetOneMapIconEachAlsoWhenTheirPartComesBack) {
    FreeDrive game(0);
    Drive(game);
    // Entries in the icon list can be empty, so each is tested before its name is read. The
    // comparison yields 0 or 1, which is added to the count.
    auto liveIcons = [] {
        int n = 0;
        for (auto& icon : V::allIconOnMap) n += icon && icon->gameObject().name() == "Money(Clone)";
        return n;
    };
    auto* business = InPart(SceneControl::kMainCity, "Anchors/Anchor Business 1/Business 1");
    ASSERT_TRUE(business);
    // The search starts at the business itself, so finding the icon proves it is a descendant and
    // leaves together with the part.
    engine::SceneObject* icon = business->Find("Money(Clone)");
    ASSERT_TRUE(icon) << "the business's icon goes with it";
    EXPECT_TRUE(icon->activeInHierarchy());
    EXPECT_NEAR(icon->transform().eulerAngles().x, 90, 1e-3f) << "lying flat";
    EXPECT_EQ(liveIcons(), 2) << "the city holds businesses 1 and 2";

    // Unloading must bring the count to 0 and loading again back to 2. A count of 4 would mean
    // that the old icons had stayed. The business is looked up by path once more at the end,
    // because the earlier pointers belong to the unloaded part.
    V::sceneControl->UnloadMainCity();
    game.eng->Step(2);
    EXPECT_EQ(liveIcons(), 0);
    V::sceneControl->LoadMainCity(true);
    game.eng->Step(2);
    EXPECT_EQ(liveIcons(), 2);
    ASSERT_TRUE(InPart(SceneControl::kMainCity, "Anchors/Anchor Business 1/Business 1")) << "placed again";
}
