/*
 * Translates window events into injected input, with the left mouse button also acting as one
 * finger. Feed drains the display's events and Apply passes each to the InputSystem, which
 * processes them in the same BeginFrame. fingerDown_ and fingerAt_ persist between frames to track
 * that simulated touch. Resize and close events go to the engine instead.
 */
#include "engine/input/WindowInput.h"

#include "engine/core/DeviceProfile.h"
#include "engine/render/Display.h"
#include "engine/render/QualitySettings.h"

namespace engine {

void WindowInput::Feed(InputSystem& input) {
    auto* display = Display::Find();
    if (!display) return;
    for (const WindowEvent& e : display->TakeEvents()) Apply(e, input);
}

void WindowInput::Apply(const WindowEvent& e, InputSystem& input) {
    switch (e.kind) {
    case WindowEvent::Kind::MouseMove:
        input.MouseMove(e.position);
        // Moves become touch moves only while the finger is down, and an unchanged position queues
        // nothing. The assignment in the argument records the new place for the next comparison.
        if (fingerDown_ && e.position != fingerAt_) input.TouchMove(kMouseFinger, fingerAt_ = e.position);
        break;
    case WindowEvent::Kind::MouseDown:
        input.MouseMove(e.position);
        input.MouseButton(e.button, true);
        // Other buttons stay plain mouse input. The flag prevents a second begin while the finger
        // is down.
        if (e.button == 0 && !fingerDown_) {
            fingerDown_ = true;
            input.TouchBegin(kMouseFinger, fingerAt_ = e.position);
        }
        break;
    case WindowEvent::Kind::MouseUp:
        input.MouseButton(e.button, false);
        if (e.button == 0 && fingerDown_) {
            fingerDown_ = false;
            // A release away from the last place moves there first (in one frame, lifts in the next).
            if (e.position != fingerAt_) input.TouchMove(kMouseFinger, e.position);
            input.TouchEnd(kMouseFinger);
        }
        break;
    case WindowEvent::Kind::Wheel: input.MouseScroll(e.wheel); break;
    case WindowEvent::Kind::KeyDown:
    case WindowEvent::Kind::KeyUp:
        // Key names that KeyFromName does not know are skipped.
        if (auto key = KeyFromName(e.key)) {
            if (e.kind == WindowEvent::Kind::KeyDown) input.KeyDown(*key);
            else input.KeyUp(*key);
        }
        break;
    case WindowEvent::Kind::Text: input.TypeText(e.key); break;
    case WindowEvent::Kind::Resized:
        // Ignores empty sizes, so the device and the quality settings keep their last usable
        // resolution.
        if (e.width > 0 && e.height > 0) {
            auto& device = Engine::Current().device();
            device.screenWidth = e.width;
            device.screenHeight = e.height;
            QualitySettings::SetResolution(e.width, e.height, QualitySettings::fullScreen());
        }
        break;
    case WindowEvent::Kind::Close: Engine::Current().RequestQuit(); break;
    }
}

} // namespace engine
