/*
 * Chooses between an immediate and a delayed jump to the main menu by the device's memory. Awake
 * makes the choice, and both paths end in loadMaineMenu.
 */
#include "game/core/LaunchScene.h"

#include "engine/core/ComponentRegistry.h"
#include "engine/core/DeviceProfile.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/render/QualitySettings.h"
#include "engine/scene/Scenes.h"

ENGINE_REGISTER_COMPONENT(LaunchScene);

void LaunchScene::Awake() {
    auto& device = engine::Engine::Current().device();
    // Exactly 1200 MB still counts as enough; 1199 takes the delayed path.
    if (device.systemMemoryMB >= kLowMemoryMB) {
        loadMaineMenu();
        return;
    }
    if (device.platform == engine::DeviceProfile::Platform::Android) {
        // Every texture at half size for the rest of the run.
        engine::QualitySettings::SetMasterTextureLimit(1);
    }
    Invoke("loadMaineMenu", 0.1f, [this] { loadMaineMenu(); });
}

void LaunchScene::loadMaineMenu() {
    engine::Log::Info("loading the main menu");
    // Build index 1 is the one MainController treats as the main menu.
    engine::SceneManager::LoadScene(1, engine::LoadSceneMode::Single);
}
