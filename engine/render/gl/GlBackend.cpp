/*
 * Opens a shown or hidden SDL window, puts an OpenGL context on it and draws each frame into a
 * target of its own, screen_. BeginFrame clears that target, DrawCamera draws into it or into a
 * render texture's target, DrawOverlay adds the UI, and Present scales the result into the window.
 * The drawers and resources need the context for their whole life, so Create makes them after it
 * and the destructor drops them before it. PollEvents turns SDL's events into the engine's, with
 * the mouse in pixels of screen_.
 */
#include "engine/render/gl/GlBackend.h"

#include <SDL.h>
#include <malloc.h>

#include <cstdlib>
#include <cstring>

#include "engine/core/Log.h"
#include "engine/render/Camera.h"
#include "engine/render/RenderTexture.h"

namespace engine {

std::unique_ptr<RenderBackend> CreateGlBackend(DisplayMode mode, int width, int height) {
    return gl::GlBackend::Create(mode, width, height);
}

namespace gl {

namespace {

// A variable that is set but empty counts as no display.
bool HaveDisplay() {
    const char* x = std::getenv("DISPLAY");
    const char* w = std::getenv("WAYLAND_DISPLAY");
    return (x && *x) || (w && *w);
}

// The driver is always named: left unset, SDL on a machine without a display picks
// its offscreen driver without saying so.
const char* DriverFor(bool window) {
    if (!window) return "offscreen";
    const char* x = std::getenv("DISPLAY");
    // X11 wins when both variables are set. Create asks for a window driver only after HaveDisplay
    // has passed, so without DISPLAY the Wayland variable must be there.
    return x && *x ? "x11" : "wayland";
}

// SDL's names lose their spaces and have Ctrl spelt out: "Left Shift" becomes "LeftShift" and
// "Left Ctrl" becomes "LeftControl".
std::string KeyName(SDL_Keycode key) {
    std::string name = SDL_GetKeyName(key);
    std::string out;
    for (char c : name)
        if (c != ' ') out += c;
    if (auto p = out.find("Ctrl"); p != std::string::npos) out.replace(p, 4, "Control");
    return out;
}

} // namespace

GlBackend::~GlBackend() {
    // GL objects can only be deleted while their context is current. Left to the members' own
    // destructors, the drawers and resources would go after this body, when the context no longer
    // exists. Without a context InitGl never ran, and there is nothing to free.
    if (context_) {
        SDL_GL_MakeCurrent(window_, static_cast<SDL_GLContext>(context_));
        overlay_.reset();
        scene_.reset();
        resources_.reset();
        GlResources::FreeTarget(screen_);
        SDL_GL_DeleteContext(static_cast<SDL_GLContext>(context_));
    }
    if (window_) SDL_DestroyWindow(window_);
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
}

std::unique_ptr<GlBackend> GlBackend::Create(DisplayMode mode, int width, int height) {
    // llvmpipe's scratch memory would go back to the kernel and be faulted in again
    // every frame: keep freed memory in the process.
    mallopt(M_TRIM_THRESHOLD, 512 << 20);
    mallopt(M_TOP_PAD, 64 << 20);
    mallopt(M_MMAP_THRESHOLD, 64 << 20);

    bool window = mode == DisplayMode::Window;
    if (window && !HaveDisplay()) {
        Log::Info("display: there is no display; drawing offscreen");
        window = false;
    }
    std::unique_ptr<GlBackend> b(new GlBackend());
    b->windowed_ = window;
    const char* driver = DriverFor(window);
    // Replaces a value already in the environment, and has to come before SDL starts its video
    // part, which is when the driver is picked.
    setenv("SDL_VIDEODRIVER", driver, 1);
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
        Log::Warning("display: SDL's ", driver, " video driver does not start: ", SDL_GetError());
        return nullptr;
    }
    // GL 3.3 core first, then GLES 3.0 with the same shaders (GAME_GLES=1 asks for GLES only).
    const char* onlyEs = std::getenv("GAME_GLES");
    const bool esOnly = onlyEs && std::strcmp(onlyEs, "1") == 0;
    for (bool gles : {false, true}) {
        if (esOnly && !gles) continue;
        SDL_GL_ResetAttributes();
        SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, gles ? SDL_GL_CONTEXT_PROFILE_ES : SDL_GL_CONTEXT_PROFILE_CORE);
        SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
        SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, gles ? 0 : 3);
        SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
        // The window itself needs no depth buffer: drawing goes to screen_, which has its own.
        SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 0);
        const Uint32 flags = SDL_WINDOW_OPENGL | (window ? SDL_WINDOW_RESIZABLE | SDL_WINDOW_SHOWN : SDL_WINDOW_HIDDEN);
        b->window_ = SDL_CreateWindow("Driving game", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, width, height, flags);
        if (!b->window_) continue;
        b->context_ = SDL_GL_CreateContext(b->window_);
        if (b->context_) {
            b->gles_ = gles;
            break;
        }
        // The attributes set above are fixed into a window when it is created, so the next attempt
        // needs a new one.
        SDL_DestroyWindow(b->window_);
        b->window_ = nullptr;
    }
    if (!b->context_) {
        Log::Warning("display: no OpenGL 3.3 or GLES 3.0 context on the ", driver, " driver: ", SDL_GetError());
        return nullptr;
    }
    // Swapping does not wait for the display's refresh, so Present does not hold the frame rate
    // down.
    SDL_GL_SetSwapInterval(0);
    // On failure the destructor of b takes down the window and the context made so far.
    if (!b->InitGl()) return nullptr;
    const std::string version = reinterpret_cast<const char*>(glGetString(GL_VERSION));
    // GLES version strings begin with "OpenGL ES", desktop ones with the number, so the word is
    // added only where it is lacking.
    b->description_ = (version.rfind("OpenGL", 0) == 0 ? version : "OpenGL " + version) + " on " +
                      reinterpret_cast<const char*>(glGetString(GL_RENDERER)) + ", " +
                      (window ? "in a window" : "offscreen") + " (SDL " + driver + ")";
    GlResources::MakeTarget(b->screen_, width, height);
    if (window) {
        int w = 0, h = 0;
        SDL_GetWindowSize(b->window_, &w, &h);
        // The window may come out at another size than asked for. The difference is queued here
        // and handed out by the first PollEvents.
        if (w != width || h != height) b->pending_.push_back({.kind = WindowEvent::Kind::Resized, .width = w, .height = h});
        SDL_StartTextInput();
    }
    return b;
}

