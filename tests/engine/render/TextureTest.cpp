// CPU textures: pixels read and written, uploads, coordinates outside the texture, and
// pictures the asset manifest reads from PNG files.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "TestEngine.h"
#include "engine/core/Log.h"
#include "engine/render/PngFile.h"
#include "engine/render/RenderAssets.h"
#include "engine/render/Texture2D.h"

using namespace engine;

// Exercises textures held in CPU memory: float colours go in, are stored as bytes, and come back
// by coordinate or as one array with the bottom row first. Writes mark the texture as changed
// until Apply, while refused ones leave the pixels and version alone. The last test takes the path
// from disk, writing a PNG and a manifest, loading them and fetching the textures by name.
TEST(Texture2D, PixelsReadBackAsWrittenAndApplyCatchesUp) {
    testsupport::TestEngine eng;
    Texture2D t(4, 2, "sticker");
    EXPECT_EQ(t.GetPixel32(3, 1), Color32{}) << "new pixels are transparent black";
    t.SetPixel(3, 1, {1, 0.5f, 0, 1});
    // 0.5 * 255 is 127.5, which rounds up to 128; cutting off the fraction would give 127.
    EXPECT_EQ(t.GetPixel32(3, 1), (Color32{255, 128, 0, 255}));
    // The index is y * width + x, here 1 * 4 + 3 = 7, the last of the eight pixels.
    EXPECT_EQ(t.GetPixels32()[1 * 4 + 3], (Color32{255, 128, 0, 255})) << "rows from the bottom, left to right";
    EXPECT_EQ(t.GetPixel32(2, 1), Color32{});
    EXPECT_TRUE(t.hasUnappliedChanges());
    t.Apply();
    EXPECT_FALSE(t.hasUnappliedChanges());
    // By channel: 2 becomes 255, -1 becomes 0, 0.2 * 255 is 51, and NaN becomes 0. NaN fails every
    // ordered comparison, so a clamp has to be written with it in mind.
    t.Fill({2, -1, 0.2f, 0.f / 0.f});  // out of range and NaN clamp to bytes
    EXPECT_EQ(t.GetPixel32(0, 0), (Color32{255, 0, 51, 0}));
    EXPECT_TRUE(t.hasUnappliedChanges());
}

TEST(Texture2D, OutsideCoordinatesAndWrongSizesAreRefused) {
    testsupport::TestEngine eng;
    Texture2D t(2, 2, "small");
    t.Fill(Color::White());
    // Taken after the fill, so any later difference would come from the refused writes.
    const uint64_t version = t.version();
    struct Case {
        // The first four lie one step past each edge, where an off-by-one check would slip; the
        // last is far outside.
        int x, y;
    } cases[] = {{-1, 0}, {0, -1}, {2, 0}, {0, 2}, {100000, 100000}};
    for (auto c : cases) {
        LogCapture log;
        EXPECT_EQ(t.GetPixel(c.x, c.y), Color::Clear()) << c.x << "," << c.y;
        t.SetPixel(c.x, c.y, Color::Black());
        // One warning for the read and one for the write.
        EXPECT_EQ(log.Count(LogLevel::Warning), 2) << c.x << "," << c.y;
    }
    EXPECT_EQ(t.version(), version) << "nothing was written";
    LogCapture log;
    // A 2 by 2 texture needs exactly four pixels; three are refused and the white fill stays.
    EXPECT_FALSE(t.SetPixels32(std::vector<Color32>(3)));
    EXPECT_EQ(t.GetPixel(1, 1), Color::White());
    EXPECT_TRUE(t.SetPixels32(std::vector<Color32>(4, Color32{1, 2, 3, 4})));
    EXPECT_EQ(t.GetPixel32(1, 1), (Color32{1, 2, 3, 4}));
    EXPECT_EQ(Texture2D(0, 5).width(), 1) << "a zero size becomes 1";
}

TEST(Texture2D, ManifestPicturesComeFromPngFilesBesideItWithTheirBorder) {
    testsupport::TestEngine eng;
    const auto dir = eng.dataDir() / "render";
    std::filesystem::create_directories(dir / "ui");
    std::vector<Color32> pixels(3 * 2, Color32{10, 20, 30, 40});
    // A single odd pixel in a corner reveals a flip on either axis: if only writing or only
    // reading turned the rows over, red would come back at (2, 0).
    pixels[1 * 3 + 2] = {255, 0, 0, 255};  // the top-right pixel
    std::string error;
    ASSERT_TRUE(WritePng(dir / "ui" / "knob.png", 3, 2, pixels, error)) << error;
    // The stream is a temporary, destroyed at the end of this statement, so the file is flushed
    // and closed before LoadManifest opens it.
    std::ofstream(dir / "pictures.json") << R"({"textures": [
        {"name": "Knob", "file": "ui/knob.png", "border": [1, 0, 1, 0], "pixelsPerUnit": 2},
        {"name": "Plain", "file": "ui/knob.png"},
        {"name": "Gone", "file": "ui/missing.png"},
        {"name": "Odd", "file": "ui/knob.png", "border": [1, 2], "pixelsPerUnit": -1},
        {"name": "Flat", "file": "ui/knob.png", "border": [1, 0, 1, 0], "pixelsPerUnit": 0}]})";
    // Starts before the manifest loads so that it catches the messages about bad entries.
    LogCapture log;
    auto& assets = RenderAssets::Current();
    // Loading succeeds although some entries are bad; each one is judged by itself below.
    ASSERT_TRUE(assets.LoadManifest(dir / "pictures.json"));

    auto knob = Texture2D::LoadByName("Knob");
    ASSERT_TRUE(knob);
    EXPECT_EQ(knob->width(), 3);
    EXPECT_EQ(knob->height(), 2);
    EXPECT_EQ(knob->GetPixel32(2, 1), (Color32{255, 0, 0, 255})) << "rows from the bottom, as the file's pixels";
    EXPECT_EQ(knob->GetPixel32(0, 0), (Color32{10, 20, 30, 40}));
    EXPECT_FALSE(knob->hasUnappliedChanges()) << "ready to upload";
    EXPECT_EQ(knob->spriteBorder, Vec4(1, 0, 1, 0));
    EXPECT_EQ(knob->spritePixelsPerUnit, 2.f);

    // Shares its file with Knob but gives no border or density, so it shows the defaults: no
    // border and 1.
    auto plain = Texture2D::LoadByName("Plain");
    ASSERT_TRUE(plain);
    EXPECT_FALSE(plain->hasSpriteBorder());
    EXPECT_EQ(plain->spritePixelsPerUnit, 1.f);

    EXPECT_EQ(assets.textures().FindNamed("Gone"), nullptr) << "a file that cannot be read gives no texture";
    EXPECT_TRUE(log.Contains("ui/missing.png"));
    // Two numbers are not a full border, and the density is negative. Each falls back to its
    // default with its own log line.
    auto odd = Texture2D::LoadByName("Odd");
    ASSERT_TRUE(odd) << "a bad border or density is refused, the picture kept";
    EXPECT_FALSE(odd->hasSpriteBorder());
    EXPECT_EQ(odd->spritePixelsPerUnit, 1.f);
    EXPECT_TRUE(log.Contains("bad border"));
    EXPECT_TRUE(log.Contains("bad pixelsPerUnit"));
    auto flat = Texture2D::LoadByName("Flat");
    ASSERT_TRUE(flat);
    EXPECT_EQ(flat->spritePixelsPerUnit, 1.f) << "no texels to a unit would make its border endless";
}
