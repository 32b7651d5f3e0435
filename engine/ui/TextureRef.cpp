/*
 * Resolves a texture name on first use and caches the outcome until the name changes.
 */
#include "engine/ui/TextureRef.h"

#include "engine/render/Texture.h"

namespace ui {

void TextureRef::SetName(std::string name) {
    if (name == name_) return;
    name_ = std::move(name);
    texture_.reset();
    looked_.clear();
}

void TextureRef::Set(std::shared_ptr<engine::Texture> texture) {
    texture_ = std::move(texture);
    name_ = texture_ ? texture_->name() : std::string();
    looked_ = name_;
}

std::shared_ptr<engine::Texture> TextureRef::get() const {
    if (texture_ && texture_->name() == name_) return texture_;
    if (name_.empty()) return nullptr;
    // Also covers a failed lookup: texture_ is then null, and the same name is not loaded again.
    if (looked_ == name_) return texture_;
    looked_ = name_;
    texture_ = engine::Texture::LoadByName(name_);
    return texture_;
}

} // namespace ui
