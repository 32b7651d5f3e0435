#pragma once
// The sticker catalogue's generated content: `count` entries whose pictures are
// simple white shapes on a transparent ground (disc, ring, stripes, checks,
// triangle, diamond, cross, star), so that a tint colours them. Entry 1 is the text
// entry (its picture a letter block). Base prices are the default 1000.
#include <memory>
#include <vector>

struct OneVinylData;

struct StickerCatalogue {
    static constexpr int kPictureSize = 64;
    static std::vector<std::shared_ptr<OneVinylData>> Make(int count);
};
