// The crowd kit: walkers spread along their path and walk it (round a loop, or
// there and back), standing groups ring their place facing the middle, a concert
// crowd stands in rows, and each rebuild replaces the people before it. The
// look-at solver turns a head toward its target by its weight.
#include <gtest/gtest.h>

#include "TestEngine.h"
#include "engine/anim/LookAtIk.h"
#include "engine/core/Engine.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Transform.h"
#include "engine/kits/CrowdConcert.h"
#include "engine/kits/CrowdStandingGroup.h"
#include "engine/kits/CrowdWalkPath.h"
#include "engine/kits/CrowdWalker.h"

namespace {

engine::CrowdWalkPath* MakePath(std::initializer_list<engine::Vec3> points) {
    auto* path = engine::CreateObject("Path");
    for (const auto& p : points) {
        auto* point = engine::CreateObject("point");
        point->transform().SetParent(&path->transform(), false);
        point->transform().SetPosition(p);
    }
    return path->AddComponent<engine::CrowdWalkPath>();
}

void ExpectNear(const engine::Vec3& a, const engine::Vec3& b, float tol = 0.02f) {
    EXPECT_NEAR(a.x, b.x, tol);
    EXPECT_NEAR(a.y, b.y, tol);
    EXPECT_NEAR(a.z, b.z, tol);
}

std::vector<engine::SceneObject*> People(const engine::Ref<engine::SceneObject>& par) {
    std::vector<engine::SceneObject*> out;
    if (par)
        for (auto* c : par->transform().children()) out.push_back(&c->gameObject());
    return out;
}

} // namespace

TEST(Crowd, WalkersSpreadAlongALoopAndWalkItFacingAhead) {
    testsupport::TestEngine eng(0.02f);
    auto* path = MakePath({{0, 0, 0}, {10, 0, 0}, {10, 0, 10}, {0, 0, 10}});
    auto* look = engine::CreateObject("Walker look");
    look->SetTag("ped");
    look->SetActive(false);
    path->people = {look};
    path->count = 4;
    path->speed = 2;
    path->SpawnPeople();
    auto walkers = People(path->par);
    ASSERT_EQ(walkers.size(), 4u);
    EXPECT_EQ(path->Waypoints().size(), 4u) << "the walkers' parent is no waypoint";
    // 40 m of loop, four walkers: one at each corner, each heading for the next corner.
    const engine::Vec3 corners[] = {{0, 0, 0}, {10, 0, 0}, {10, 0, 10}, {0, 0, 10}};
    for (size_t i = 0; i < 4; ++i) {
        ExpectNear(walkers[i]->transform().position(), corners[i]);
        EXPECT_TRUE(walkers[i]->activeSelf());
        EXPECT_EQ(walkers[i]->tag(), "ped") << "a copy of the template";
    }
    eng->RunFor(2.5f);  // 5 m: half a side
    const engine::Vec3 halfway[] = {{5, 0, 0}, {10, 0, 5}, {5, 0, 10}, {0, 0, 5}};
    const engine::Vec3 heading[] = {{1, 0, 0}, {0, 0, 1}, {-1, 0, 0}, {0, 0, -1}};
    for (size_t i = 0; i < 4; ++i) {
        ExpectNear(walkers[i]->transform().position(), halfway[i], 0.1f);
        ExpectNear(walkers[i]->transform().forward(), heading[i], 0.01f);
    }
    eng->RunFor(17.5f);  // 40 m in all: round once
    ExpectNear(walkers[0]->transform().position(), corners[0], 0.1f);

    // Spawning again replaces the walkers instead of adding to them.
    engine::Ref<engine::SceneObject> old = path->par;
    path->SpawnPeople();
    eng->Step(1);
    EXPECT_FALSE(old);
    EXPECT_EQ(People(path->par).size(), 4u);
}

TEST(Crowd, WalkerOnAnOpenPathTurnsBackAtItsEnd) {
    testsupport::TestEngine eng(0.02f);
    auto* path = MakePath({{0, 0, 0}, {10, 0, 0}});
    path->loop = false;
    path->count = 1;
    path->speed = 5;
    path->SpawnPeople();
    auto* walker = People(path->par).at(0);
    eng->RunFor(3.f);  // 15 m: out to the end and 5 m back
    ExpectNear(walker->transform().position(), {5, 0, 0}, 0.15f);
    EXPECT_EQ(walker->GetComponent<engine::CrowdWalker>()->direction, -1);
    ExpectNear(walker->transform().forward(), {-1, 0, 0}, 0.01f);

    auto* stub = MakePath({{3, 0, 3}});
    stub->SpawnPeople();
    EXPECT_TRUE(People(stub->par).empty()) << "one point is no path";
}

TEST(Crowd, StandingGroupRingsItsPlaceAndConcertStandsInRows) {
    testsupport::TestEngine eng(0.02f);
    auto* group = engine::CreateObject("Group")->AddComponent<engine::CrowdStandingGroup>();
    group->transform().SetPosition({20, 0, 5});
    group->count = 3;
    group->radius = 1.5f;
    group->Populate();
    group->Populate();  // again: the first ring goes
    eng->Step(1);
    auto people = People(group->par);
    ASSERT_EQ(people.size(), 3u);
    for (auto* p : people) {
        const engine::Vec3 toMiddle = engine::Vec3(20, 0, 5) - p->transform().position();
        EXPECT_NEAR(glm::length(toMiddle), 1.5f, 0.01f);
        EXPECT_NEAR(glm::dot(p->transform().forward(), glm::normalize(toMiddle)), 1.f, 0.001f);
    }
    group->RemovePeople();
    EXPECT_FALSE(group->par);

    auto* concert = engine::CreateObject("Fans")->AddComponent<engine::CrowdConcert>();
    concert->transform().SetEulerAngles({0, 90, 0});
    concert->peopleCount = 2;
    concert->perRow = 3;
    concert->spacing = 2;
    concert->Populate();
    auto fans = People(concert->par);
    ASSERT_EQ(fans.size(), 6u);
    // Facing +x: rows go back along -x, people stand side by side along z.
    ExpectNear(fans[0]->transform().position(), {0, 0, 2});
    ExpectNear(fans[5]->transform().position(), {-2, 0, -2});
    for (auto* f : fans) ExpectNear(f->transform().forward(), {1, 0, 0}, 0.001f);
}

TEST(Crowd, LookAtTurnsTheHeadByItsWeight) {
    testsupport::TestEngine eng(0.02f);
    auto* person = engine::CreateObject("Person");
    auto* head = engine::CreateObject("Head");
    head->transform().SetParent(&person->transform(), false);
    head->transform().SetLocalPosition({0, 1.7f, 0});
    auto* target = engine::CreateObject("Car");
    target->transform().SetPosition({10, 1.7f, 0});
    auto* look = person->AddComponent<engine::LookAtIk>();
    look->target = &target->transform();
    ASSERT_EQ(look->head.get(), &head->transform()) << "the head bone is found by name";
    eng->Step(1);
    ExpectNear(head->transform().forward(), {0, 0, 1}, 0.001f);  // weight 0: left alone
    look->weight = 1;
    look->maxAngle = 180;
    eng->Step(1);
    ExpectNear(head->transform().forward(), {1, 0, 0}, 0.001f);
}
