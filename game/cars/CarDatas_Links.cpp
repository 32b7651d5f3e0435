// What the per-car component asks of the car's other components: the vehicle
// model, the fuel tank, the police light bar, the mirror renderer, body damage,
// the touch controller and the network component. A link to a component this
// build does not have only logs that it was asked for.
#include "engine/core/Log.h"
#include "engine/scene/FieldVisitor.h"
#include "game/cars/CarDatas.h"
#include "game/driving/CarDamage.h"
#include "game/driving/CarDynamics.h"
#include "game/driving/Drivetrain.h"
#include "game/driving/FuelTank.h"
#include "game/driving/SoundController.h"
#include "game/driving/SpacerMove.h"
#include "game/online/MultiPlayerPosControl.h"
#include "game/driving/MobileCarController.h"
#include "game/driving/PoliceLightControl.h"
#include "game/driving/Wheel.h"
#include "game/tuning/BodyKits.h"

namespace {
// The fuel figures a car's drivetrain gets with its tank.
constexpr float kFuelConsumptionSpeed = 50.f;
constexpr float kFuelConsumptionAtConstantSpeed = 30.f;
} // namespace

// The visitor is handed five links by name. sc, mppc, fuelTank and policeLights are not among
// them: the methods below fill those at run time.
void CarDatas::FieldsOfOtherComponents(engine::FieldVisitor& f) {
    f("drivetrain", drivetrain);
    f("spacerMove1", spacerMove1);
    f("spacerMove2", spacerMove2);
    f("bodyKits", bodyKits);
    f("mb", mb);
}

// LinkTouchController and AttachFuelTank use mb and drivetrain as they find them, so the links
// have to be taken before either runs. Each is looked up on this car's own object and may be null.
void CarDatas::TakeCarComponents() {
    drivetrain = GetComponent<Drivetrain>();
    bodyKits = GetComponent<BodyKits>();
    mb = GetComponent<MobileCarController>();
    sc = GetComponent<SoundController>();
    mppc = GetComponent<MultiPlayerPosControl>();
}

void CarDatas::LinkTouchController() {
    if (mb) mb->carDatas = this;
}

void CarDatas::SetCarController(const std::string& name) {
    if (auto* dynamics = GetComponent<CarDynamics>()) dynamics->SetController(name);
}

void CarDatas::AttachFuelTank(engine::SceneObject& tankObject) {
    auto* tank = tankObject.AddComponent<FuelTank>();
    fuelTank = tank;
    tank->carDatas = this;
    tank->drivetrain = drivetrain;
    // A car without a drivetrain still keeps its tank, so CurrentFuel works; only the drivetrain's
    // side of the link is left out.
    if (!drivetrain) return;
    drivetrain->SetFuelConsumptionSpeed(kFuelConsumptionSpeed);
    drivetrain->SetFuelConsumptionAtCostantSpeed(kFuelConsumptionAtConstantSpeed);
    drivetrain->fuelTank = fuelTank;
}

void CarDatas::SetLoadCarLocalTarget(engine::Transform& target) {
    if (auto* net = GetComponent<MultiPlayerPosControl>()) net->loadCarLocalTarget = &target;
}

bool CarDatas::IsOnlineCopy() const { return false; }

// Called by FindPoliceLights once it has found the bar. If the bar lacks the component,
// policeLights becomes null and the horn and blink calls below do nothing.
void CarDatas::InitializePoliceLights(engine::SceneObject& bar) {
    policeLights = bar.GetComponent<PoliceLightControl>();
    if (policeLights) policeLights->Initialize();
}

void CarDatas::CreatePoliceHorn() {
    if (policeLights) policeLights->CreatePoliceHorn();
}

// Hands the component its own Blink value back, so the lights are put in the state it already
// holds.
void CarDatas::ApplyPoliceLightsBlink() {
    if (policeLights) policeLights->TurnOnOffLights(policeLights->Blink);
}

// SetCollider calls this for the player's car one second after Start. Without a CarDamage
// component neither value is stored.
void CarDatas::SetCarDamage(float maxDeform, bool on) {
    auto* damage = GetComponent<CarDamage>();
    if (!damage) return;
    damage->maxDeform = maxDeform;
    damage->isON = on;
}

// Only the direct children of each model change layer; the model's own object and deeper
// descendants keep theirs.
void CarDatas::PutWheelModelsOnLayer(int layer) {
    for (Wheel* wheel : GetComponentsInChildren<Wheel>(true)) {
        if (wheel->model)
            for (engine::Transform* part : wheel->model->children()) part->gameObject().SetLayer(layer);
        if (wheel->caliperModelTransform)
            for (engine::Transform* part : wheel->caliperModelTransform->children()) part->gameObject().SetLayer(layer);
    }
}

// Reads 0 when no tank is attached, which a caller cannot tell from an empty tank.
float CarDatas::CurrentFuel() const { return fuelTank ? fuelTank->currentFuel() : 0.f; }

float CarDatas::DistanceTravelled() const { return drivetrain ? drivetrain->distanceTravelled : 0.f; }
