#pragma once
// Base of the textures a material can hold: a name and a size in pixels, and for a
// picture the UI draws, its nine-slice border.
#include <memory>
#include <string>

#include "engine/math/Vec.h"

namespace engine {

class Texture {
public:
    Texture(std::string name, int width, int height);
    virtual ~Texture() = default;

    const std::string& name() const { return name_; }
    void SetName(std::string name) { name_ = std::move(name); }
    int width() const { return width_; }
    int height() const { return height_; }
    // Mip level asked for by the game (0 = full size); a streaming back end honours it.
    int requestedMipmapLevel() const { return requestedMipmapLevel_; }
    void SetRequestedMipmapLevel(int level);

    // The edges a UI sprite keeps unstretched, in texels: x left, y bottom, z right,
    // w top (all 0: the picture stretches whole). `spritePixelsPerUnit` texels make
    // one UI unit of those edges (2 for a picture drawn at twice the UI's density).
    Vec4 spriteBorder{0, 0, 0, 0};
    float spritePixelsPerUnit = 1;
    bool hasSpriteBorder() const { return spriteBorder != Vec4(0, 0, 0, 0); }

    // Fields name textures by name (run-time objects by a live key, see AssetLibrary).
    static std::shared_ptr<Texture> LoadByName(const std::string& name);
    static std::string FieldKey(const std::shared_ptr<Texture>& texture);

    // Sizes outside 1..16384 are refused with a log line and become 1.
    static int CheckedSize(int size, const char* what, const std::string& name);

protected:
    std::string name_;
    int width_ = 1;
    int height_ = 1;
    int requestedMipmapLevel_ = 0;
};

} // namespace engine
