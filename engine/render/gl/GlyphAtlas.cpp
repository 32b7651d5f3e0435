/*
 * Rasterises characters on demand and packs their bitmaps row by row into one texture. Get first
 * looks in two caches, one of finished glyphs and one of failures; otherwise it sets the face to
 * the wanted size, renders, uploads and records the place. The constructor and Get make OpenGL
 * calls, so the context must be current. When the texture is full, packing starts again from the
 * corner and glyph pointers handed out before become invalid.
 */
#include "engine/render/gl/GlyphAtlas.h"

#include <ft2build.h>
#include FT_FREETYPE_H

#include <filesystem>
#include <vector>

#include "engine/core/Log.h"

namespace engine::gl {

namespace {
const char* kFontFolders[] = {"/usr/share/fonts/truetype/dejavu/", "/usr/share/fonts/dejavu/",
                              "/usr/local/share/fonts/"};
const char* kFontFiles[2] = {"DejaVuSans.ttf", "DejaVuSans-Bold.ttf"};
} // namespace

GlyphAtlas::GlyphAtlas() {
    FT_Library lib = nullptr;
    if (FT_Init_FreeType(&lib) != 0) {
        Log::Error("text: FreeType could not start; labels are not drawn");
        return;
    }
    library_ = lib;
    for (int b = 0; b < 2; ++b) {
        for (const char* folder : kFontFolders) {
            const std::string path = std::string(folder) + kFontFiles[b];
            if (!std::filesystem::exists(path)) continue;
            FT_Face face = nullptr;
            if (FT_New_Face(lib, path.c_str(), 0, &face) == 0) {
                faces_[b] = face;
                break;
            }
        }
    }
    // Only the regular face is required. Without the bold file, Face uses the regular one for bold
    // text.
    if (!faces_[0]) {
        Log::Error("text: the font ", kFontFiles[0], " is not installed (package fonts-dejavu-core); labels are not drawn");
        return;
    }
    glGenTextures(1, &texture_);
    glBindTexture(GL_TEXTURE_2D, texture_);
    // Linear filtering blends in texels beside a glyph, so the gaps must start at zero instead of
    // undefined.
    std::vector<uint8_t> zero(size_t(kSize) * kSize, 0);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_R8, kSize, kSize, 0, GL_RED, GL_UNSIGNED_BYTE, zero.data());
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
}

GlyphAtlas::~GlyphAtlas() {
    // Faces go before the library, because FT_Done_FreeType also frees the faces still open and
    // closing them later would touch freed memory.
    for (void* f : faces_)
        if (f) FT_Done_Face(static_cast<FT_Face>(f));
    if (library_) FT_Done_FreeType(static_cast<FT_Library>(library_));
    if (texture_) glDeleteTextures(1, &texture_);
}

void* GlyphAtlas::Face(int pixelSize, bool bold) {
    const int b = bold && faces_[1] ? 1 : 0;
    auto face = static_cast<FT_Face>(faces_[b]);
    if (!face) return nullptr;
    // A face has one active size at a time, and the metrics and glyphs read next depend on it. The
    // remembered size avoids setting it again.
    if (faceSize_[b] != pixelSize) {
        FT_Set_Pixel_Sizes(face, 0, FT_UInt(pixelSize));
        faceSize_[b] = pixelSize;
    }
    return face;
}

float GlyphAtlas::LineHeight(int pixelSize, bool bold) {
    auto face = static_cast<FT_Face>(Face(pixelSize, bold));
    // FreeType gives this in 1/64 pixel: 1216 means 19 pixels.
    return face ? float(face->size->metrics.height) / 64.f : float(pixelSize);
}

float GlyphAtlas::Ascender(int pixelSize, bool bold) {
    auto face = static_cast<FT_Face>(Face(pixelSize, bold));
    return face ? float(face->size->metrics.ascender) / 64.f : float(pixelSize);
}

