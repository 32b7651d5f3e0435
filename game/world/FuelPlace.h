#pragma once
// A fuel pump's trigger ("Fuel"). A car entering it is served by the pump's nozzle:
// the player's car, driven, when its tank lacks 2 litres or more (else "Tank is
// full"); another car, for the look only, when its tank lacks more than 1 litre.
// The station marker and icon hide from entering until 2 s after leaving.
#include "engine/core/Component.h"
#include "engine/core/Ref.h"

namespace engine {
class Renderer;
}
class GasPistolMove;

class FuelPlace : public engine::Behaviour {
public:
    static constexpr float kPlayerMinMissing = 2.f;  // litres
    static constexpr float kOtherMinMissing = 1.f;   // litres

    engine::Ref<GasPistolMove> gasPistolMove;
    engine::Ref<engine::SceneObject> FuelIcon;
    engine::Ref<engine::Renderer> mr1, mr2;
    engine::Ref<engine::SceneObject> fuelIconMAP;

    void Fields(engine::FieldVisitor& f) override;
    void Awake() override;
    void Start() override;

    void OnFuelEnter(engine::SceneObject& car, bool multiplayerCar);
    void OnFuelExit();
    void OnFuelExitMultplayerCar();
    void afterShow();

private:
    void ShowMarkers(bool on);
};
