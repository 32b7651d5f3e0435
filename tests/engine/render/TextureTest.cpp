// CPU textures: pixels read and written, uploads, and coordinates outside the texture.
#include <gtest/gtest.h>

#include "TestEngine.h"
#include "engine/core/Log.h"
#include "engine/render/Texture2D.h"

using namespace engine;

TEST(Texture2D, PixelsReadBackAsWrittenAndApplyCatchesUp) {
    testsupport::TestEngine eng;
    Texture2D t(4, 2, "sticker");
    EXPECT_EQ(t.GetPixel32(3, 1), Color32{}) << "new pixels are transparent black";
    t.SetPixel(3, 1, {1, 0.5f, 0, 1});
    EXPECT_EQ(t.GetPixel32(3, 1), (Color32{255, 128, 0, 255}));
    EXPECT_EQ(t.GetPixels32()[1 * 4 + 3], (Color32{255, 128, 0, 255})) << "rows from the bottom, left to right";
    EXPECT_EQ(t.GetPixel32(2, 1), Color32{});
    EXPECT_TRUE(t.hasUnappliedChanges());
    t.Apply();
    EXPECT_FALSE(t.hasUnappliedChanges());
    t.Fill({2, -1, 0.2f, 0.f / 0.f});  // out of range and NaN clamp to bytes
    EXPECT_EQ(t.GetPixel32(0, 0), (Color32{255, 0, 51, 0}));
    EXPECT_TRUE(t.hasUnappliedChanges());
}

TEST(Texture2D, OutsideCoordinatesAndWrongSizesAreRefused) {
    testsupport::TestEngine eng;
    Texture2D t(2, 2, "small");
    t.Fill(Color::White());
    const uint64_t version = t.version();
    struct Case {
        int x, y;
    } cases[] = {{-1, 0}, {0, -1}, {2, 0}, {0, 2}, {100000, 100000}};
    for (auto c : cases) {
        LogCapture log;
        EXPECT_EQ(t.GetPixel(c.x, c.y), Color::Clear()) << c.x << "," << c.y;
        t.SetPixel(c.x, c.y, Color::Black());
        EXPECT_EQ(log.Count(LogLevel::Warning), 2) << c.x << "," << c.y;
    }
    EXPECT_EQ(t.version(), version) << "nothing was written";
    LogCapture log;
    EXPECT_FALSE(t.SetPixels32(std::vector<Color32>(3)));
    EXPECT_EQ(t.GetPixel(1, 1), Color::White());
    EXPECT_TRUE(t.SetPixels32(std::vector<Color32>(4, Color32{1, 2, 3, 4})));
    EXPECT_EQ(t.GetPixel32(1, 1), (Color32{1, 2, 3, 4}));
    EXPECT_EQ(Texture2D(0, 5).width(), 1) << "a zero size becomes 1";
}
