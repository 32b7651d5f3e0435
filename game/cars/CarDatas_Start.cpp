// What a car sets up when it starts (after its assembly), by its kind, and the
// timed steps it schedules on itself.
#include "engine/core/Engine.h"
#include "engine/physics/CharacterJoint.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Rigidbody.h"
#include "engine/prefs/Prefs.h"
#include "engine/scene/Scenes.h"
#include "engine/ui/Sprite.h"
#include "game/cars/CarDatas.h"
#include "game/core/MainController.h"
#include "game/core/MenuLevelParent.h"
#include "game/core/PlayerDatas.h"
#include "game/core/V.h"
#include "game/levels/LevelScript.h"

namespace {
// Compared with the active scene's build index, so it has to follow the main menu's place in the
// scene list.
constexpr int kMainMenuSceneIndex = 1;
constexpr float kStiffDrag = 5.f;
constexpr float kMaxDeform = 0.4f;
} // namespace

// The order matters. FindPoliceLights settles PoliceCar before ShowCarButtons reads it, and the
// collider is found before the set-up by kind and the shadow use it. A car that is not prepared
// gets none of this, timers included.
void CarDatas::Start() {
    if (!prepared_) return;
    const bool player = isPlayerCar();

    if (isTraffiCar) {
        SetCarController("mouse");
    } else {
        FindPoliceLights();
        // By the time this fires, the end of Start has taken the rigidbody that LoadDecals needs
        // for a tow truck.
        if (player) Invoke("LoadDecals", 0.1f, [this] { LoadDecals(); });
        if (V::isMainMenu) {
            // In the menu the car starts with a drag of 5, which falls to 0 after half a second.
            SetStiffnessMax();
            Invoke("SetStiffnessAfter", 0.5f, [this] { SetStiffnessAfter(); });
        }
    }

    if (!isTraffiCar) {
        collider = FindMainCollider();
        MarkMainCollider();
        if (isTruck) SetUpTruck(player);
        else SetUpOtherCar(player);
        auto* fuelSlot = Child("fuel slot");
        FuelSlotPosition = fuelSlot ? &fuelSlot->transform() : nullptr;
    }

    SwitchOffModelLight();
    Invoke("SetCollider", 1.f, [this] { SetCollider(); });

    if (player) {
        SetWindowColor();
        if (V::isFreeDriveMode) ShowCarButtons();
    }

    rigidbody = GetComponent<engine::Rigidbody>();
    mass = rigidbody ? rigidbody->mass() : 0.f;
    if (collider) createCarShadow();
}

// The trailer survives only on the player's truck in a level scene whose script has WithTrailer
// set. Outside levels, or in a level without such a script, it is destroyed.
void CarDatas::SetUpTruck(bool player) {
    if (player) {
        ApplyTruckWheels();
        V::Trailer = Child("Trailer");
        // Read before any of the branches below can destroy the trailer, so the level script gets
        // its position in either case.
        if (V::Trailer && V::levelScript) V::levelScript->localTrailerPos2 = V::Trailer->transform().localPosition();
        if (!V::isLevelScene) {
            if (V::Trailer) engine::Destroy(V::Trailer.get());
            if (V::isFreeDriveMode) {
                StartUpdateCurrentRow();
                DestroyHitchJoint();
            }
        } else if (!(V::levelScript && V::levelScript->WithTrailer) && V::Trailer) {
            engine::Destroy(V::Trailer.get());
        }
    } else if (V::isFreeDriveMode) {
        StartUpdateCurrentRow();
        V::Trailer = Child("Trailer");
        if (V::Trailer) engine::Destroy(V::Trailer.get());
        DestroyHitchJoint();
    }
}

void CarDatas::SetUpOtherCar(bool player) {
    CreateParkingTriggers();
    if (V::quality < 1) ShowLowInterior();
    if (player && V::isMultiFree && collider) {
        // A newly spawned online car passes through other cars for its first 5 s.
        collider->gameObject().SetActive(false);
        // EnableCollider reaches the object through the stored collider link, so it can switch it
        // on again while it is inactive.
        Invoke("EnableCollider", 5.f, [this] { EnableCollider(); });
    }
    if (!player && ParktronikParent) ParktronikParent->SetActive(false);
    if (isParkedCar()) PlayerDatas::SetUnUsedCar(gameObject());
    StartUpdateCurrentRow();
}

// Either sign is enough: the active scene is the menu, or the main controller reports free drive.
void CarDatas::SwitchOffModelLight() {
    const bool freeDriveController = V::mainController && V::mainController->isFreeDrive;
    const bool mainMenuScene = engine::Engine::Current().scenes().activeSceneBuildIndex() == kMainMenuSceneIndex;
    if ((mainMenuScene || freeDriveController) && Light) Light->SetActive(false);
}

void CarDatas::DestroyHitchJoint() {
    if (auto* joint = GetComponent<engine::CharacterJoint>()) engine::Destroy(joint);
}

void CarDatas::StartUpdateCurrentRow() {
    if (V::isMainMenu) return;
    if (!V::isFreeDriveMode && !(V::levelScript && V::levelScript->RacingLevel)) return;
    // Cancelling first keeps a second call from leaving two timers running. The new one starts at
    // once and repeats every 0.02 s, 50 times a second.
    CancelInvoke("UpdateCurrentRow");
    InvokeRepeating("UpdateCurrentRow", 0.f, 0.02f, [this] { UpdateCurrentRow(); });
}

// Looks the body up itself because Start calls this before it fills the rigidbody member.
void CarDatas::SetStiffnessMax() {
    if (auto* rb = GetComponent<engine::Rigidbody>()) rb->SetDrag(kStiffDrag);
}

void CarDatas::SetStiffnessAfter() {
    if (auto* rb = GetComponent<engine::Rigidbody>()) rb->SetDrag(0.f);
}

void CarDatas::EnableCollider() {
    if (collider) collider->gameObject().SetActive(true);
}

void CarDatas::SetCollider() {
    if (IsOnlineCopy() && collider) collider->gameObject().SetTag("OnlineCar");
    if (!isPlayerCar()) return;
    // Applies only while "CarDamage" has no stored value: quality 2 gives 1, so damage is on, and
    // quality 0 or 1 gives 0. A stored choice wins at every quality.
    const int damageDefault = V::quality == 2 ? 1 : 0;
    SetCarDamage(kMaxDeform, engine::Prefs::GetInt("CarDamage", damageDefault) == 1);
    PutWheelModelsOnLayer(kWheelModelLayer);
}

// Only schedules the reset. The method below, whose name differs by one letter, clears the flag 5
// s later.
void CarDatas::ResetTowTruckTrigger() {
    Invoke("ResetTowTruckTriger", 5.f, [this] { ResetTowTruckTriger(); });
}

void CarDatas::ResetTowTruckTriger() { resetingTowTrigger = false; }

void CarDatas::ShowCarButtons() {
    if (!V::menuLelveParent) return;
    MenuLevelParent& hud = *V::menuLelveParent;
    if (hud.sirenButton) hud.sirenButton->gameObject().SetActive(PoliceCar);
    // The spacer button is shown or hidden through its parent, so anything else under that parent
    // goes with it.
    if (hud.spacerButton)
        if (engine::Transform* parent = hud.spacerButton->transform().parent())
            parent->gameObject().SetActive(isTowTruck());
}