// Failures stay cached, since they do not depend on how the texture is packed.
void GlyphAtlas::Clear() {
    glyphs_.clear();
    penX_ = penY_ = 1;
    rowHeight_ = 0;
}

// Needs i < s.size(). It moves `i` by at least one byte, so loops over a string end even on bad
// input.
uint32_t GlyphAtlas::NextCodepoint(const std::string& s, size_t& i) {
    const auto c = static_cast<unsigned char>(s[i++]);
    if (c < 0x80) return c;
    int extra = c >= 0xF0 ? 3 : c >= 0xE0 ? 2 : c >= 0xC0 ? 1 : -1;
    if (extra < 0) return 0xFFFD;
    // The mask keeps the lead byte's payload bits. For E2 82 AC, extra is 2 and the mask 0x0F, so
    // cp goes 0x2, 0x82, 0x20AC.
    uint32_t cp = c & (0x3F >> extra);
    for (int k = 0; k < extra; ++k) {
        // The byte that breaks the sequence is not consumed; the next call starts with it.
        if (i >= s.size() || (static_cast<unsigned char>(s[i]) & 0xC0) != 0x80) return 0xFFFD;
        cp = (cp << 6) | (static_cast<unsigned char>(s[i++]) & 0x3F);
    }
    return cp;
}

const Glyph* GlyphAtlas::Get(uint32_t codepoint, int pixelSize, bool bold) {
    const uint64_t key = Key(codepoint, pixelSize, bold);
    if (auto it = glyphs_.find(key); it != glyphs_.end()) return &it->second;
    if (missing_.count(key)) return nullptr;
    auto face = static_cast<FT_Face>(Face(pixelSize, bold));
    if (!face || FT_Load_Char(face, codepoint, FT_LOAD_RENDER) != 0) {
        missing_[key] = true;
        return nullptr;
    }
    const FT_GlyphSlot g = face->glyph;
    const int w = int(g->bitmap.width), h = int(g->bitmap.rows);
    // Leaves a texel of margin on each side. What passes here fits an empty atlas, so the retry
    // after Clear cannot recurse again.
    if (w + 2 > kSize || h + 2 > kSize) {
        missing_[key] = true;
        return nullptr;
    }
    // With penX_ at 1000, a glyph 30 wide would need 1031 of 1024 texels, so it opens a row below
    // the tallest glyph of this one.
    if (penX_ + w + 1 > kSize) {
        penX_ = 1;
        penY_ += rowHeight_ + 1;
        rowHeight_ = 0;
    }
    if (penY_ + h + 1 > kSize) {  // full: start over, keeping what this frame asks for next
        Clear();
        return Get(codepoint, pixelSize, bold);
    }
    if (w > 0 && h > 0) {
        glBindTexture(GL_TEXTURE_2D, texture_);
        glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
        // Row length counts pixels and pitch counts bytes, which agree at one byte per pixel. It
        // is context state, so it is reset for later uploads.
        glPixelStorei(GL_UNPACK_ROW_LENGTH, g->bitmap.pitch);
        glTexSubImage2D(GL_TEXTURE_2D, 0, penX_, penY_, w, h, GL_RED, GL_UNSIGNED_BYTE, g->bitmap.buffer);
        glPixelStorei(GL_UNPACK_ROW_LENGTH, 0);
    }
    // The face reuses its glyph slot on the next load, so the values are copied out. A space is
    // stored too, with no bitmap but with its advance.
    Glyph out;
    out.width = w;
    out.height = h;
    out.left = g->bitmap_left;
    out.top = g->bitmap_top;
    out.advance = float(g->advance.x) / 64.f;
    out.u0 = float(penX_) / kSize;
    out.v0 = float(penY_) / kSize;
    out.u1 = float(penX_ + w) / kSize;
    out.v1 = float(penY_ + h) / kSize;
    penX_ += w + 1;
    rowHeight_ = std::max(rowHeight_, h);
    return &(glyphs_[key] = out);
}

} // namespace engine::gl
