/*
 * Drives the lamps partly by polling and partly by timers. Update reads the shared race state in V
 * each frame and only switches stage and ready lamps on; they go dark through forth or
 * ResetLights. OnBothCarOnStartLine queues four named steps, and CountingDown and ResetLights find
 * or cancel them by those names. The steps reach the tree through V::treeControll, and the last
 * one hands over to V::levelScript.
 */
#include "game/world/TreeControll.h"

#include "engine/core/ComponentRegistry.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Transform.h"
#include "engine/render/Material.h"
#include "engine/render/Shader.h"
#include "engine/scene/FieldVisitor.h"
#include "game/core/V.h"
#include "game/driving/MobileCarController.h"
#include "game/levels/LevelScript.h"
#include "game/levels/MouseCarController.h"

ENGINE_REGISTER_COMPONENT(TreeControll);

namespace {

const engine::Color kYellow{1, 0.92f, 0.016f, 1};
const engine::Color kGreenLamp{0, 1, 0, 1};
const engine::Color kGrey{0.5f, 0.5f, 0.5f, 1};
const engine::Color kWhite{1, 1, 1, 1};
// These strings must match the names given to Invoke, or a step could neither be found as pending
// nor be cancelled.
const char* const kSteps[] = {"first", "second", "third", "forth"};

MobileCarController* Controller(const engine::SceneObject* car) {
    return car ? car->GetComponent<MobileCarController>() : nullptr;
}

} // namespace

void TreeControll::Fields(engine::FieldVisitor& f) {
    f("materials", materials);
    f("startLine", startLine);
}

void TreeControll::Awake() { V::treeControll = this; }

void TreeControll::Start() {
    // The property id has to be known before ResetLights, which writes the intensity through it.
    intensity = engine::Shader::PropertyToID("_Intensity");
    ResetLights();
    V::treeControll = this;
}

// An index out of range or an empty material slot is ignored, so callers need no check. The colour
// is set on each call, the intensity only when it differs.
void TreeControll::LightOnOff(int index, int i) {
    if (index < 0 || index >= int(materials.size()) || !materials[size_t(index)]) return;
    engine::Material& m = *materials[size_t(index)];
    m.SetColor(index == kGreen ? kGreenLamp : kYellow);
    if (i == 0) m.SetColor(kGrey);
    if (m.GetFloat(intensity) != float(i)) m.SetFloat(intensity, float(i));
}

void TreeControll::ResetLights() {
    for (int k = 0; k < int(materials.size()); ++k) {
        LightOnOff(k, 0);
        // White replaces the grey that LightOnOff has just set, so a reset lamp looks different
        // from one merely switched off.
        if (materials[size_t(k)]) materials[size_t(k)]->SetColor(kWhite);
    }
    for (const char* step : kSteps) CancelInvoke(step);
}

bool TreeControll::CountingDown() const {
    for (const char* step : kSteps)
        if (IsInvoking(step)) return true;
    return false;
}

// A missing car or start line counts as not staged. The distance is taken in all three axes, and
// exactly 8 m is already too far.
bool TreeControll::Staged(const engine::SceneObject* car) const {
    return car && startLine &&
           glm::length(car->transform().position() - startLine->transform().position()) < kStagedWithin;
}

void TreeControll::Update() {
    if (V::isLevelScene) {
        if (Staged(V::RacingCarLevel.get())) LightOnOff(1, 1);
        if (V::isReadyMultRaceCar2) LightOnOff(3, 1);
        const MobileCarController* mine = Controller(V::FirstCarLevel.get());
        if (mine && mine->state == 2 && Staged(V::FirstCarLevel.get())) LightOnOff(0, 1);
        if (mine && mine->ready) LightOnOff(2, 1);
        return;
    }
    if (!V::RacingGameMode || !V::RacingCar2) return;
    // The host's car keeps lane 1 (lamps 1 and 3) on every client, the guest's lane 0.
    const int opponentStage = V::invitaionHost ? 0 : 1, opponentReady = opponentStage + 2;
    // For the host the opponent has lamps 0 and 2 and the own car 1 and 3; for the guest it is the
    // other way round.
    const int ownStage = 1 - opponentStage, ownReady = ownStage + 2;
    if (Staged(V::RacingCar2.get())) LightOnOff(opponentStage, 1);
    if (V::isReadyMultRaceCar2) LightOnOff(opponentReady, 1);
    const MobileCarController* mine = Controller(V::car.get());
    if (mine && mine->state == 2 && Staged(V::car.get())) LightOnOff(ownStage, 1);
    if (mine && mine->ready) LightOnOff(ownReady, 1);
}

void TreeControll::OnBothCarOnStartLine() {
    if (CountingDown()) return;
    if (V::levelScript) V::levelScript->ShowMessage("Start on GREEN Light!", true);
    Invoke("first", 1.f, [this] { first(); });
    Invoke("second", 2.f, [this] { second(); });
    Invoke("third", 3.f, [this] { third(); });
    Invoke("forth", 4.f, [this] { forth(); });
}

// The steps act on the scene's tree, which is this one unless a newer tree registered.
void TreeControll::first() {
    if (auto* t = V::treeControll.get()) t->LightOnOff(4, 1);
}

void TreeControll::second() {
    if (auto* t = V::treeControll.get()) {
        t->LightOnOff(5, 1);
        t->LightOnOff(4, 0);
    }
    // The rival gets its flag at 2 s, two seconds before green.
    if (V::RacingCarLevel)
        if (auto* rival = V::RacingCarLevel->GetComponent<MouseCarController>()) rival->KeepHighRPM = true;
}

void TreeControll::third() {
    if (auto* t = V::treeControll.get()) {
        t->LightOnOff(6, 1);
        t->LightOnOff(5, 0);
    }
}

void TreeControll::forth() {
    if (auto* t = V::treeControll.get()) {
        t->LightOnOff(kGreen, 1);
        for (int k : {6, 0, 1, 2, 3}) t->LightOnOff(k, 0);
    }
    if (V::levelScript) V::levelScript->OnRaceStarted();
}
