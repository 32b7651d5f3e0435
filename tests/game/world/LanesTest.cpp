// Lane functions of the main road and the lane publication.
#include <gtest/gtest.h>

#include "WorldFixture.h"
#include "game/core/PlayerDatas.h"
#include "game/world/Sort2.h"

// Each border is probed from both sides, because one index decides how many lanes exist: 224 still
// has two rows and 225 has six, 262 has six and 263 has eight.
TEST(Lanes, FunctionsAtTheBandBordersAndTheMappedIndices) {
    // Expected values are the road's own table: lanes present per band and the index
    // offsets of the side rows.
    struct RowCount {
        int index, rows;
    } counts[] = {{0, 2},    {224, 2}, {225, 6},  {262, 6},  {263, 8},  {838, 8},   {839, 4},
                  {933, 4}, {934, 2}, {1043, 2}, {1044, 4}, {1151, 4}, {1152, 2}, {5000, 2}};
    for (auto c : counts) EXPECT_EQ(PlayerDatas::GetRowNumber(c.index), c.rows) << c.index;

    struct Direction {
        int row, sign;
    } dirs[] = {{0, 1}, {3, 1}, {4, -1}, {7, -1}, {8, 1}, {9, 1}, {10, -1}, {11, -1}, {12, -1}, {13, -1}};
    for (auto d : dirs) EXPECT_EQ(PlayerDatas::GetRoadDirection(d.row), d.sign) << d.row;

    // A row's neighbour is its partner on the same side, 2 with 3 and 4 with 5. Where the partner
    // lane is absent, as at 224 or 934, the row gets itself back, so a caller can compare the
    // result with its own row to see that no change is possible.
    struct Next {
        int index, row, next;
    } nexts[] = {{224, 2, 2}, {224, 3, 3}, {225, 2, 3}, {225, 3, 2}, {933, 2, 3}, {933, 4, 5}, {934, 2, 2},
                 {1000, 5, 5}, {1043, 3, 3}, {1044, 5, 4}, {1151, 4, 5}, {1152, 3, 3}, {500, 0, 0}, {500, 7, 7}};
    for (auto n : nexts) EXPECT_EQ(PlayerDatas::getNextRowIndex(n.index, n.row), n.next) << n.index << "/" << n.row;

    // Side rows start later than the main ones, so their indices are shifted: row 2 at 931 becomes
    // 707 (minus 224), and row 5 at 1042 becomes 710 (minus 332). Between those stretches the
    // result is 0, as it is for row -1.
    struct Equal {
        int index, row, equal;
    } equals[] = {{931, 2, 707}, {932, 5, 0},   {1041, 2, 0},  {1042, 5, 710}, {500, 7, 238}, {500, 0, 238},
                  {500, 1, 276}, {500, 6, 276}, {500, 9, 500}, {500, 3, 500},  {500, 4, 500}, {500, -1, 0}};
    for (auto e : equals) EXPECT_EQ(PlayerDatas::getEqualTargetIndex(e.index, e.row), e.equal) << e.index << "/" << e.row;

    // The way back from a side row: 708 gains 224 and gives 932, while 710 gains 331 and gives
    // 1041.
    struct Back {
        int index, row, main;
    } backs[] = {{708, 5, 932}, {710, 2, 1041}, {0, 2, 224}, {819, 5, 1150}, {640, 3, 640}, {640, 7, 640}};
    for (auto b : backs)
        EXPECT_EQ(PlayerDatas::getEqualTargetIndexToMainRows(b.index, b.row), b.main) << b.index << "/" << b.row;
}

TEST(Lanes, RandomRowsStayInTheirBandAndTakeEveryLane) {
    testgame::GameFixture game;
    // A fixed seed makes the 400 draws repeatable, so a lane that is missed is missed on every
    // run.
    game.eng->random().Seed(3);
    struct Band {
        int index, first, last;
    } bands[] = {{100, 3, 4}, {240, 1, 6}, {500, 0, 7}, {900, 2, 5}, {1000, 3, 4}, {1100, 2, 5}, {1180, 3, 4}};
    for (auto b : bands) {
        std::set<int> seen;
        for (int k = 0; k < 400; ++k) {
            const int r = PlayerDatas::GetRandomRow(b.index);
            ASSERT_GE(r, b.first);
            ASSERT_LE(r, b.last);
            seen.insert(r);
        }
        EXPECT_EQ(int(seen.size()), b.last - b.first + 1) << b.index;
    }
}

TEST(Lanes, PublicationFillsFourteenRowsAndLeavesTheLastFourEmpty) {
    worldtest::FreeDrive game(2);
    ASSERT_NE(game.Start(), nullptr);
    ASSERT_EQ(V::rowTrafficArrays.size(), 18u);
    for (int r = 0; r < 14; ++r) EXPECT_FALSE(V::rowTrafficArrays[size_t(r)].empty()) << r;
    for (int r = 14; r < 18; ++r) EXPECT_TRUE(V::rowTrafficArrays[size_t(r)].empty()) << r;
    EXPECT_EQ(V::rowTrafficArrays[3], V::row4TrafficArray) << "row 3 is the main loop";
    EXPECT_EQ(V::rowTrafficArrays[8], V::MountainRoadRoundBig);
    EXPECT_FALSE(V::RacingPlaceRoad402_1.empty());
    EXPECT_FALSE(game.Find("Lanes")->activeSelf()) << "the publisher hides itself at start";
    // LaneRow sets this flag through the reference when the row asked for has no lane; row 15 is
    // one of the four empty ones.
    bool warned = false;
    EXPECT_EQ(PlayerDatas::LaneRow(15, warned), nullptr);
    EXPECT_TRUE(warned);
    EXPECT_NE(PlayerDatas::LaneRow(3, warned), nullptr);
}

// Points 1 and 2 are both 3 m away, so the result depends on list order. An empty list gives an
// empty reference, which callers have to check.
TEST(Lanes, ClosestPointIsTheFirstOfTheNearest) {
    testgame::GameFixture game;
    auto* from = engine::CreateObject("From");
    std::vector<engine::Ref<engine::Transform>> pts;
    for (engine::Vec3 p : {engine::Vec3(5, 0, 0), engine::Vec3(0, 0, 3), engine::Vec3(-3, 0, 0), engine::Vec3(0, 4, 0)}) {
        auto* o = engine::CreateObject("P");
        o->transform().SetPosition(p);
        pts.emplace_back(&o->transform());
    }
    EXPECT_EQ(PlayerDatas::GetClosestPoint(from->transform(), pts).get(), pts[1].get()) << "3 m ties: the first wins";
    EXPECT_FALSE(PlayerDatas::GetClosestPoint(from->transform(), {}));
}
