// A scripted drive over the whole main loop (a kinematic mover at 40 m/s): the lane
// index keeps up with the car, the parts ahead come in through the world's triggers,
// each part brings its atmosphere and ambient sound, and a rescue from beside the road
// puts the car back on it. Rescues from the zones off the main loop land on their
// own roads.
#include <gtest/gtest.h>

#include <cmath>

#include "WorldFixture.h"
#include "engine/audio/AudioSource.h"
#include "engine/physics/Physics.h"
#include "engine/physics/RaycastHit.h"
#include "engine/physics/Rigidbody.h"
#include "engine/render/RenderSettings.h"

using worldtest::FreeDrive;

namespace {

float Flat(const engine::Vec3& a, const engine::Vec3& b) { return std::hypot(a.x - b.x, a.z - b.z); }

int Nearest(const std::vector<engine::Vec3>& lane, const engine::Vec3& p) {
    int best = 0;
    for (int i = 1; i < int(lane.size()); ++i)
        if (Flat(lane[size_t(i)], p) < Flat(lane[size_t(best)], p)) best = i;
    return best;
}

struct Driver {
    FreeDrive& game;
    engine::Rigidbody* rb;
    void Place(const engine::Vec3& p, float yaw) {
        rb->SetKinematic(true);
        V::car->transform().SetPosition({p.x, 0.6f, p.z});
        V::car->transform().SetEulerAngles({0, yaw, 0});
    }
    // Lands on a lane point 1.5 m up with ground under it.
    bool OnRoad(std::string& why) const {
        const engine::Vec3 at = V::car->transform().position();
        float d = 1e9f;
        for (int r = 0; r < 14; ++r)
            for (auto& q : V::rowTrafficArrays[size_t(r)]) d = std::min(d, Flat(q, at));
        engine::RaycastHit hit;
        const bool ground = engine::Physics::Raycast(at, {0, -1, 0}, hit, 5.f);
        why = "lane point " + std::to_string(d) + " m away, ground " + (ground ? "found" : "missing");
        return d < 3.f && ground && std::abs(at.y - 1.5f) < 0.2f;
    }
};

} // namespace

TEST(WorldDrive, LaneIndexPartsAtmosphereSoundAndRescueAlongTheMainLoop) {
    FreeDrive game(2);  // the desert, at the start of the main loop
    game.Start();
    game.eng->Step(80);
    ASSERT_TRUE(V::car);
    SceneControl& sc = *V::sceneControl;
    Driver drive{game, V::car->GetComponent<engine::Rigidbody>()};
    const auto main = V::row4TrafficArray;

    // Where the checks stop the drive: the part, its record, the ambient source on.
    struct Stop {
        int index, part;
        const SceneControl::ScenePartSettings* record;
        engine::AudioSource* sound;
    } stops[] = {
        // Started in the desert: its atmosphere is the scene's own until a record applies.
        {112, 15, nullptr, sc.desertAudio.get()},
        {528, 19, &sc.road1ScenePartSettings, sc.nightAmbientSound.get()},
        {870, 14, &sc.cityScenePartSettings, sc.City.get()},
        {989, 18, &sc.road2ScenePartSettings, sc.forest.get()},
        {1090, 16, &sc.mountainScenePartSettings, sc.forest.get()},
    };
    engine::AudioSource* sources[] = {sc.desertAudio.get(), sc.nightAmbientSound.get(), sc.City.get(), sc.forest.get()};
    // The drive starts at the loop's beginning, far from the spawn: the index is set
    // there as a lane-index trigger would set it.
    drive.Place(main[4], 0);
    V::freeDriveControl->current_tar_index = 4;
    game.eng->Step(3);
    size_t next = 0;
    int worst = 0, checks = 0;
    const float step = 0.8f;  // 40 m/s at 0.02 s a frame
    for (int i = 4; i + 1 < int(main.size()) - 4 && next < std::size(stops); ++i) {
        const engine::Vec3 a = main[size_t(i)], b = main[size_t(i + 1)];
        const float len = Flat(a, b);
        const float yaw = glm::degrees(std::atan2(b.x - a.x, b.z - a.z));
        for (float s = 0; s < len; s += step) {
            drive.Place(a + (b - a) * (s / len), yaw);
            game.eng->Step(1);
            if (++checks % 5) continue;
            EXPECT_FALSE(V::CloserMountain) << "main-loop point " << i;
            const int truth = Nearest(main, V::car->transform().position());
            worst = std::max(worst, std::abs(V::CurrentIndexArrayPositionCar - truth));
            ASSERT_LE(std::abs(V::CurrentIndexArrayPositionCar - truth), 2) << "at main-loop point " << truth;
            ASSERT_LE(game.MostCopies(), 1);
        }
        if (i != stops[next].index) continue;
        const Stop& st = stops[next++];
        SCOPED_TRACE(testing::Message() << "stop at " << st.index);
        EXPECT_TRUE(game.Resident().count(st.part)) << "part " << st.part << " came in through the triggers";
        EXPECT_EQ(sc.lastScenePart, st.record);
        if (st.record) {
            EXPECT_FLOAT_EQ(engine::RenderSettings::fogEndDistance(), st.record->EndDistance);
            EXPECT_EQ(V::isNight, st.record->nightMode);
        }
        sc.PlayAudio();
        for (auto* src : sources) EXPECT_EQ(src->isPlaying(), src == st.sound) << src->gameObject().name();
        // Off the road by 25 m, then rescued: back on a lane point with ground under it.
        const engine::Vec3 here = V::car->transform().position();
        const engine::Vec3 side = glm::normalize(glm::cross(b - a, engine::Vec3(0, 1, 0)));
        drive.Place(here + side * 25.f, yaw);
        game.eng->Step(5);
        V::freeDriveControl->ToRoad();
        game.eng->Step(15);
        std::string why;
        EXPECT_TRUE(drive.OnRoad(why)) << why;
        EXPECT_LT(Flat(V::car->transform().position(), here), 12.f) << "one point behind the car's own";
    }
    EXPECT_EQ(next, std::size(stops)) << "the drive reached every stop";
    EXPECT_LE(worst, 2);
}

