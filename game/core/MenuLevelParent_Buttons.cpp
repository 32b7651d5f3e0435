// The in-scene buttons of the UI root: forwarders to the level and scene
// controllers, the settings toggles with their stored keys, post-processing and
// battery mode, the button colour themes, the arrow steering buttons and leaving
// for the main menu.
#include "engine/audio/AudioSource.h"
#include "engine/kits/ScreenCapture.h"
#include "engine/scene/FieldVisitor.h"
#include "engine/ui/Label.h"
#include "engine/ui/ScrollBar.h"
#include "engine/ui/Toggle.h"
#include "game/core/MenuLevelParent.h"

void MenuLevelParent::ButtonFields(engine::FieldVisitor& f) {
    f("english", english);
    f("russian", russian);
    f("adConsent", adConsent);
    f("brightButtons", brightButtons);
    f("driftMode", driftMode);
    f("SWsensitivity", SWsensitivity);
    f("LeftRight", LeftRight);
    f("enableDisablePoliceCar", enableDisablePoliceCar);
    f("loadingLabelMainMenu", loadingLabelMainMenu);
    f("notEnoughMoney", notEnoughMoney);
    f("screenshotManager", screenshotManager);
    f("screenShotSound", screenShotSound);
    f("buttonColorChange", buttonColorChange);
    f("buttonColorChange2", buttonColorChange2);
    f("bright", bright);
    f("dark", dark);
    f("clear", clear);
}
