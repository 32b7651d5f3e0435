// The AI cars of levels: the rival of a racing level and the red car of the
// follow-the-car level.
#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/math/ColorHsv.h"
#include "engine/render/Material.h"
#include "engine/math/Random.h"
#include "engine/scene/Instantiate.h"
#include "engine/scene/ResourceStore.h"
#include "game/cars/CarDatas.h"
#include "game/cars/CarResources.h"
#include "game/core/PlayerDatas.h"
#include "game/core/V.h"
#include "game/driving/CarDynamics.h"
#include "game/driving/Drivetrain.h"
#include "game/levels/MouseCarController.h"

// Builds the rival from its car resource, gives it an AI driver and leaves it standing. When the
// resource is missing it returns null and V::RacingCarLevel keeps its former value.
engine::SceneObject* PlayerDatas::LoadRacingCarLevel(int i, const engine::Vec3& pos,
                                                     const std::vector<engine::Vec3>& targetsFollow, int initalIndex) {
    CarResources::Ensure();
    auto* templ = engine::Engine::Current().resources().Load("car" + std::to_string(i));
    if (!templ) {
        engine::Log::Error("PlayerDatas: there is no car \"car", i, "\" for the race rival");
        return nullptr;
    }
    auto* car = engine::Instantiate(*templ, pos, engine::Quat(1, 0, 0, 0));
    // The rival's trigger handler compares itself with this reference, so without it the car would
    // ignore the "stop" and "Finish" lines.
    V::RacingCarLevel = car;
    SetCarProperties(*car, i, false);
    auto& random = engine::Engine::Current().random();
    SetWheel(*car, random.Range(0, 62));
    auto* datas = car->GetComponent<CarDatas>();
    if (datas) datas->LoadBodyFromResource(true, true);
    if (datas) datas->ShowLowInterior();
    auto* driver = car->GetComponent<MouseCarController>();
    // Reuses a driver the car already carries, so it does not end up with two.
    if (!driver) driver = car->AddComponent<MouseCarController>();
    // The driver reverses out only by its own stuck rule, never on a braking stop.
    if (auto* drivetrain = car->GetComponent<Drivetrain>()) {
        drivetrain->canStall = false;
        drivetrain->autoReverse = false;
    }
    driver->CurrentWay = 1;
    driver->targets = targetsFollow;
    driver->current_tar_index = initalIndex;
    // The rival drives towards lower indices, so initalIndex must lie far enough up the lane to
    // leave points below it: from index 50 it heads for 49, 48 and on.
    driver->sign = -1;
    driver->TargetSpeed = 5;
    driver->isRacingCar = true;
    if (auto* dynamics = car->GetComponent<CarDynamics>()) dynamics->SetController("mouse");
    // Holds the rival on the brake from the start; the target speed of 5 has no effect until
    // StopCar is cleared.
    driver->StopCar = true;
    // Body and wheels each get their own three draws, so their colours are independent.
    if (datas && datas->CarMat) datas->CarMat->SetColor(engine::HSVToRGB(random.Value(), random.Value(), random.Value()));
    if (datas && datas->WheelMat) datas->WheelMat->SetColor(engine::HSVToRGB(random.Value(), random.Value(), random.Value()));
    return car;
}
