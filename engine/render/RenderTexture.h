#pragma once
// A texture cameras draw into. Holds its format and what rendered into it last.
#include <memory>
#include <string>

#include "engine/render/Texture.h"

namespace engine {

enum class RenderTextureFormat { ARGB32, Default, RGB565, ARGBHalf, Depth };

class RenderTexture : public Texture {
public:
    // depth: bits of the depth buffer (0, 16, 24 or 32; others become 24 with a log line).
    RenderTexture(int width, int height, int depth = 0, RenderTextureFormat format = RenderTextureFormat::ARGB32,
                  std::string name = "");
    // A copy has the same size and format and nothing rendered yet.
    RenderTexture(const RenderTexture& other);

    int depth() const { return depth_; }
    RenderTextureFormat format() const { return format_; }

    // The GPU side; a camera rendering into the texture creates it.
    void Create() { created_ = true; }
    void Release() { created_ = false; }
    bool IsCreated() const { return created_; }

    // Renders into this texture so far, the frame of the last one and its camera's object name.
    int renderCount() const { return renderCount_; }
    long lastRenderFrame() const { return lastRenderFrame_; }
    const std::string& lastCameraName() const { return lastCamera_; }
    // Engine side: a camera rendered into this texture.
    void RecordRender(long frame, const std::string& cameraName);

    static std::shared_ptr<RenderTexture> LoadByName(const std::string& name);

private:
    int depth_ = 0;
    RenderTextureFormat format_ = RenderTextureFormat::ARGB32;
    bool created_ = false;
    int renderCount_ = 0;
    long lastRenderFrame_ = -1;
    std::string lastCamera_;
};

} // namespace engine
