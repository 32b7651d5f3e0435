/*
 * Draws the sticker pictures in code: Make walks the entries, picks a shape and a size from the
 * index, and asks Inside or Letter for each pixel whether it is filled. The result depends on the
 * index alone, so an index gives the same picture on each call.
 */
#include "game/tuning/StickerCatalogue.h"

#include <cmath>
#include <string>

#include "engine/render/Texture2D.h"
#include "game/tuning/OneVinylData.h"

namespace {

constexpr int kShapes = 8;

// Whether point (x, y) in -1..1 belongs to shape `shape`, drawn at `size` (0.6..1).
bool Inside(int shape, float x, float y, float size) {
    // Dividing by size draws the shape smaller without changing the tests below.
    const float r = std::sqrt(x * x + y * y) / size;
    const float ax = std::abs(x) / size, ay = std::abs(y) / size;
    switch (shape) {
        case 0: return r <= 1;                                   // disc
        case 1: return r <= 1 && r >= 0.6f;                      // ring
        // Eight bands of height 0.25, of which the even ones are filled, starting at the bottom.
        case 2: return ax <= 1 && ay <= 1 && int((y + 1) * 4) % 2 == 0;  // stripes
        case 3: return ax <= 1 && ay <= 1 && (int((x + 1) * 3) + int((y + 1) * 3)) % 2 == 0;  // checks
        // The base lies at -0.8 with half-width 1, as 0.9 - 1.7 = -0.8; the tip is at 0.9.
        case 4: return y / size >= -0.8f && y / size <= 0.9f - 1.7f * ax;  // triangle
        case 5: return ax + ay <= 1;                             // diamond
        case 6: return (ax <= 0.25f && ay <= 1) || (ay <= 0.25f && ax <= 1);  // cross
        default: {                                               // five-pointed star
            // The edge swings between radius 1 at the points and 0.55 between them, repeating
            // after 72 degrees.
            const float a = std::atan2(y, x) * 5 / 2;
            return r <= 0.55f + 0.45f * std::abs(std::cos(a));
        }
    }
}

// A letter block for the text entry: a "T".
bool Letter(float x, float y) { return (y >= 0.55f && y <= 0.85f && std::abs(x) <= 0.7f) || (std::abs(x) <= 0.15f && y >= -0.85f && y <= 0.85f); }

} // namespace

std::vector<std::shared_ptr<OneVinylData>> StickerCatalogue::Make(int count) {
    std::vector<std::shared_ptr<OneVinylData>> out;
    const int n = kPictureSize;
    for (int i = 0; i < count; ++i) {
        auto entry = std::make_shared<OneVinylData>();
        entry->index = i;
        entry->isText = i == OneVinylData::kTextIndex;
        auto picture = std::make_shared<engine::Texture2D>(n, n);
        picture->SetName("sticker" + std::to_string(i));
        // The text entry takes no shape, so later entries move down by one: entry 2 gets shape 1
        // and entry 9 gets shape 0 again.
        const int shape = (i < OneVinylData::kTextIndex ? i : i - 1) % kShapes;
        // A tenth smaller after each round of eight shapes: entry 9 has size 0.9. The smallest is
        // 0.7, and entry 33 starts again at 1.
        const float size = 1 - 0.1f * float(((i < 1 ? i : i - 1) / kShapes) % 4);
        for (int y = 0; y < n; ++y)
            for (int x = 0; x < n; ++x) {
                // Samples pixel centres: column 0 of 64 gives -0.984 and column 63 gives 0.984.
                const float px = (float(x) + 0.5f) / float(n) * 2 - 1, py = (float(y) + 0.5f) / float(n) * 2 - 1;
                const bool on = entry->isText ? Letter(px, py) : Inside(shape, px, py, size);
                // Empty pixels are transparent white, so filtered edges do not darken.
                picture->SetPixel(x, y, on ? engine::Color{1, 1, 1, 1} : engine::Color{1, 1, 1, 0});
            }
        picture->Apply();
        entry->sprite = picture;
        out.push_back(entry);
    }
    return out;
}
