/*
 * Registers the root with the UI system while it is enabled and converts between screen pixels and
 * UI units. The conversions all rest on pixelScale, which is derived anew from the device's screen
 * on each call, so a changed screen size needs no update here. Screen points are measured from a
 * corner and UI points from the centre, hence the half-screen shift.
 */
#include "engine/ui/Root.h"

#include <algorithm>

#include "engine/core/ComponentRegistry.h"
#include "engine/core/DeviceProfile.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/SceneObject.h"
#include "engine/ui/UISystem.h"

namespace ui {

void Root::Awake() {
    if (manualHeight <= 0) {
        engine::Log::Warning("UI root \"", gameObject().Path(), "\": manualHeight ", manualHeight,
                             " is not positive; using 720");
        manualHeight = 720;
    }
}

void Root::OnEnable() { UISystem::Get().AddRoot(this); }
void Root::OnDisable() {
    if (auto* ui = UISystem::Find()) ui->RemoveRoot(this);
}

// Repeats Awake's fallback, so a height set to 0 later cannot make the scale infinite.
int Root::height() const { return manualHeight > 0 ? manualHeight : 720; }

engine::Vec2 Root::screenSize() const {
    const auto& d = engine::Engine::Current().device();
    // At least 1 pixel each way keeps the scale above zero, since other methods divide by it.
    return {float(d.screenWidth > 0 ? d.screenWidth : 1), float(d.screenHeight > 0 ? d.screenHeight : 1)};
}

float Root::pixelScale() const {
    const engine::Vec2 screen = screenSize();
    const float byHeight = screen.y / float(height());
    // For 1280 x 720 units on a 1024 x 768 screen, the smaller of 1.067 and 0.8 wins, showing 1280
    // x 960 units.
    return manualWidth > 0 ? std::min(byHeight, screen.x / float(manualWidth)) : byHeight;
}

Rect Root::rect() const {
    const engine::Vec2 half = screenSize() / pixelScale() * 0.5f;
    return {-half.x, -half.y, half.x, half.y};
}

engine::Vec3 Root::ScreenToWorld(engine::Vec2 screen) const {
    const engine::Vec2 local = (screen - screenSize() * 0.5f) / pixelScale();
    return transform().TransformPoint({local.x, local.y, 0});
}

engine::Vec2 Root::WorldToScreen(const engine::Vec3& world) const {
    const engine::Vec3 local = transform().InverseTransformPoint(world);
    return engine::Vec2(local.x, local.y) * pixelScale() + screenSize() * 0.5f;
}

Root* Root::Of(const engine::SceneObject& obj) { return obj.GetComponentInParent<Root>(); }

} // namespace ui

ENGINE_REGISTER_COMPONENT(ui::Root);
