/*
 * Opens a drawing back end on demand and takes each frame through it: BeginFrame empties the
 * overlay, cameras draw, and EndFrame draws the overlay, writes the pictures asked for and
 * presents. SavePicture and ReadPixels open the display themselves, while ReadScreen and the frame
 * calls do nothing when it is closed.
 */
#include "engine/render/Display.h"

#include "engine/core/DeviceProfile.h"
#include "engine/core/Log.h"
#include "engine/render/Camera.h"
#include "engine/render/CameraSystem.h"
#include "engine/render/PngFile.h"
#include "engine/render/RenderTexture.h"

namespace engine {

Display::Display() = default;
Display::~Display() = default;

bool Display::Open(DisplayMode mode) {
    if (backend_) return true;
    // A failure is remembered, so later calls neither try again nor repeat the log line.
    if (failed_) return false;
    const auto& d = Engine::Current().device();
    // At least one pixel each way: a 0 x 0 device profile gives a 1 x 1 screen.
    width_ = std::max(1, d.screenWidth);
    height_ = std::max(1, d.screenHeight);
    backend_ = CreateGlBackend(mode, width_, height_);
    if (!backend_ && mode == DisplayMode::Window) {
        Log::Warning("display: no window could be opened; drawing offscreen");
        backend_ = CreateGlBackend(DisplayMode::Offscreen, width_, height_);
    }
    if (!backend_) {
        failed_ = true;
        Log::Warning("display: no drawing context could be made; the game runs without pictures");
        return false;
    }
    Log::Info("display: ", backend_->description(), ", ", width_, "x", height_);
    // Opening can come mid-frame, after BeginFrame has returned early for want of a back end, so
    // the frame is begun here before anything draws.
    backend_->BeginFrame();
    frameBegun_ = true;
    return true;
}

void Display::FollowScreenSize() {
    const auto& d = Engine::Current().device();
    const int w = std::max(1, d.screenWidth), h = std::max(1, d.screenHeight);
    if (w == width_ && h == height_) return;
    width_ = w;
    height_ = h;
    backend_->SetScreenSize(w, h);
}

void Display::BeginFrame() {
    // Emptied even while closed, since overlay() and DrawOnTop accept items at any time and they
    // would otherwise pile up.
    overlay_.Clear();
    onTop_.clear();
    if (!backend_) return;
    FollowScreenSize();
    backend_->BeginFrame();
    frameBegun_ = true;
}

void Display::DrawCamera(Camera& camera) {
    if (!backend_) return;
    backend_->DrawCamera(camera);
}

void Display::EndFrame() {
    if (!backend_) return;
    // Appended after the UI's items, so these come last in the overlay.
    for (auto& item : onTop_) overlay_.items.push_back(std::move(item));
    onTop_.clear();
    backend_->DrawOverlay(overlay_);
    if (!pictures_.empty()) {
        std::vector<Color32> pixels;
        int w = 0, h = 0;
        // Read once for all files, after the overlay is drawn and before Present.
        const bool read = backend_->ReadScreen(pixels, w, h);
        for (const auto& file : pictures_) {
            std::string error;
            if (!read) error = "the screen could not be read";
            else if (WritePng(file, w, h, pixels, error)) {
                ++picturesSaved_;
                Log::Info("picture saved: ", file.string());
                continue;
            }
            Log::Error("picture ", file.string(), " not saved: ", error);
        }
        // Failed files are dropped too, so a bad path is logged once and not tried every frame.
        pictures_.clear();
    }
    backend_->Present();
    frameBegun_ = false;
}

void Display::SavePicture(const std::filesystem::path& file) {
    if (!Open()) {
        Log::Error("picture ", file.string(), " not saved: no drawing context");
        return;
    }
    pictures_.push_back(file);
}

bool Display::ReadScreen(std::vector<Color32>& pixels, int& width, int& height) {
    return backend_ && backend_->ReadScreen(pixels, width, height);
}

std::vector<Color32> Display::ReadPixels(const std::shared_ptr<RenderTexture>& texture) {
    std::vector<Color32> pixels;
    if (!texture || !Open()) return pixels;
    if (backend_->ReadTexture(*texture, pixels)) return pixels;
    // The texture could not be read yet, so the first camera in render order that targets it draws
    // now, and the read is repeated below.
    if (auto* cameras = Engine::Current().findSystem<CameraSystem>())
        for (Camera* c : cameras->cameras())
            if (c->targetTexture == texture) {
                backend_->DrawCamera(*c);
                break;
            }
    backend_->ReadTexture(*texture, pixels);
    return pixels;
}

std::vector<WindowEvent> Display::TakeEvents() {
    if (!backend_) return {};
    return backend_->PollEvents();
}

} // namespace engine
