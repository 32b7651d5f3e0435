#pragma once
// Glyphs of the UI's font, rasterised by FreeType on first use into one
// single-channel texture. The font is DejaVu Sans (Latin, Greek and Cyrillic:
// the game's languages), regular and bold.
#include <epoxy/gl.h>

#include <cstdint>
#include <string>
#include <unordered_map>

namespace engine::gl {

struct Glyph {
    float u0 = 0, v0 = 0, u1 = 0, v1 = 0;  // in the atlas
    int width = 0, height = 0;             // pixels
    int left = 0, top = 0;                 // from the pen position to the bitmap's top-left, y up
    float advance = 0;
};

class GlyphAtlas {
public:
    GlyphAtlas();
    ~GlyphAtlas();
    GlyphAtlas(const GlyphAtlas&) = delete;
    GlyphAtlas& operator=(const GlyphAtlas&) = delete;

    bool ok() const { return faces_[0] != nullptr; }
    // Null when the character cannot be drawn (then nothing is, but its space is kept).
    const Glyph* Get(uint32_t codepoint, int pixelSize, bool bold);
    // Line metrics at a size, in pixels.
    float LineHeight(int pixelSize, bool bold);
    float Ascender(int pixelSize, bool bold);
    GLuint texture() const { return texture_; }

    // The code point that starts at byte `i` of UTF-8 text, moving `i` past it
    // (a bad byte reads as U+FFFD).
    static uint32_t NextCodepoint(const std::string& s, size_t& i);

private:
    void* Face(int pixelSize, bool bold);
    void Clear();
    static uint64_t Key(uint32_t cp, int size, bool bold) { return (uint64_t(cp) << 16) | (uint64_t(size) << 1) | bold; }

    void* library_ = nullptr;
    void* faces_[2] = {nullptr, nullptr};
    int faceSize_[2] = {0, 0};
    GLuint texture_ = 0;
    static constexpr int kSize = 1024;
    int penX_ = 1, penY_ = 1, rowHeight_ = 0;
    std::unordered_map<uint64_t, Glyph> glyphs_;
    std::unordered_map<uint64_t, bool> missing_;
};

} // namespace engine::gl
