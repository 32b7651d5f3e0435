#pragma once
// The main-menu car presenter, on the main camera object beside the scene
// controller: it spawns the player's current car when the menu starts and lets it
// drive itself to its stop point, swaps it for the next or previous owned car,
// asks for its downloadable interior and switches its police version; it also
// keeps the garage's car-wide operations: storing the tuned values of the live car,
// the centre-of-gravity editor, reset to stock and the paint colours
// (game/tuning/SetCar_*.cpp).
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Ref.h"

class MainController;
namespace ui {
class ColorPicker;
class ScrollBar;
class Widget;
} // namespace ui

class SetCar : public engine::Behaviour {
public:
    using Obj = engine::Ref<engine::SceneObject>;

    // [0] the spawn point, [1] the first point the car drives to, [2] the point it faces at spawn.
    std::vector<Obj> Objects;
    int carIdtoLoad = 0;
    // The garage colour screen's picker and shininess bar, and the reset warning.
    engine::Ref<ui::ColorPicker> CollorPicker;
    engine::Ref<ui::ScrollBar> shininessCar;
    Obj warningToReset;
    engine::Ref<MainController> mainController;

    // The colour target the picker paints (ColorTarget), and whether a finger is on it.
    int ColorChangeIndex = 0;
    bool ColorStartChanging = false;
    // The centre-of-gravity handle (UI units) and the reset confirmation state.
    Obj COGIcon;
    bool resetNow = false;

    void Fields(engine::FieldVisitor& f) override;
    void Awake() override;
    void Start() override;
    void Update() override;

    // Spawns the menu car of number `carId` at the spawn point, facing the third
    // point, and sends it driving by itself toward the second point.
    void SetFirstStartCar(int carId);

    // ---- The car shown (game/cars/SetCar_Presenter.cpp).
    // Step through the owned cars (MainController::AvailableCars), wrapping round.
    void NextCar();
    void PreviousCar();
    // Replaces the menu car by car `carid` behind the loading screen 0.5 s later; a
    // request while one is pending is refused.
    void ChangeCar(int carid);
    // Told the car that reached its stop: changes nothing.
    void ChangeCar(engine::SceneObject* car);
    void loadingCar();
    // The download-interior button, and a download without messages.
    void LoadInterier();
    void LoadInterier2(engine::SceneObject* car, int version);
    bool canDownloadInterior() const;
    void EnableDisablePoliceCar(bool enable);
    void EnableDisablePoliceCarButton();
    void ResetRigidBody();
    void HideMessage();
    // The car whose interior flag and version stand for `carId` (63 uses 64's).
    static int InteriorFlagCar(int carId);
    // Where a changed car is put: 0.7 m above the old one, kept within 0.6..1.9 m.
    static float ChangedCarHeight(float oldHeight);

    // ---- Stored values of the live car (game/tuning/SetCar_Values.cpp).
    // Writes the car-settings keys of the current car from its live values.
    void SaveCarValues();

    // ---- Centre of gravity and reset to stock (game/tuning/SetCar_Cog.cpp).
    void onCogIconChanged();
    void COGChanged();
    void setCogIcon();
    void SaveCogs();
    void ResetCog();
    void ResetToStock();
    void waitResetToStock();
    void newEngine();

    // ---- Paint colours (game/tuning/SetCar_Colors.cpp).
    void OnColorChangedStarted();
    void OnColorChangedStartedW();
    void OnColorChangedEnd();
    void OnColorChangedEndW();
    void OnColorChanged();
    void OnShininessChangedCar();
    void OnExteriorMenuOpen();
    void SaveColors();
    // A tap on a rim entry: previews that rim on the car.
    void SetIndexOfWheel(engine::SceneObject* entry);

private:
    // Makes the car's body kinematic now and dynamic again 0.01 s later.
    void HoldBodyBriefly(engine::SceneObject& car);
    bool changePending_ = false;
};
