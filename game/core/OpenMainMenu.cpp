#include "game/core/OpenMainMenu.h"

#include "engine/core/ComponentRegistry.h"
#include "engine/scene/Scenes.h"

ENGINE_REGISTER_COMPONENT(OpenMainMenu);

void OpenMainMenu::OpenMain() { engine::SceneManager::LoadScene(0, engine::LoadSceneMode::Single); }
