/*
 * Outside the main menu, waking resets the shared zone flags, and starting hands the picture to V
 * and then gives it the colour of the current car's body material.
 */
#include "game/driving/SetParkItems.h"

#include "engine/core/ComponentRegistry.h"
#include "engine/core/Engine.h"
#include "engine/core/SceneObject.h"
#include "engine/render/Material.h"
#include "engine/scene/FieldVisitor.h"
#include "engine/scene/Scene.h"
#include "engine/scene/Scenes.h"
#include "engine/ui/Texture.h"
#include "game/cars/CarDatas.h"
#include "game/core/V.h"
#include "game/driving/ParkTronicTrigger.h"

ENGINE_REGISTER_COMPONENT(SetParkItems);

namespace {
constexpr int kMainMenuScene = 1;
bool InMainMenu() { return engine::Engine::Current().scenes().activeScene().buildIndex() == kMainMenuScene; }
} // namespace

void SetParkItems::Fields(engine::FieldVisitor& f) { f("bodyParktronic", bodyParktronic); }

void SetParkItems::Awake() {
    if (InMainMenu()) return;
    // The list is static, so assign both sizes it to kZones entries and drops flags left by an
    // earlier scene.
    V::partTronicValues.assign(ParkTronicTrigger::kZones, false);
}

void SetParkItems::Start() {
    if (InMainMenu()) return;
    V::parkTronicBody = bodyParktronic;
    // The tint needs both car and picture and is copied once, so a later repaint does not reach
    // the picture.
    if (!V::car || !bodyParktronic) return;
    if (auto* cd = V::car->GetComponent<CarDatas>(); cd && cd->CarMat) bodyParktronic->color = cd->CarMat->color();
}
