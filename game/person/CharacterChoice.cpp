/*
 * Takes the driver choice from opening to closing. Open picks the skin to highlight,
 * ChangeSelectedPerson keeps the label in step with it, and Confirm or ClosePersons ends the
 * choice. Availability is read from the preferences on each call, so Confirm sees a purchase made
 * after the skin was highlighted.
 */
#include "game/person/CharacterChoice.h"

#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/math/Random.h"
#include "engine/prefs/Prefs.h"
#include "game/person/PersonSkins.h"

bool CharacterChoice::IsAvailable(int skin) {
    if (skin < 0 || skin >= PersonSkins::kCount) return false;
    if (skin >= 6 && skin <= 8) return engine::Prefs::GetInt("PersonBought" + std::to_string(skin), 0) != 0;
    return true;
}

std::string CharacterChoice::ConfirmText(int skin) { return IsAvailable(skin) ? "Select" : "Locked"; }

void CharacterChoice::Open() {
    selectingPersonNow = true;
    int n = engine::Prefs::GetInt("SelectedPerson", -1);
    // -1 stands for no stored choice, so it passes without the warning.
    if (n != -1 && (n < 0 || n >= PersonSkins::kCount)) {
        engine::Log::Warning("SelectedPerson ", n, " is not a skin; the screen opens on another");
        n = -1;
    }
    // Without a choice the screen shows a random one of 2..5 but stores nothing.
    markerShown = n != -1;
    if (n == -1) n = engine::Engine::Current().random().Range(2, 5);
    ChangeSelectedPerson(n);
}

void CharacterChoice::ChangeSelectedPerson(int skin) {
    if (skin < 0 || skin >= PersonSkins::kCount) return;
    SelectingPersonId = skin;
    buyPersonLabel = ConfirmText(skin);
}

bool CharacterChoice::Confirm() {
    if (!IsAvailable(SelectingPersonId)) return false;
    // Stored before the reload, because the reloaded car seats the person named by this
    // preference.
    engine::Prefs::SetInt("SelectedPerson", SelectingPersonId);
    selectingPersonNow = false;
    if (reloadCar) reloadCar();
    return true;
}

void CharacterChoice::ClosePersons() {
    selectingPersonNow = false;
    if (reloadCar) reloadCar();
}
