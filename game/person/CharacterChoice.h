#pragma once
// The driver choice of the main menu: which skin is highlighted, whether it may be
// taken, the confirm button's text, and storing the choice in "SelectedPerson".
// Confirming or leaving reloads the current car through `reloadCar`, whose seating
// then creates the stored person at the wheel.
#include <functional>
#include <string>

class CharacterChoice {
public:
    // Skins 6, 7 and 8 must be bought ("PersonBought" + n non-zero); every other skin
    // is free. Numbers outside the skins are never available.
    static bool IsAvailable(int skin);
    // "Select" for a skin that can be taken, "Locked" for one that cannot.
    static std::string ConfirmText(int skin);

    // Starts on the stored choice. Without one (or with a number that is not a skin,
    // which is logged) it highlights a random skin 2..5 without storing it, and the
    // marker above the chosen person stays hidden.
    void Open();
    // Highlights `skin`; numbers outside the skins are ignored.
    void ChangeSelectedPerson(int skin);
    // Stores the highlighted skin and reloads the car; a locked skin is refused (false).
    bool Confirm();
    // Leaves without storing and reloads the car.
    void ClosePersons();

    int SelectingPersonId = 0;
    bool selectingPersonNow = false;
    bool markerShown = false;
    std::string buyPersonLabel;
    std::function<void()> reloadCar;
};
