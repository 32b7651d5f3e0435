// Shop prices by shop position and the versions of the downloadable interiors.
#include <gtest/gtest.h>

#include "engine/core/Log.h"
#include "game/core/PlayerDatas.h"

TEST(ShopRules, PriceFollowsItsRangesAcrossEachBoundary) {
    struct Case {
        int position;
        float price;
    } cases[] = {
        {0, 15000},   {14, 43000},   // 15000 + 2000 i
        {15, 45000},  {35, 125000},  // 4000 i - 15000
        {36, 131000}, {45, 185000},  // 6000 i - 85000
        {46, 215000}, {93, 920000},  // 15000 i - 475000
        {94, 1000000},               // the last shop position
    };
    for (auto c : cases) EXPECT_FLOAT_EQ(PlayerDatas::carPrice(c.position), c.price) << c.position;
    // Each boundary starts the next formula, not a continuation of the previous one.
    EXPECT_GT(PlayerDatas::carPrice(36) - PlayerDatas::carPrice(35), 4000.f);
    EXPECT_GT(PlayerDatas::carPrice(46) - PlayerDatas::carPrice(45), 6000.f);
    EXPECT_GT(PlayerDatas::carPrice(94) - PlayerDatas::carPrice(93), 15000.f);
}

TEST(ShopRules, PositionOutsideTheShopIsLoggedAndPricedAsTheNearestEnd) {
    engine::LogCapture log;
    EXPECT_FLOAT_EQ(PlayerDatas::carPrice(95), 1000000);
    EXPECT_FLOAT_EQ(PlayerDatas::carPrice(-3), 15000);
    EXPECT_TRUE(log.Contains("carPrice: 95 is not a shop position"));
    EXPECT_TRUE(log.Contains("carPrice: -3 is not a shop position"));
}

TEST(ShopRules, SharedInteriorsHaveVersionOneOthersTheirCarNumber) {
    for (int car : {6, 7, 20, 21, 41, 44, 62, 46}) EXPECT_EQ(PlayerDatas::GetVersionOfInterier(car), 1) << car;
    for (int car : {0, 1, 45, 47, 101, 129}) EXPECT_EQ(PlayerDatas::GetVersionOfInterier(car), car) << car;
}
