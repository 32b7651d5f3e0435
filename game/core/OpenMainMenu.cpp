#include "game/core/OpenMainMenu.h"

#include "engine/core/ComponentRegistry.h"
#include "engine/core/Engine.h"
#include "engine/scene/Scenes.h"
#include "game/online/OnlineConnection.h"

ENGINE_REGISTER_COMPONENT(OpenMainMenu);

void OpenMainMenu::OpenMain() {
    // An online session does not outlive the scene it was played in.
    auto& online = engine::Engine::Current().system<OnlineConnection>();
    if (online.IsConnected()) online.Disconnect();
    engine::SceneManager::LoadScene(0, engine::LoadSceneMode::Single);
}