bool GlBackend::InitGl() {
    resources_ = std::make_unique<GlResources>();
    scene_ = std::make_unique<GlSceneDrawer>();
    overlay_ = std::make_unique<GlOverlayDrawer>();
    return scene_->Init(gles_) && overlay_->Init(gles_);
}

// The old target is freed, so the picture drawn so far is lost.
void GlBackend::SetScreenSize(int width, int height) { GlResources::MakeTarget(screen_, width, height); }

void GlBackend::BeginFrame() {
    glBindFramebuffer(GL_FRAMEBUFFER, screen_.fbo);
    glViewport(0, 0, screen_.width, screen_.height);
    // glClear obeys the depth mask: if a draw had left depth writing off, the last frame's depth
    // would survive the clear.
    glDepthMask(GL_TRUE);
    glClearColor(0, 0, 0, 1);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    // Looking for dead owners walks all the tables, so it is done on frames 120, 240 and so on. GL
    // copies of freed objects can linger until then.
    if (++frames_ % 120 == 0) resources_->Sweep();
}

void GlBackend::DrawCamera(Camera& camera) {
    if (camera.targetTexture) {
        GlTarget& t = resources_->TargetFor(camera.targetTexture);
        scene_->Draw(camera, t.fbo, t.width, t.height, *resources_);
        // ReadTexture refuses a target until this is set, so nobody reads back a picture that no
        // camera has drawn.
        t.drawn = true;
    } else {
        scene_->Draw(camera, screen_.fbo, screen_.width, screen_.height, *resources_);
    }
}

void GlBackend::DrawOverlay(const Overlay& overlay) {
    overlay_->Draw(overlay, screen_.fbo, screen_.width, screen_.height, *resources_);
}

