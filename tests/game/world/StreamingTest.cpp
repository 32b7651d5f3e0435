// World parts: what each load keeps and drops, bursts of crossings, and a rescue
// tour along the world with the resident parts after each stop.
#include <gtest/gtest.h>

#include <map>

#include "WorldFixture.h"
#include "engine/core/Log.h"
#include "engine/physics/Rigidbody.h"

using worldtest::FreeDrive;

namespace {

const std::set<int> kAllParts = {14, 15, 16, 17, 18, 19, 23, 24, 25};

// Free drive started on road 1 with every world part loaded as well.
struct AllLoaded : FreeDrive {
    explicit AllLoaded(bool lowMemory) : FreeDrive(1) {
        eng->device().systemMemoryMB = lowMemory ? 1000 : 4096;
        Start();
        eng->Step(5);
        for (int i : kAllParts) {
            if (!Resident().count(i)) eng->scenes().LoadSceneNow(i, engine::LoadSceneMode::Additive);
            *V::sceneControl->LoadedFlag(i) = true;
        }
    }
    void Load(int part) {
        SceneControl& sc = *V::sceneControl;
        switch (part) {
        case 14: sc.LoadMainCity(false); break;
        case 15: sc.LoadDesert(false); break;
        case 16: sc.LoadMountain(false); break;
        case 17: sc.LoadIsland(false); break;
        case 18: sc.LoadRoad2(false); break;
        case 19: sc.LoadRoad1(false); break;
        case 23: sc.LoadRaceTrack(false); break;
        case 24: sc.LoadStraightRoad(false); break;
        case 25: sc.LoadParkingBuilding(false); break;
        }
    }
};

} // namespace

TEST(Streaming, EachLoadKeepsTheTablesPartsOnEachKindOfDevice) {
    // Starting from every part loaded: the parts still loaded after each load, on a
    // normal device and on a low-memory one (unloading the city takes the parking building).
    struct Case {
        int part;
        std::set<int> normal, low;
    } cases[] = {
        {14, {14, 17, 18, 19, 24, 25}, {14, 18, 24, 25}},
        {15, {15, 16, 17, 18, 19, 23, 24}, {15, 16, 19, 24}},
        {16, {15, 16, 17, 18, 19}, {15, 16, 18}},
        {17, {14, 17, 18, 19, 25}, {14, 17, 19, 25}},
        {18, {14, 16, 17, 18, 19, 25}, {14, 16, 18, 25}},
        {19, {14, 15, 16, 17, 19, 23, 24, 25}, {15, 19, 23}},
        {23, {17, 19, 23}, {16, 19, 23}},
        {24, {14, 15, 16, 17, 19, 24, 25}, {14, 15, 16, 24, 25}},
        {25, {14, 15, 16, 17, 18, 19, 25}, {14, 15, 16, 25}},
    };
    for (const auto& c : cases)
        for (bool low : {false, true}) {
            SCOPED_TRACE(testing::Message() << "load " << c.part << (low ? " on low memory" : ""));
            AllLoaded game(low);
            ASSERT_EQ(game.Resident(), kAllParts);
            game.Load(c.part);
            game.eng->Step(5);
            EXPECT_EQ(game.Resident(), low ? c.low : c.normal);
            for (int i : kAllParts) EXPECT_EQ(*V::sceneControl->LoadedFlag(i), game.Resident().count(i) == 1) << i;
        }
}

TEST(Streaming, MiddlesUnloadAllButTheNeighboursOnLowMemory) {
    struct Case {
        const char* what;
        void (SceneControl::*middle)();
        std::set<int> normal, low;
    } cases[] = {
        {"city", &SceneControl::OnMiddleCity, kAllParts, {14, 23, 25}},
        {"desert", &SceneControl::OnMiddleDesert, {14, 15, 16, 17, 18, 19, 23, 25}, {15, 23}},
        {"racing", &SceneControl::OnMiddleRacing, {15, 19, 23}, {23}},
    };
    for (const auto& c : cases)
        for (bool low : {false, true}) {
            SCOPED_TRACE(testing::Message() << c.what << (low ? " on low memory" : ""));
            AllLoaded game(low);
            (V::sceneControl.get()->*c.middle)();
            game.eng->Step(5);
            EXPECT_EQ(game.Resident(), low ? c.low : c.normal);
        }
}

TEST(Streaming, ABurstOfCrossingsNeverHoldsTwoCopiesAndReleasesAssetsOnce) {
    FreeDrive game(1);
    game.Start();
    game.eng->Step(5);
    testgame::StepRecorder log;
    SceneControl& sc = *V::sceneControl;
    // Back and forth over the desert's border and the city's, a few frames apart.
    for (int k = 0; k < 12; ++k) {
        if (k % 2 == 0) sc.LoadDesert(false);
        else sc.LoadMainCity(false);
        game.eng->Step(k % 3);
        EXPECT_LE(game.MostCopies(), 1);
    }
    for (int f = 0; f < 100; ++f) {
        game.eng->Step(1);
        ASSERT_LE(game.MostCopies(), 1) << "frame " << f;
    }
    // The last crossing loaded the city, which drops the desert.
    EXPECT_EQ(game.Resident(), (std::set<int>{14, 19}));
    EXPECT_TRUE(sc.MainCityInstance);
    EXPECT_FALSE(sc.DesertInstance);
    int releases = 0;
    for (auto& l : log.lines) releases += l.find("UnloadUnusedAssets") != std::string::npos;
    EXPECT_EQ(releases, 1) << "one release a second after the first of a burst of unloads";
    sc.UnloadAll();
    game.eng->Step(60);
    EXPECT_TRUE(game.Resident().empty());
}

TEST(Streaming, RescuesAlongTheWorldLoadEachZonesPartWithItsRules) {
    FreeDrive game(1);
    game.Start();
    game.eng->Step(60);
    ASSERT_TRUE(V::car);
    auto* rb = V::car->GetComponent<engine::Rigidbody>();
    const auto& main = V::row4TrafficArray;
    auto zoneCentre = [&](const char* name) {
        return game.Find(std::string("ZoneProbe/") + name)->transform().position();
    };
    struct Stop {
        const char* where;
        engine::Vec3 at;
        std::set<int> resident;
    } stops[] = {
        {"desert", main[112], {15, 19}},
        {"road 1", main[500], {15, 19}},
        {"city", main[880], {14, 19}},
        {"road 2", main[990], {14, 18, 19}},
        {"mountain", main[1120], {16, 18, 19}},
        {"race track", zoneCentre("onRacing"), {19, 23}},
        {"straight road", zoneCentre("onStraightRoad"), {19, 24}},
        {"island", zoneCentre("onIsland"), {17, 19}},
        // Placed back on the road, the car leaves the building, whose exit shows the
        // city: never found before, it is loaded at once.
        {"parking building", zoneCentre("onParking"), {14, 17, 19, 25}},
    };
    for (const auto& s : stops) {
        SCOPED_TRACE(s.where);
        rb->SetKinematic(true);
        V::car->transform().SetPosition(engine::Vec3(s.at.x, 0.6f, s.at.z));
        game.eng->Step(2);
        V::freeDriveControl->ToRoad();
        game.eng->Step(30);
        EXPECT_EQ(game.Resident(), s.resident);
        EXPECT_EQ(game.MostCopies(), 1);
    }
}
