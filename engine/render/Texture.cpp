/*
 * Checks texture sizes and mip levels, and turns names into textures and back through
 * RenderAssets.
 */
#include "engine/render/Texture.h"

#include "engine/core/Log.h"
#include "engine/render/RenderAssets.h"

namespace engine {

// Members initialise in declaration order, so name_ must be declared before the sizes, whose
// checks log it.
Texture::Texture(std::string name, int width, int height)
    : name_(std::move(name)), width_(CheckedSize(width, "width", name_)), height_(CheckedSize(height, "height", name_)) {}

// Both ends are allowed: 16384 is kept, while 0 or 16385 becomes 1.
int Texture::CheckedSize(int size, const char* what, const std::string& name) {
    if (size >= 1 && size <= 16384) return size;
    Log::Warning("texture \"", name, "\": ", what, " ", size, " is outside 1..16384; using 1");
    return 1;
}

void Texture::SetRequestedMipmapLevel(int level) {
    // A refused level leaves the earlier request in place.
    if (level < 0) {
        Log::Warning("texture \"", name_, "\": mip level ", level, " refused");
        return;
    }
    requestedMipmapLevel_ = level;
}

std::shared_ptr<Texture> Texture::LoadByName(const std::string& name) {
    return RenderAssets::Current().FindTexture(name);
}

std::string Texture::FieldKey(const std::shared_ptr<Texture>& texture) {
    return RenderAssets::Current().textures().KeyOf(texture);
}

} // namespace engine
