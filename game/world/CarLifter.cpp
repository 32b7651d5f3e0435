/*
 * Moves a lift platform between two heights and holds it still while a car is detected. Callers
 * choose a target, Update moves the platform towards it frame by frame, and the repeating
 * LabelStep refreshes CarUnder, which Update obeys.
 */
#include "game/world/CarLifter.h"

#include "engine/audio/AudioSource.h"
#include "engine/core/ComponentRegistry.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/physics/Physics.h"
#include "engine/scene/FieldVisitor.h"
#include "engine/ui/Label.h"
#include "game/core/MainController.h"
#include "game/core/MenuLevelParent.h"
#include "game/core/V.h"
#include "game/levels/LevelScript.h"
#include "game/world/FreeDriveControl.h"
#include "game/world/SceneControl.h"

ENGINE_REGISTER_COMPONENT(CarLifter);

void CarLifter::Fields(engine::FieldVisitor& f) {
    f("UpPos", UpPos);
    f("DownPos", DownPos);
    f("speed", speed);
    f("Lifting", Lifting);
    f("clip", clip);
    f("raycastPos", raycastPos);
    f("box", box);
    f("CarUnder", CarUnder);
}

void CarLifter::Awake() {
    if (V::isLevelScene) V::carLifter = this;
    // Starting with the present position as target keeps the platform still until a caller asks
    // for a move.
    target = transform().position();
    if (clip) {
        source = gameObject().AddComponent<engine::AudioSource>();
        source->SetClip(clip);
        source->SetLoop(true);
        source->SetVolume(1);
        source->SetSpatialBlend(1);
        source->SetPlayOnAwake(false);
    }
}

void CarLifter::Start() {
    if (V::isLevelScene) V::carLifter = this;
    // The free-drive lifts sit in the world parts: each joins the world manager's three.
    else if (V::isFreeDriveMode && V::sceneControl) V::sceneControl->RegisterLifter(*this);
    // The overlap test runs twice a second instead of each frame, so CarUnder can be about half a
    // second old.
    InvokeRepeating("LabelStep", 2.f, 0.5f, [this] { LabelStep(); });
}

void CarLifter::LabelStep() {
    MenuLevelParent* root = V::menuLelveParent.get();
    const bool liftOffered = !V::isFreeDriveMode ||
                             (V::freeDriveControl && V::freeDriveControl->actionIndex == FreeDriveControl::kLift);
    if (liftOffered && root && root->ActionButtonText && root->ActionButtonText->gameObject().activeInHierarchy())
        root->ActionButtonText->SetText(Label());
    // Without a test point CarUnder keeps its last value.
    if (!raycastPos) return;
    const auto found = engine::Physics::OverlapBox(raycastPos->position(), kTestBox, engine::Quat(1, 0, 0, 0),
                                                   1u << kCarLayer, engine::QueryTriggers::Ignore);
    CarUnder = !found.empty();
    if (CarUnder && box) box->SetPosition(raycastPos->position());
}

// The target flips even with a car detected; the message asks for its removal, and the platform
// sets off once CarUnder clears.
void CarLifter::ChangeMoveDirection() {
    Lifting = !Lifting;
    target = Lifting ? UpPos : DownPos;
    if (!CarUnder) return;
    if (V::isFreeDriveMode) {
        if (V::mainController) V::mainController->SetMessage("Remove car!", 3);
    } else if (V::levelScript) {
        V::levelScript->ShowMessage("Remove car", true);
    }
}

void CarLifter::Update() {
    const engine::Vec3 here = transform().position();
    const engine::Vec3 to = target - here;
    const float d = glm::length(to);
    if (d > kStopWithin && !CarUnder) {
        const float step = speed * engine::Time::deltaTime();
        // The last step lands exactly on the target instead of passing it. With 0.5 m left and a
        // step of 0.02 m, the platform covers 0.04 of the remaining vector.
        transform().SetPosition(d <= step ? target : here + to * (step / d));
    }
    if (!source) return;
    const bool running = d > kSoundWithin && !CarUnder;
    if (running && !source->isPlaying()) source->Play();
    else if (!running && source->isPlaying()) source->Stop();
}

// A slow move is left to Update and waits for a detected car; otherwise the platform jumps at
// once, without testing CarUnder. setDownPos works the same way.
void CarLifter::setUpPos(bool isSLow) {
    Lifting = true;
    if (isSLow) target = UpPos;
    else transform().SetPosition(target = UpPos);
}

void CarLifter::setDownPos(bool isSLow) {
    Lifting = false;
    if (isSLow) target = DownPos;
    else transform().SetPosition(target = DownPos);
}
