#pragma once
// The garage as the tuning screens see it: the player's car spawned by the game's
// own assembly in a main-menu scene, and the main camera object with the menu
// controller, the shop texts and the car presenter, with the shop's item buttons,
// buy button, stats labels and the screens the handlers open.
#include <string>
#include <vector>

#include "TestEngine.h"
#include "engine/core/Engine.h"
#include "engine/core/SceneObject.h"
#include "engine/prefs/Prefs.h"
#include "engine/scene/Scenes.h"
#include "engine/ui/Button.h"
#include "engine/ui/Label.h"
#include "engine/ui/ScrollBar.h"
#include "engine/ui/Toggle.h"
#include "engine/ui/Sprite.h"
#include "game/cars/CarResources.h"
#include "game/cars/SetCar.h"
#include "game/core/MenuControl.h"
#include "game/core/PlayerDatas.h"
#include "game/core/V.h"
#include "game/driving/AerodynamicResistance.h"
#include "game/driving/Axles.h"
#include "game/driving/Drivetrain.h"
#include "engine/ui/ColorPicker.h"
#include "engine/ui/Texture.h"
#include "game/tuning/ExteriorTuning.h"
#include "game/tuning/TexturePainter.h"
#include "game/tuning/bodyKitValues.h"
#include "game/tuning/isBought.h"
#include "game/tuning/setText.h"
#include "tests/game/cars/AssemblyFixture.h"

namespace tuning {

constexpr int kMainMenuScene = 1;

struct Garage {
    engine::SceneObject* camera = nullptr;
    MenuControl* menu = nullptr;
    setText* text = nullptr;
    SetCar* setCar = nullptr;
    engine::SceneObject* buyButton = nullptr;
    ui::Label* buyLabel = nullptr;
    std::vector<ui::Label*> stats;
    engine::SceneObject* item[32] = {};  // item buttons by number
    engine::SceneObject* car = nullptr;

    Drivetrain& drive() { return *car->GetComponent<Drivetrain>(); }
    Axles& axles() { return *car->GetComponent<Axles>(); }

