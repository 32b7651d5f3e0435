/*
 * Keeps a picture's pixels in one array on the CPU and converts between float colours and bytes on
 * the way in and out. The float accessors go through the Color32 ones, which check the coordinates
 * before they touch the array. A write that goes through, whether of one pixel or of the whole
 * array, raises version_, so whoever keeps a copy can compare numbers to see that it is stale.
 */
#include "engine/render/Texture2D.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Log.h"
#include "engine/render/RenderAssets.h"

namespace engine {

namespace {
uint8_t ToByte(float v) {
    if (!(v > 0)) return 0;  // also NaN
    if (v >= 1) return 255;
    // Rounds to the nearest byte: 0.5 gives 127.5 and so 128. The tests above keep the result
    // within 0..255.
    return uint8_t(std::lround(v * 255.f));
}
} // namespace

Color32 Color32::From(const Color& c) { return {ToByte(c.r), ToByte(c.g), ToByte(c.b), ToByte(c.a)}; }

Color Color32::ToColor() const { return {r / 255.f, g / 255.f, b / 255.f, a / 255.f}; }

Texture2D::Texture2D(int width, int height, std::string name)
    : Texture(std::move(name), width, height), pixels_(size_t(width_) * size_t(height_)) {}

bool Texture2D::InRange(int x, int y, const char* what) const {
    if (x >= 0 && y >= 0 && x < width_ && y < height_) return true;
    Log::Warning("texture \"", name_, "\": ", what, " at (", x, ", ", y, ") outside ", width_, "x", height_);
    return false;
}

Color Texture2D::GetPixel(int x, int y) const { return GetPixel32(x, y).ToColor(); }

Color32 Texture2D::GetPixel32(int x, int y) const {
    if (!InRange(x, y, "GetPixel")) return {};
    // In a texture 4 wide, pixel (1, 2) is element 2 * 4 + 1 = 9.
    return pixels_[size_t(y) * size_t(width_) + size_t(x)];
}

void Texture2D::SetPixel(int x, int y, const Color& c) { SetPixel32(x, y, Color32::From(c)); }

void Texture2D::SetPixel32(int x, int y, Color32 c) {
    if (!InRange(x, y, "SetPixel")) return;
    pixels_[size_t(y) * size_t(width_) + size_t(x)] = c;
    ++version_;
}

bool Texture2D::SetPixels32(std::vector<Color32> pixels) {
    // The width and height stay as they are, so an array of another length would break the
    // indexing above.
    if (pixels.size() != pixels_.size()) {
        Log::Warning("texture \"", name_, "\": SetPixels32 with ", pixels.size(), " pixels, needs ", pixels_.size());
        return false;
    }
    pixels_ = std::move(pixels);
    ++version_;
    return true;
}

void Texture2D::Fill(const Color& c) {
    std::fill(pixels_.begin(), pixels_.end(), Color32::From(c));
    ++version_;
}

std::shared_ptr<Texture2D> Texture2D::LoadByName(const std::string& name) {
    auto t = RenderAssets::Current().FindTexture(name);
    auto t2 = std::dynamic_pointer_cast<Texture2D>(t);
    if (t && !t2) Log::Warning("texture \"", name, "\" is not a Texture2D");
    return t2;
}

} // namespace engine
