#pragma once
// The drawing back end behind Display: draws cameras into the screen's off-screen
// framebuffer or a render texture, puts the UI overlay on top, reads pixels back
// and shows the screen in a window when it has one. Pixels are RGBA8, row by row
// from the bottom-left corner.
#include <memory>
#include <string>
#include <vector>

#include "engine/render/Texture2D.h"
#include "engine/render/WindowEvent.h"

namespace engine {

class Camera;
class RenderTexture;
struct Overlay;

class RenderBackend {
public:
    virtual ~RenderBackend() = default;
    virtual bool windowed() const = 0;
    // A short description ("OpenGL 3.3 on llvmpipe, offscreen").
    virtual std::string description() const = 0;
    // The screen's size changed (the device's screen, a resized window).
    virtual void SetScreenSize(int width, int height) = 0;
    // Clears the screen for a new frame.
    virtual void BeginFrame() = 0;
    virtual void DrawCamera(Camera& camera) = 0;
    virtual void DrawOverlay(const Overlay& overlay) = 0;
    // Shows the screen in the window (nothing offscreen).
    virtual void Present() = 0;
    virtual bool ReadScreen(std::vector<Color32>& pixels, int& width, int& height) = 0;
    // False when the texture was never drawn into by this back end.
    virtual bool ReadTexture(const RenderTexture& texture, std::vector<Color32>& pixels) = 0;
    virtual std::vector<WindowEvent> PollEvents() = 0;
};

enum class DisplayMode {
    Offscreen,  // never a window
    Window,     // a window when a display exists, else offscreen (said in the log)
};

// The OpenGL back end (engine/render/gl); null with a log line when no context can be made.
std::unique_ptr<RenderBackend> CreateGlBackend(DisplayMode mode, int width, int height);

} // namespace engine