void GlBackend::Present() {
    // With no window there is nothing to swap; the flush only hands the queued commands to the
    // driver.
    if (!windowed_) {
        glFlush();
        return;
    }
    int w = 0, h = 0;
    SDL_GL_GetDrawableSize(window_, &w, &h);
    glBindFramebuffer(GL_READ_FRAMEBUFFER, screen_.fbo);
    glBindFramebuffer(GL_DRAW_FRAMEBUFFER, 0);
    glViewport(0, 0, w, h);
    glClearColor(0, 0, 0, 1);
    glClear(GL_COLOR_BUFFER_BIT);
    // The whole target is stretched over the whole window, so a window of other proportions shows
    // the picture distorted, not cropped. Linear filtering smooths the scaling.
    glBlitFramebuffer(0, 0, screen_.width, screen_.height, 0, 0, w, h, GL_COLOR_BUFFER_BIT, GL_LINEAR);
    SDL_GL_SwapWindow(window_);
}

static bool ReadFramebuffer(GLuint fbo, int width, int height, std::vector<Color32>& pixels) {
    // glReadPixels writes straight into this memory, so it must have its full size first. GL
    // starts with the bottom row, the same order Texture2D uses.
    pixels.resize(size_t(width) * size_t(height));
    glBindFramebuffer(GL_READ_FRAMEBUFFER, fbo);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(0, 0, width, height, GL_RGBA, GL_UNSIGNED_BYTE, pixels.data());
    return glGetError() == GL_NO_ERROR;
}

bool GlBackend::ReadScreen(std::vector<Color32>& pixels, int& width, int& height) {
    width = screen_.width;
    height = screen_.height;
    return ReadFramebuffer(screen_.fbo, width, height, pixels);
}

bool GlBackend::ReadTexture(const RenderTexture& texture, std::vector<Color32>& pixels) {
    const GlTarget* t = resources_->FindTarget(texture);
    if (!t || !t->drawn) return false;
    return ReadFramebuffer(t->fbo, t->width, t->height, pixels);
}

// Scales window coordinates to the target and turns y over, since SDL counts from the top. In an
// 800x600 window over a 1600x1200 target, (400, 150) becomes (800, 900). The max calls avoid a
// division by zero.
Vec2 GlBackend::ToScreen(int windowX, int windowY) const {
    int w = 1, h = 1;
    SDL_GetWindowSize(window_, &w, &h);
    return {float(windowX) * float(screen_.width) / float(std::max(w, 1)),
            float(h - windowY) * float(screen_.height) / float(std::max(h, 1))};
}

std::vector<WindowEvent> GlBackend::PollEvents() {
    std::vector<WindowEvent> out;
    // The swap empties pending_, so the size noted at start-up is reported once.
    out.swap(pending_);
    if (!windowed_) return out;
    SDL_Event e;
    while (SDL_PollEvent(&e)) {
        switch (e.type) {
        case SDL_QUIT: out.push_back({.kind = WindowEvent::Kind::Close}); break;
        case SDL_MOUSEMOTION:
            out.push_back({.kind = WindowEvent::Kind::MouseMove, .position = ToScreen(e.motion.x, e.motion.y)});
            break;
        case SDL_MOUSEBUTTONDOWN:
        case SDL_MOUSEBUTTONUP: {
            const int button = e.button.button == SDL_BUTTON_LEFT ? 0 : e.button.button == SDL_BUTTON_RIGHT ? 1 : 2;
            out.push_back({.kind = e.type == SDL_MOUSEBUTTONDOWN ? WindowEvent::Kind::MouseDown : WindowEvent::Kind::MouseUp,
                           .position = ToScreen(e.button.x, e.button.y),
                           .button = button});
            break;
        }
        case SDL_MOUSEWHEEL: out.push_back({.kind = WindowEvent::Kind::Wheel, .wheel = e.wheel.preciseY}); break;
        case SDL_KEYDOWN:
        case SDL_KEYUP:
            // A key held down gives a single KeyDown. The characters it repeats still arrive as
            // Text.
            if (e.key.repeat) break;
            out.push_back({.kind = e.type == SDL_KEYDOWN ? WindowEvent::Kind::KeyDown : WindowEvent::Kind::KeyUp,
                           .key = KeyName(e.key.keysym.sym)});
            break;
        case SDL_TEXTINPUT: out.push_back({.kind = WindowEvent::Kind::Text, .key = e.text.text}); break;
        case SDL_WINDOWEVENT:
            // SDL sends this one for a resize by the user and for one made by the program alike.
            if (e.window.event == SDL_WINDOWEVENT_SIZE_CHANGED)
                out.push_back({.kind = WindowEvent::Kind::Resized, .width = e.window.data1, .height = e.window.data2});
            break;
        default: break;
        }
    }
    return out;
}

} // namespace gl
} // namespace engine