    // A tap on an item button, or on the buy button (n = 0), as the player taps.
    void Tap(int n) { (n == 0 ? buyButton : item[n])->GetComponent<ui::Button>()->Click(); }
};

inline engine::SceneObject* Screen(const std::string& name, engine::SceneObject* parent) {
    engine::SceneObject* o = engine::CreateObject(name);
    o->transform().SetParent(&parent->transform(), false);
    return o;
}

// A main-menu scene with car `carId` as the player's car and the garage's tuning
// objects. The car's engine, grip, drag and brakes come from the game's assembly.
inline Garage MakeGarage(int carId = 13, float money = 0) {
    assembly::EnterScene({.buildIndex = kMainMenuScene, .mainMenu = true});
    V::money = money;
    V::MenuIndex = 0;
    V::NotEnoughMonIndex = -1;
    CarResources::Ensure();
    Garage g;
    g.camera = engine::CreateObject("Main Camera");
    engine::SceneObject* screens = engine::CreateObject("Screens");
    std::vector<engine::Ref<engine::SceneObject>> menus;
    for (int i = 0; i < 20; ++i) menus.push_back(Screen("screen" + std::to_string(i), screens));
    g.menu = g.camera->AddComponent<MenuControl>();
    g.menu->menuItems = menus;
    g.setCar = g.camera->AddComponent<SetCar>();
    g.text = g.camera->AddComponent<setText>();
    engine::SceneObject* shop = menus[5].get();
    engine::SceneObject* engines = Screen("engines", shop);
    engine::SceneObject* others = Screen("others", shop);
    g.menu->engines = engines;
    g.menu->others = others;
    for (int n = 1; n <= 31; ++n) {
        engine::SceneObject* b = Screen(std::to_string(n), n <= 10 ? engines : others);
        b->AddComponent<ui::Sprite>();
        b->AddComponent<isBought>();
        auto* button = b->AddComponent<ui::Button>();
        button->onClick.Add([menu = g.menu, b] { menu->Check(b); });
        g.item[n] = b;
    }
    g.buyButton = Screen("0", shop);
    g.buyButton->AddComponent<ui::Sprite>();
    auto* buy = g.buyButton->AddComponent<ui::Button>();
    buy->onClick.Add([menu = g.menu, b = g.buyButton] { menu->Check(b); });
    g.buyLabel = Screen("buy label", g.buyButton)->AddComponent<ui::Label>();
    g.menu->buyButton = g.buyButton;
    for (int i = 0; i < 2; ++i) {
        g.stats.push_back(Screen("stats" + std::to_string(i), shop)->AddComponent<ui::Label>());
        g.text->Label.push_back(g.stats.back());
    }
    PlayerDatas::LoadCarFromResource(carId, {0, 0.6f, 0});
    g.car = V::car.get();
    engine::Engine::Current().Step(1);
    return g;
}

// The car-settings screens' bars and labels: nine gear bars and labels, eleven
// suspension bars and labels, the steering label and the toggles.
inline void AddSettingsControls(Garage& g) {
    engine::SceneObject* screen = g.menu->menuItems[8].get();
    for (int i = 0; i < 9; ++i) {
        g.menu->gears.push_back(Screen("gear" + std::to_string(i), screen)->AddComponent<ui::ScrollBar>());
        g.menu->labels.push_back(Screen("gearLabel" + std::to_string(i), screen)->AddComponent<ui::Label>());
    }
    for (int i = 0; i < 11; ++i) {
        g.menu->sBars.push_back(Screen("bar" + std::to_string(i), screen)->AddComponent<ui::ScrollBar>());
        g.menu->sLabels.push_back(Screen("barLabel" + std::to_string(i), screen)->AddComponent<ui::Label>());
    }
    g.menu->steeringLabel = Screen("steering", screen)->AddComponent<ui::Label>();
    g.menu->Forhide = Screen("forhide", screen);
    g.menu->ABS = Screen("ABS", screen)->AddComponent<ui::Toggle>();
    g.menu->TCS = Screen("TCS", screen)->AddComponent<ui::Toggle>();
    g.menu->ESP = Screen("ESP", screen)->AddComponent<ui::Toggle>();
    for (auto* t : {&g.menu->awd, &g.menu->rwd, &g.menu->fwd}) {
        auto* toggle = Screen("drive", screen)->AddComponent<ui::Toggle>();
        toggle->group = 7;
        *t = toggle;
    }
}

// The exterior screen on the camera object: its picker, window picker, title, the
// placed-sticker panel, two button groups and a rim row of `rims` catalogue rims
// (ids 1, 2, ...) whose entries are made from a template with a frame, a picture
// and a price label.
inline ExteriorTuning* AddExteriorScreen(Garage& g, int rims = 0) {
    engine::SceneObject* screen = g.menu->menuItems[10].get();
    g.camera->AddComponent<TexturePainter>();
    auto* ext = g.camera->AddComponent<ExteriorTuning>();
    ext->colorPicker = Screen("picker", screen)->AddComponent<ui::ColorPicker>();
    ext->windowReflectiveColor = Screen("window picker", screen)->AddComponent<ui::ColorPicker>();
    ext->colorTitle = Screen("title", screen)->AddComponent<ui::Label>();
    ext->CarStickerAddedRowParent = Screen("stickers", screen);
    ext->EdtiButtons = {Screen("group0", screen), Screen("group1", screen), Screen("group2", screen)};
    g.setCar->CollorPicker = ext->colorPicker;
    g.setCar->shininessCar = Screen("shininess", screen)->AddComponent<ui::ScrollBar>();
    ext->parentOfWheel = Screen("rims", screen);
    engine::SceneObject* entry = Screen("rim entry", screen);
    entry->AddComponent<ui::Sprite>();
    Screen("frame", entry);
    Screen("picture", entry)->AddComponent<ui::Texture>();
    Screen("price", entry)->AddComponent<ui::Label>();
    entry->SetActive(false);
    ext->wheelEntryTemplate = entry;
    for (int i = 0; i < rims; ++i) {
        OneWheelData w;
        w.index = i + 1;
        ext->AllWheels.push_back(w);
    }
    engine::Engine::Current().Step(1);
    return ext;
}

} // namespace tuning
