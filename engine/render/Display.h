#pragma once
// The screen of the current engine and its drawing back end. Nothing is drawn until
// something opens it: a window, a picture asked for, pixels read back. From then on
// every enabled camera draws into the screen's off-screen framebuffer or its render
// texture, the UI goes on top, and the frame is shown in the window when there is one.
//   engine::Display::Get().Open();                 // offscreen, the same pixels as a window
//   engine::Display::Get().SavePicture("menu.png"); // at the end of this frame
// When no drawing context can be made the display stays closed (one log line) and the
// game goes on as before.
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Engine.h"
#include "engine/render/Overlay.h"
#include "engine/render/RenderBackend.h"
#include "engine/render/Texture2D.h"

namespace engine {

class Camera;
class RenderTexture;

class Display : public EngineSystem {
public:
    Display();
    ~Display() override;
    static Display& Get() { return Engine::Current().system<Display>(); }
    static Display* Find() { return Engine::HasCurrent() ? Engine::Current().findSystem<Display>() : nullptr; }

    // Opens the back end unless it is open already (or failed before); true when drawing works.
    bool Open(DisplayMode mode = DisplayMode::Offscreen);
    bool isOpen() const { return backend_ != nullptr; }
    bool windowed() const { return backend_ && backend_->windowed(); }
    std::string description() const { return backend_ ? backend_->description() : "closed"; }
    int width() const { return width_; }
    int height() const { return height_; }

    // Saves the screen as it is at the end of this frame as a PNG (opens the display).
    void SavePicture(const std::filesystem::path& file);
    int picturesSaved() const { return picturesSaved_; }

    // The screen as the last finished frame left it. False when the display is closed.
    bool ReadScreen(std::vector<Color32>& pixels, int& width, int& height);
    // A render texture's pixels (opens the display; a texture not drawn yet is drawn now
    // by the camera that targets it). Empty when nothing can be drawn.
    std::vector<Color32> ReadPixels(const std::shared_ptr<RenderTexture>& texture);

    // Engine side: a camera renders now; the UI hands over what it puts on top.
    void DrawCamera(Camera& camera);
    Overlay& overlay() { return overlay_; }
    // Something drawn above the UI in this frame only (added before the frame ends).
    void DrawOnTop(OverlayItem item) { onTop_.push_back(std::move(item)); }
    // Window events since the last call (the window input feeds them to the game).
    std::vector<WindowEvent> TakeEvents();

    void BeginFrame() override;
    void EndFrame() override;

private:
    void FollowScreenSize();
    std::unique_ptr<RenderBackend> backend_;
    bool failed_ = false;
    bool frameBegun_ = false;
    int width_ = 0, height_ = 0;
    Overlay overlay_;
    std::vector<OverlayItem> onTop_;
    std::vector<std::filesystem::path> pictures_;
    int picturesSaved_ = 0;
};

} // namespace engine
