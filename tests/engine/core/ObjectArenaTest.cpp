// Where objects live: components of one type side by side in the order they were
// made, freed places reused, every alignment kept, and the pools safe to share
// between threads.
#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <set>
#include <thread>
#include <vector>

#include "TestEngine.h"
#include "engine/core/Engine.h"
#include "engine/core/ObjectArena.h"
#include "engine/core/Ref.h"
#include "engine/core/SceneObject.h"

using namespace engine;

namespace {

// A component of an unusual size, so that no other type shares its pool in this test.
struct Spoke : Behaviour {
    char payload[1000] = {};
};

struct alignas(64) LinedUp : Behaviour {
    float hot[3] = {};
};

std::uintptr_t At(const void* p) { return reinterpret_cast<std::uintptr_t>(p); }

TEST(ObjectArenaTest, ComponentsOfOneTypeLieSideBySideInTheOrderMade) {
    if (!ObjectArena::pooling()) GTEST_SKIP() << "the sanitizer build takes every object from the heap";
    testsupport::TestEngine eng;
    std::vector<Spoke*> spokes;
    // Other allocations between them (objects, transforms, names) do not split them up.
    for (int i = 0; i < 6; ++i) spokes.push_back(CreateObject("wheel " + std::to_string(i))->AddComponent<Spoke>());
    const std::uintptr_t stride = (sizeof(Spoke) + ObjectArena::kLine - 1) / ObjectArena::kLine * ObjectArena::kLine;
    for (size_t i = 1; i < spokes.size(); ++i) EXPECT_EQ(At(spokes[i]) - At(spokes[i - 1]), stride) << i;
}

TEST(ObjectArenaTest, AFreedPlaceIsTakenByTheNextObjectOfItsSize) {
    if (!ObjectArena::pooling()) GTEST_SKIP() << "the sanitizer build takes every object from the heap";
    void* a = ObjectArena::Allocate(200, 8);
    void* b = ObjectArena::Allocate(200, 8);
    EXPECT_NE(a, b);
    ObjectArena::Free(a, 200, 8);
    void* c = ObjectArena::Allocate(250, 8);  // the same class: four lines
    EXPECT_EQ(c, a);
    void* d = ObjectArena::Allocate(300, 8);  // another class
    EXPECT_NE(d, a);
    for (void* p : {b, c}) ObjectArena::Free(p, 200, 8);
    ObjectArena::Free(d, 300, 8);
    // Every freed place is kept for reuse, not only the last one freed.
    void* e = ObjectArena::Allocate(200, 8);
    void* f = ObjectArena::Allocate(200, 8);
    EXPECT_EQ(std::set<void*>({e, f}), std::set<void*>({a, b}));
    for (void* p : {e, f}) ObjectArena::Free(p, 200, 8);
}

TEST(ObjectArenaTest, EveryAlignmentAndSizeIsKept) {
    struct Case {
        std::size_t size, align;
    };
    for (const Case c : {Case{1, 1}, Case{24, 8}, Case{48, 16}, Case{40, 32}, Case{64, 64}, Case{100, 64},
                         Case{1920, 64}, Case{16384, 8}, Case{16385, 8}, Case{100000, 64}, Case{256, 128}}) {
        std::vector<char*> places;
        for (int i = 0; i < 40; ++i) {
            auto* p = static_cast<char*>(ObjectArena::Allocate(c.size, c.align));
            ASSERT_EQ(At(p) % c.align, 0u) << c.size << "/" << c.align;
            std::fill(p, p + c.size, char(i));  // the whole size is ours
            places.push_back(p);
        }
        for (int i = 0; i < 40; ++i) EXPECT_EQ(places[size_t(i)][c.size - 1], char(i)) << c.size << "/" << c.align;
        for (char* p : places) ObjectArena::Free(p, c.size, c.align);
    }
    testsupport::TestEngine eng;
    auto* lined = CreateObject("lined")->AddComponent<LinedUp>();
    EXPECT_EQ(At(lined) % 64, 0u);
}

TEST(ObjectArenaTest, HandlesAndObjectsStayValidThroughDestroy) {
    testsupport::TestEngine eng;
    auto* obj = CreateObject("short-lived");
    Ref<Spoke> ref = obj->AddComponent<Spoke>();
    ASSERT_TRUE(ref);
    Destroy(obj);
    eng->Step(1);
    EXPECT_FALSE(ref);  // the handle outlives its object and reads as empty
    Ref<Spoke> next = CreateObject("next")->AddComponent<Spoke>();
    EXPECT_TRUE(next);
    EXPECT_FALSE(ref);  // a new object in the old place is not the old reference's target
}

TEST(ObjectArenaTest, ThreadsShareThePools) {
    constexpr int kThreads = 4, kRounds = 5000;
    std::vector<std::vector<void*>> kept(kThreads);
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t)
        threads.emplace_back([&, t] {
            for (int i = 0; i < kRounds; ++i) {
                void* p = ObjectArena::Allocate(96, 8);
                if (i % 3 == 0) kept[size_t(t)].push_back(p);
                else ObjectArena::Free(p, 96, 8);
            }
        });
    for (auto& th : threads) th.join();
    std::set<void*> distinct;
    size_t total = 0;
    for (auto& v : kept) {
        total += v.size();
        distinct.insert(v.begin(), v.end());
    }
    EXPECT_EQ(distinct.size(), total);  // no place handed out twice
    for (auto& v : kept)
        for (void* p : v) ObjectArena::Free(p, 96, 8);
}

} // namespace
