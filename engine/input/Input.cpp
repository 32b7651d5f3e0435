/*
 * Forwards each static call to the InputSystem that InputSystem::Get() returns at that moment, so
 * no input state or pointer to a system is kept here. Key reads by name first go through Named()
 * and then take the same path as reads by key code.
 */
#include "engine/input/Input.h"

#include <string>

#include "engine/core/Log.h"

namespace engine {
namespace {

InputSystem& Sys() { return InputSystem::Get(); }

// Turns an unknown name into KeyCode::None, so the caller gets a normal read instead of a failure.
// The lookup runs on each call, so polling an unknown name every frame logs an error every frame;
// code that polls often does better with a KeyCode.
KeyCode Named(std::string_view name) {
    if (auto k = KeyFromName(name)) return *k;
    Log::Error("Input: \"", name, "\" is not a key name");
    return KeyCode::None;
}

} // namespace

bool Input::GetKey(KeyCode key) { return Sys().GetKey(key); }
bool Input::GetKeyDown(KeyCode key) { return Sys().GetKeyDown(key); }
bool Input::GetKeyUp(KeyCode key) { return Sys().GetKeyUp(key); }
bool Input::GetKey(std::string_view name) { return Sys().GetKey(Named(name)); }
bool Input::GetKeyDown(std::string_view name) { return Sys().GetKeyDown(Named(name)); }
bool Input::GetKeyUp(std::string_view name) { return Sys().GetKeyUp(Named(name)); }
bool Input::anyKey() { return Sys().anyKey(); }
bool Input::anyKeyDown() { return Sys().anyKeyDown(); }

int Input::touchCount() { return Sys().touchCount(); }
Touch Input::GetTouch(int index) { return Sys().GetTouch(index); }
const std::vector<Touch>& Input::touches() { return Sys().touches(); }
Vec3 Input::acceleration() { return Sys().acceleration(); }
std::string Input::inputString() { return Sys().inputString(); }

Vec2 Input::mousePosition() { return Sys().mousePosition(); }
bool Input::GetMouseButton(int button) { return Sys().GetMouseButton(button); }
bool Input::GetMouseButtonDown(int button) { return Sys().GetMouseButtonDown(button); }
bool Input::GetMouseButtonUp(int button) { return Sys().GetMouseButtonUp(button); }

float Input::GetAxis(const std::string& name) { return Sys().GetAxis(name); }
float Input::GetAxisRaw(const std::string& name) { return Sys().GetAxisRaw(name); }
bool Input::GetButton(const std::string& name) { return Sys().GetButton(name); }
bool Input::GetButtonDown(const std::string& name) { return Sys().GetButtonDown(name); }
bool Input::GetButtonUp(const std::string& name) { return Sys().GetButtonUp(name); }

} // namespace engine
