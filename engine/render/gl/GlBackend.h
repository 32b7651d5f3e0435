#pragma once
// The OpenGL drawing back end on SDL2: a GL 3.3 core context (GLES 3.0 when that is
// all there is), loaded through libepoxy. Every frame is drawn into an off-screen
// framebuffer; with a window it is then scaled into the window and shown. Without a
// display SDL's offscreen driver makes the context on EGL (Mesa's llvmpipe here),
// so both give the same pixels.
#include <memory>
#include <string>

#include "engine/render/RenderBackend.h"
#include "engine/render/gl/GlOverlayDrawer.h"
#include "engine/render/gl/GlResources.h"
#include "engine/render/gl/GlSceneDrawer.h"

struct SDL_Window;

namespace engine::gl {

class GlBackend : public RenderBackend {
public:
    ~GlBackend() override;
    // Null (with a log line saying why) when no window or context can be made.
    static std::unique_ptr<GlBackend> Create(DisplayMode mode, int width, int height);

    bool windowed() const override { return windowed_; }
    std::string description() const override { return description_; }
    void SetScreenSize(int width, int height) override;
    void BeginFrame() override;
    void DrawCamera(Camera& camera) override;
    void DrawOverlay(const Overlay& overlay) override;
    void Present() override;
    bool ReadScreen(std::vector<Color32>& pixels, int& width, int& height) override;
    bool ReadTexture(const RenderTexture& texture, std::vector<Color32>& pixels) override;
    std::vector<WindowEvent> PollEvents() override;

private:
    GlBackend() = default;
    bool InitGl();
    Vec2 ToScreen(int windowX, int windowY) const;

    SDL_Window* window_ = nullptr;
    void* context_ = nullptr;
    bool windowed_ = false;
    bool gles_ = false;
    std::string description_;
    GlTarget screen_;
    std::unique_ptr<GlResources> resources_;
    std::unique_ptr<GlSceneDrawer> scene_;
    std::unique_ptr<GlOverlayDrawer> overlay_;
    long frames_ = 0;
    std::vector<WindowEvent> pending_;
};

} // namespace engine::gl
