// Colours and vectors in the preference store, money, the settings restored at
// scene start, two list helpers, the world-part loads and the asset release.
#include <algorithm>
#include <cmath>

#include "engine/core/Log.h"
#include "engine/kits/NumberFormat.h"
#include "engine/prefs/Prefs.h"
#include "engine/render/QualitySettings.h"
#include "engine/scene/ResourceStore.h"
#include "engine/scene/Scenes.h"
#include "engine/ui/Label.h"
#include "game/core/DeviceFacts.h"
#include "game/core/MainController.h"
#include "game/core/MenuControl.h"
#include "game/core/PlayerDatas.h"
#include "game/core/V.h"
#include "game/world/FreeDriveControl.h"

using engine::Prefs;

// Each component falls back on its own. With only name + ".r" stored as 1 and a default of {0, 0,
// 0, 1}, the result is {1, 0, 0, 1}; the default is not written back.
engine::Color PlayerDatas::GetColor(const std::string& name, const engine::Color& d) {
    return {Prefs::GetFloat(name + ".r", d.r), Prefs::GetFloat(name + ".g", d.g), Prefs::GetFloat(name + ".b", d.b),
            Prefs::GetFloat(name + ".a", d.a)};
}

// The suffixes have to match those in GetColor letter for letter, or a saved colour reads back as
// the default.
void PlayerDatas::SetColor(const std::string& name, const engine::Color& c) {
    Prefs::SetFloat(name + ".r", c.r);
    Prefs::SetFloat(name + ".g", c.g);
    Prefs::SetFloat(name + ".b", c.b);
    Prefs::SetFloat(name + ".a", c.a);
}

// Vector keys end in capital letters, unlike the colour keys; SetVector3 writes the same three.
engine::Vec3 PlayerDatas::GetVector3(const std::string& name, float x, float y, float z) {
    return {Prefs::GetFloat(name + ".X", x), Prefs::GetFloat(name + ".Y", y), Prefs::GetFloat(name + ".Z", z)};
}

void PlayerDatas::SetVector3(const std::string& name, const engine::Vec3& v) {
    Prefs::SetFloat(name + ".X", v.x);
    Prefs::SetFloat(name + ".Y", v.y);
    Prefs::SetFloat(name + ".Z", v.z);
}

std::string PlayerDatas::MoneyText(float money) { return engine::FormatNumber(double(money), "N0"); }

void PlayerDatas::UpdateMoney(float moneyInput) {
    // A non-finite amount would pass the clamp and stay for good.
    if (!std::isfinite(moneyInput) || !std::isfinite(V::money)) {
        // Logged before V::money is replaced, so the message still shows the value that was
        // refused.
        engine::Log::Warning("money: a non-finite amount (", moneyInput, " added to ", V::money,
                             ") refused; the stored value stays");
        // V::money itself may be the bad operand, so it is taken again from the store, with 0 as
        // the last resort. This path writes nothing to the store and leaves the labels as they
        // are.
        const float stored = Prefs::GetFloat("money", 0);
        V::money = std::isfinite(stored) ? stored : 0;
        return;
    }
    // The clamp swallows any excess: 49,999,000 plus 5,000 gives 50,000,000, and 300 minus 500
    // gives 0. A payment larger than the balance is not refused here.
    V::money = std::clamp(V::money + moneyInput, kMinMoney, kMaxMoney);
    Prefs::SetFloat("money", V::money);
    const std::string text = MoneyText(V::money);
    // Either reference can be absent in a scene without the main menu; the amount is already
    // stored by then, so only the label refresh is skipped.
    if (V::mainController && V::mainController->menuControl) {
        for (auto& obj : V::mainController->menuControl->moneyLabel) {
            if (!obj) continue;
            if (auto* label = obj->GetComponent<ui::Label>()) label->SetText(text);
        }
    }
    if (V::freeDriveControl) {
        for (auto& label : V::freeDriveControl->moneyLabels)
            if (label) label->SetText(text);
    }
}

// On iOS the result is 1 or 2 and the memory size is not read. Elsewhere 1200 MB gives 0, 1201 to
// 3000 MB gives 1, and more gives 2.
int PlayerDatas::DefaultQuality() {
    if (devicefacts::IsIOS()) return V::LowRAM ? 1 : 2;
    const int mb = devicefacts::SystemMemoryMB();
    if (mb <= 1200) return 0;
    if (mb <= 3000) return 1;
    return 2;
}

// V::LowRAM and V::isFreeDriveMode have to be settled before this runs, since the quality choice
// reads both.
void PlayerDatas::SetValues() {
    engine::Log::Debug("scene start: restoring the player's settings");
    InitlizeFriendList();
    // Adding 0 still writes V::money to the store, so the saved balance has to be in V::money
    // already; otherwise it is overwritten here.
    UpdateMoney(0);
    // The native size, taken once: later scenes may run at a lowered resolution.
    if (V::ScreenHeight == 0) V::ScreenHeight = float(engine::QualitySettings::resolutionHeight());
    if (V::ScreenWidth == 0) V::ScreenWidth = float(engine::QualitySettings::resolutionWidth());
    V::steering = Prefs::GetInt("steering", 0);
    V::quality = Prefs::GetInt("quality", DefaultQuality());
    // Changes the running value only. A stored 2 becomes 1 in free drive and returns at the next
    // restore outside it; a stored 0 is raised to 1 in the same way.
    if (V::LowRAM && V::isFreeDriveMode) V::quality = 1;
    V::showCarMirror = Prefs::GetInt("showCarMirror", 0) != 0;
}

void PlayerDatas::DisableEnalbeAll(bool isEnble, const std::vector<engine::Ref<engine::SceneObject>>& objects) {
    for (auto& obj : objects)
        if (obj) obj->SetActive(isEnble);
}

std::vector<engine::Vec3> PlayerDatas::FromTransformToVector3(const std::vector<engine::Ref<engine::Transform>>& transforms) {
    std::vector<engine::Vec3> out;
    out.reserve(transforms.size());
    // A missing transform still adds an entry, so index n in the result matches index n in the
    // input.
    for (auto& t : transforms) out.push_back(t ? t->position() : engine::Vec3(0, 0, 0));
    return out;
}

// Additive mode keeps the scenes already open; the constants have to follow the build order of the
// scenes.
void PlayerDatas::LoadMainCityScene() { engine::SceneManager::LoadScene(kMainCitySceneIndex, engine::LoadSceneMode::Additive); }
void PlayerDatas::LoadDesertScene() { engine::SceneManager::LoadScene(kDesertSceneIndex, engine::LoadSceneMode::Additive); }
void PlayerDatas::LoadMountainScene() { engine::SceneManager::LoadScene(kMountainSceneIndex, engine::LoadSceneMode::Additive); }
void PlayerDatas::LoadRoad2Scene() { engine::SceneManager::LoadScene(kRoad2SceneIndex, engine::LoadSceneMode::Additive); }

void PlayerDatas::UnloadResource() {
    V::unloadResourceCounter += 1;
    // One less than the number of requests per release, because the counter is raised first and
    // compared with ">": the 8th request makes 8 > 7, the 4th makes 4 > 3.
    const int threshold = V::LowRAM ? 3 : 7;
    if (V::unloadResourceCounter > threshold) {
        engine::Resources::UnloadUnusedAssets();
        V::unloadResourceCounter = 0;
    }
}
