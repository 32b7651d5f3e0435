/*
 * Builds render textures with a checked depth, records the renders made into them and finds them
 * by name among the texture assets.
 */
#include "engine/render/RenderTexture.h"

#include "engine/core/Log.h"
#include "engine/render/RenderAssets.h"

namespace engine {

RenderTexture::RenderTexture(int width, int height, int depth, RenderTextureFormat format, std::string name)
    : Texture(std::move(name), width, height), depth_(depth), format_(format) {
    if (depth != 0 && depth != 16 && depth != 24 && depth != 32) {
        Log::Warning("render texture \"", name_, "\": depth ", depth, " is not 0, 16, 24 or 32; using 24");
        depth_ = 24;
    }
}

// The creation flag and render history are not copied and start from their defaults in the class.
RenderTexture::RenderTexture(const RenderTexture& other)
    : Texture(other.name_, other.width_, other.height_), depth_(other.depth_), format_(other.format_) {}

void RenderTexture::RecordRender(long frame, const std::string& cameraName) {
    created_ = true;
    ++renderCount_;
    lastRenderFrame_ = frame;
    lastCamera_ = cameraName;
}

std::shared_ptr<RenderTexture> RenderTexture::LoadByName(const std::string& name) {
    auto t = RenderAssets::Current().FindTexture(name);
    auto rt = std::dynamic_pointer_cast<RenderTexture>(t);
    // FindTexture has already logged a missing name, so this warns only about a texture of another
    // kind; both cases return null.
    if (t && !rt) Log::Warning("texture \"", name, "\" is not a render texture");
    return rt;
}

} // namespace engine