TEST(WorldDrive, RescuesOffTheMainLoopLandOnTheirZonesRoads) {
    struct Case {
        const char* zone;
        int code;
    } cases[] = {{"onRacing", 9}, {"onStraightRoad", 6}, {"onIsland", 7}, {"onParking", 8}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.zone);
        FreeDrive game(0);
        game.Start();
        game.eng->Step(120);
        ASSERT_TRUE(V::car);
        SceneControl& sc = *V::sceneControl;
        Driver drive{game, V::car->GetComponent<engine::Rigidbody>()};
        const engine::Vec3 centre = game.Find(std::string("ZoneProbe/") + c.zone)->transform().position();
        drive.Place(centre + engine::Vec3(5, 0, 5), 0);
        game.eng->Step(3);
        V::freeDriveControl->ToRoad();
        game.eng->Step(5);
        EXPECT_EQ(V::TriggerCheck, c.code);
        game.eng->Step(15);
        const engine::Vec3 at = V::car->transform().position();
        if (c.code == 9) {
            float d = 1e9f;
            for (auto& p : sc.racingToRoadPoints) d = std::min(d, glm::length(p->position() - at));
            EXPECT_LT(d, 0.01f) << "on one of the race track's exit points";
        } else if (c.code == 6) {
            const engine::Vec3 p1 = sc.straigtRoadPoint1->position(), p2 = sc.straightRoadPoint2->position();
            const engine::Vec3 dir = glm::normalize(p2 - p1);
            const engine::Vec3 off = (at - p1) - dir * glm::dot(at - p1, dir);
            EXPECT_LT(glm::length(off), 0.5f) << "on the straight road's line";
        } else if (c.code == 7) {
            const engine::Vec3 d = at - V::freeDriveControl->islandToRoadSpawn->position();
            EXPECT_LE(std::abs(d.x), 2.5f);
            EXPECT_LE(std::abs(d.z), 2.5f);
        } else {
            std::string why;
            EXPECT_TRUE(drive.OnRoad(why)) << why;
        }
        engine::RaycastHit hit;
        EXPECT_TRUE(engine::Physics::Raycast(at + engine::Vec3(0, 1, 0), {0, -1, 0}, hit, 10.f)) << "ground under it";
    }
}
