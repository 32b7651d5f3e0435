/*
 * Builds the buttons of the level grid and turns a click on one into a loaded level. LoadLevel
 * reads the level id from the button object's name, makes a copy of that list entry the current
 * level, and then either goes back to the running level, restarts the loaded scene or loads
 * another one. When V::LowRAM is set, the load goes through LoadAfter, which releases resources
 * first and waits briefly. The chosen level travels to the next scene in V::CurrentLevel.
 */
#include "game/levels/LevelLoader.h"

#include <string>

#include "engine/core/ComponentRegistry.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/SceneObject.h"
#include "engine/prefs/Prefs.h"
#include "engine/scene/FieldVisitor.h"
#include "engine/scene/Scenes.h"
#include "engine/ui/Button.h"
#include "engine/ui/Label.h"
#include "engine/ui/ScrollBar.h"
#include "engine/ui/Sprite.h"
#include "engine/ui/Texture.h"
#include "game/core/MainController.h"
#include "game/core/MenuLevelParent.h"
#include "game/core/PlayerDatas.h"
#include "game/core/V.h"
#include "game/levels/LevelScript.h"

ENGINE_REGISTER_COMPONENT(LevelLoader);

using engine::Log;
using engine::Prefs;

void LevelLoader::Fields(engine::FieldVisitor& f) {
    f("bestTimeLabel", bestTimeLabel);
    f("TitleLabel", TitleLabel);
    f("DoneMark", DoneMark);
    f("BlockUITexture", BlockUITexture);
    f("mainTexture", mainTexture);
    f("TopLabelSprite", TopLabelSprite);
    f("LevelClosed", LevelClosed);
    f("willLoad", willLoad);
}

void LevelLoader::Awake() {
    // Serves objects that already carry a ui::Button at this point; MakeButton adds its button
    // after the loader and connects the click itself.
    if (auto* button = GetComponent<ui::Button>()) button->onClick.Add([this] { LoadLevel(gameObject()); });
}

LevelLoader* LevelLoader::MakeButton(engine::Transform& parent) {
    auto* g = engine::CreateObject("Level");
    // Passing false places the button by its local values under the new parent instead of keeping
    // its world position.
    g->transform().SetParent(&parent, false);
    auto* face = g->AddComponent<ui::Sprite>();
    face->image.SetName("Button");  // the interface's button picture
    face->width = 280;
    face->height = 240;
    face->depth = 2;
    // The title near the top and the best time near the bottom, both drawn above the face.
    auto* title = engine::CreateObject("Title");
    title->transform().SetParent(&g->transform(), false);
    title->transform().SetLocalPosition({0, 60, 0});
    auto* best = engine::CreateObject("Best Time");
    best->transform().SetParent(&g->transform(), false);
    best->transform().SetLocalPosition({0, -60, 0});
    auto* done = engine::CreateObject("Done");
    done->transform().SetParent(&g->transform(), false);
    auto* lock = engine::CreateObject("Lock");
    lock->transform().SetParent(&g->transform(), false);
    auto* picture = engine::CreateObject("Picture");
    picture->transform().SetParent(&g->transform(), false);
    auto* loader = g->AddComponent<LevelLoader>();
    loader->TitleLabel = title->AddComponent<ui::Label>();
    loader->bestTimeLabel = best->AddComponent<ui::Label>();
    // The face has depth 2, so both labels get 4.
    loader->TitleLabel->depth = loader->bestTimeLabel->depth = face->depth + 2;
    loader->DoneMark = done;
    loader->BlockUITexture = lock;
    loader->mainTexture = picture->AddComponent<ui::Texture>();
    loader->TopLabelSprite = g->GetComponent<ui::Sprite>();
    g->AddComponent<ui::Button>()->onClick.Add([loader] { loader->LoadLevel(loader->gameObject()); });
    return loader;
}

void LevelLoader::LoadLevel(engine::SceneObject& g) {
    // A locked button, or one switched off through NotLoad, ignores the click before any shared
    // state changes.
    if (!willLoad || LevelClosed) return;
    auto* mc = V::mainController.get();
    if (!mc) return;
    int id = -1;
    try {
        // The name "12" gives 12. stoi throws when the name does not begin with a number or the
        // number is too large, and the -1 set then fails the range check below.
        id = std::stoi(g.name());
    } catch (...) {
        id = -1;
    }
    if (id < 0 || id >= int(mc->LevelsDatas.size())) {
        Log::Error("LevelLoader: button \"", g.name(), "\" names no level of the list");
        return;
    }
    // Holds on to the level that was current, since the next line replaces it and the comparison
    // below needs the old id.
    auto previous = V::CurrentLevel;
    // The entry is copied, so later changes to the current level do not reach the controller's
    // list.
    V::CurrentLevel = std::make_shared<OneLevelScript>(mc->LevelsDatas[size_t(id)]);
    if (V::levelScript) V::levelScript->oneLevelScript = V::CurrentLevel;
    auto* root = V::menuLelveParent.get();
    if (root && root->overAllProgress) root->overAllProgress->SetText("Loading...");
    if (TitleLabel) TitleLabel->SetText("Loading...");
    const int loaded = engine::SceneManager::activeSceneBuildIndex();
    // Choosing the level that is already current returns to it without a reload, except when the
    // scene with build index 1 is loaded.
    if (previous && previous->id == id && loaded != 1) {
        if (V::levelScript) V::levelScript->Back();
        return;
    }
    // Level 13 is not remembered as the last one played.
    if (id != 13) Prefs::SetFloat("lastPlayedLevel", float(id));
    if (root && root->racingScrollBar) Prefs::SetFloat("LastScrollBarLevels", root->racingScrollBar->value());
    if (V::CurrentLevel->SceneForLoad == V::FreeDriveIndex) {
        V::PlaceToSpawn = 2;
        V::isMultiFree = false;
    }
    // A different level that lives in the loaded scene needs no scene load; the controller already
    // holds the new entry and restarts with it.
    if (V::CurrentLevel->SceneForLoad == loaded && V::levelScript) {
        V::levelScript->RestartScene();
    } else if (!V::LowRAM) {
        engine::SceneManager::LoadScene(V::CurrentLevel->SceneForLoad);
    } else {
        PlayerDatas::UnloadResource();
        // The scene number is passed by value, so a change of V::CurrentLevel during the wait does
        // not alter what is loaded.
        StartRoutine(LoadAfter(V::CurrentLevel->SceneForLoad));
    }
}

engine::Routine LevelLoader::LoadAfter(int scene) {
    co_await engine::RealSeconds(0.5f);
    // Releases resources a second time, after the half second wait and right before the new scene
    // is loaded.
    PlayerDatas::UnloadResource();
    engine::SceneManager::LoadScene(scene);
}
