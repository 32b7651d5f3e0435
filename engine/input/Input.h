#pragma once
// Static shorthands over the current engine's input (InputSystem):
//   if (engine::Input::GetKeyDown(engine::KeyCode::C)) ...
//   for (int i = 0; i < engine::Input::touchCount(); ++i) { auto t = engine::Input::GetTouch(i); ... }
//   float x = engine::Input::acceleration().x;
#include <string>
#include <string_view>
#include <vector>

#include "engine/input/InputSystem.h"

namespace engine {

class Input {
public:
    static bool GetKey(KeyCode key);
    static bool GetKeyDown(KeyCode key);
    static bool GetKeyUp(KeyCode key);
    // By name ("c", "space", "escape"); an unknown name reads false with a log line.
    static bool GetKey(std::string_view name);
    static bool GetKeyDown(std::string_view name);
    static bool GetKeyUp(std::string_view name);
    static bool anyKey();
    static bool anyKeyDown();

    static int touchCount();
    static Touch GetTouch(int index);
    static const std::vector<Touch>& touches();
    static Vec3 acceleration();
    static std::string inputString();

    static Vec2 mousePosition();
    static bool GetMouseButton(int button);
    static bool GetMouseButtonDown(int button);
    static bool GetMouseButtonUp(int button);

    static float GetAxis(const std::string& name);
    static float GetAxisRaw(const std::string& name);
    static bool GetButton(const std::string& name);
    static bool GetButtonDown(const std::string& name);
    static bool GetButtonUp(const std::string& name);
};

} // namespace engine
