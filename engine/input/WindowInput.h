#pragma once
// Feeds a window's events to the game as a phone's: the left mouse button is a
// finger (finger 0) that touches, moves and lifts; keys by name; typed text; the
// wheel. A resized window becomes the device's screen size; closing it quits.
//   engine::InputSystem::Get().AddFeeder(std::make_shared<engine::WindowInput>());
#include "engine/input/InputSystem.h"
#include "engine/render/WindowEvent.h"

namespace engine {

class WindowInput : public InputFeeder {
public:
    static constexpr int kMouseFinger = 0;
    void Feed(InputSystem& input) override;
    // One event, as Feed applies it.
    void Apply(const WindowEvent& e, InputSystem& input);

private:
    bool fingerDown_ = false;
    Vec2 fingerAt_{0, 0};
};

} // namespace engine
