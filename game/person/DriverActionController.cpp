/*
 * Moves a seated person's hands between wheel and gear lever, and switches solver, animator,
 * colliders, name label and map icon as the person gets in, out or far away. Start gathers the
 * parts and begins a repeating distance check. In each frame of driving, LateUpdate moves the
 * working hand and then sets grip and arm weights from the steering, ahead of PersonIk, which uses
 * them. Shiftgear and GripWheel only start a movement: they set toShifter and isReached for the
 * coming frames and leave the finger poses to timers.
 */
#include "game/person/DriverActionController.h"

#include <algorithm>
#include <string>

#include "engine/anim/Animator.h"
#include "engine/anim/HandPoser.h"
#include "engine/core/ComponentRegistry.h"
#include "engine/core/Time.h"
#include "engine/math/Mathf.h"
#include "engine/physics/CapsuleCollider.h"
#include "engine/physics/Collider.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/TextMesh.h"
#include "engine/scene/FieldVisitor.h"
#include "engine/scene/Instantiate.h"
#include "engine/scene/ResourceStore.h"
#include "game/cars/CarDatas.h"
#include "game/core/MainController.h"
#include "game/core/V.h"
#include "game/driving/MobileCarController.h"
#include "game/driving/QuickCarSettings.h"
#include "game/online/OnlineCarSpawn.h"
#include "game/person/DriverController.h"
#include "game/person/PersonIk.h"

// Before the body solver, so that the hand points it reads are already moved.
ENGINE_REGISTER_COMPONENT_ORDER(DriverActionController, -10);

namespace {

void SetActive(const engine::Ref<engine::SceneObject>& o, bool on) {
    if (o) o->SetActive(on);
}

void SetWeight(const engine::Ref<engine::HandPoser>& p, float w) {
    if (p) p->weight = w;
}

// The mini-map is another subsystem's component: only whether it is registered matters here.
bool MiniMapExists() {
    const auto& h = V::mapControl.rawHandle();
    return h && h->object;
}

} // namespace

void DriverActionController::Fields(engine::FieldVisitor& f) {
    f("Shifter", Shifter);
    f("RightHand", RightHand);
    f("LeftHand", LeftHand);
    f("smoothTime", smoothTime);
    f("car", car);
    f("RightHanded", RightHanded);
    f("isPassenger", isPassenger);
    f("capToHide", capToHide);
}

bool DriverActionController::IsPlayersOwn() const { return car && car == V::car; }

// For the player's person V::OutOfCar decides. For others it is the nearest parent with CarDatas,
// which must name this person as driver or passenger; merely hanging under a car is not enough.
bool DriverActionController::InsideCar() const {
    if (V::driverPerson.get() == &gameObject()) return !V::OutOfCar;
    for (auto* t = transform().parent(); t; t = t->parent())
        if (auto* cd = t->gameObject().GetComponent<CarDatas>())
            return cd->CurrentPerson.get() == &gameObject() || cd->CurrentPassanger.get() == &gameObject();
    return false;
}

void DriverActionController::Start() {
    if (!ik) ik = GetComponent<PersonIk>();
    if (IsPlayersOwn()) {
        V::driverActionController = this;
        if (RightHandPoser) {
            RightHandPoser->SetEnabled(true);
            if (LeftHandPoser) LeftHandPoser->SetEnabled(true);
        }
    } else {
        LoadPersonLabel();
    }
    InvokeRepeating("checkDistanceIkEnable", 1.f, 0.3f, [this] { checkDistanceIkEnable(); });
    animator = GetComponent<engine::Animator>();
    if (animator) animator->SetFloat("speed", 0);
    SetColliders();
    CreatePersonIcon();
}

// ---- Name label and map icon.

void DriverActionController::LoadPersonLabel() {
    // Start and LateUpdate can both get here, so an existing label ends the call and a person has
    // one at most.
    if (PersonLabel || !V::isMultiFree) return;
    auto* templ = engine::Resources::Load("PersonLabel");
    if (!templ) return;
    auto* label = engine::Instantiate(*templ, engine::Vec3(0), engine::QuatIdentity());
    label->transform().SetParent(&transform(), true);
    PersonLabel = label;
    const auto& kids = label->transform().children();
    if (!kids.empty()) speakingLabel = &kids[0]->gameObject();
    label->transform().SetLocalPosition({0, 2.05f, 0});
    label->SetActive(false);
    std::string name;
    if (const auto* net = OnlineCarSpawn::Current().Find(gameObject())) name = net->ownerNickName;
    if (auto* text = label->GetComponent<engine::TextMesh>()) text->text = name;
    // The background follows the speaking indicator among the label's children.
    if (kids.size() > 1) {
        auto& background = *kids[1];
        // The width grows by 0.1 per byte of the name, so a 12-byte nickname gets 1.2.
        background.SetLocalScale({0.1f * float(name.size()), 0.12f, 1.f});
        background.SetLocalEulerAngles({0, 180, 0});
    }
    SetActive(speakingLabel, false);
}

void DriverActionController::HidePersonLabel() { SetActive(PersonLabel, false); }

void DriverActionController::ShowPersonLabel() {
    if (PersonLabel && V::driverPerson.get() != &gameObject()) PersonLabel->SetActive(true);
}

void DriverActionController::CreatePersonIcon() {
    if (!MiniMapExists()) return;
    // Created and added to V::allIconOnMap once; a later call only attaches and aligns the same
    // icon again, so the list gets no duplicate.
    if (!MapPersonIcon) {
        auto* templ = engine::Resources::Load("mapiconperson");
        if (!templ) return;
        MapPersonIcon = engine::Instantiate(*templ, transform().position(), engine::QuatIdentity());
        V::allIconOnMap.push_back(&MapPersonIcon->transform());
    }
    auto& icon = MapPersonIcon->transform();
    icon.SetParent(&transform(), true);
    icon.SetLocalPosition(engine::Vec3(0));
    icon.SetLocalEulerAngles({90, -90, 0});
    if (IsPlayersOwn()) V::OwnerIcon = &icon;
}

// ---- Body colliders.

void DriverActionController::SetColliders() {
    // Slot 0 is the person's own collider, slots 1 and 2 the left and right calf. A calf that
    // already has a capsule keeps it, and a missing bone leaves its slot empty, which
    // SwitchColliders skips.
    allColliders = {};
    allColliders[0] = GetComponent<engine::Collider>();
    if (ik) {
        for (int i = 0; i < 2; ++i) {
            const auto& calf = ik->bones[size_t(i == 0 ? PersonIk::LeftLeg : PersonIk::RightLeg)][1];
            if (!calf) continue;
            auto* cap = calf->gameObject().GetComponent<engine::CapsuleCollider>();
            if (!cap) {
                cap = calf->gameObject().AddComponent<engine::CapsuleCollider>();
                cap->SetDirection(0);
                cap->SetCenter({-0.18f, 0, 0});
                cap->SetRadius(0.06f);
                cap->SetHeight(0.63f);
            }
            allColliders[size_t(i + 1)] = cap;
        }
    }
    EnableDisableAllColliders(false);
}

void DriverActionController::EnableDisableAllColliders(bool WillEnable) {
    // Without this, a person who got out and back in within 0.3 s would have its colliders
    // switched on in the seat by the pending timer.
    CancelInvoke("enableCollidersAfter");
    if (WillEnable) Invoke("enableCollidersAfter", 0.3f, [this] { enableCollidersAfter(); });
    else disableCollidersAfter();
    SetActive(capToHide, WillEnable);
}

void DriverActionController::SwitchColliders(bool on) {
    if (auto* own = GetComponent<PersonIk>()) ik = own;
    for (auto& c : allColliders)
        if (c) c->SetEnabled(on);
}

void DriverActionController::enableCollidersAfter() { SwitchColliders(true); }
void DriverActionController::disableCollidersAfter() { SwitchColliders(false); }

// ---- Far persons.

void DriverActionController::checkDistanceIkEnable() {
    if (V::driverPerson && ik) {
        const float d = glm::length(V::driverPerson->transform().position() - transform().position());
        const bool inside = InsideCar();
        // Far persons outside the player's car lose their solver; on later ticks those with an
        // enabled mesh get one step per tick, about three a second instead of one a frame. Near
        // persons and the player's own run the solver only when seated and keep their animator on.
        if (d > kNearDistance && !IsPlayersOwn()) {
            if (ik->enabled()) {
                if (animator) animator->SetEnabled(false);
                ik->SetEnabled(false);
            } else if (auto* mesh = gameObject().GetComponentInChildren<engine::MeshRenderer>(); mesh && mesh->enabled()) {
                // A visible far person keeps its pose, one solver step at a time.
                ik->Solve();
            }
            // Overrides the switch-off above for people on foot, who keep animating up to
            // kAnimatorDistance.
            if (!inside && animator) animator->SetEnabled(d <= kAnimatorDistance);
        } else {
            ik->SetEnabled(inside);
            if (animator) animator->SetEnabled(true);
        }
    }
    SetActive(MapPersonIcon, !InsideCar());
}

// ---- Hands between the wheel and the gear lever.

void DriverActionController::RecordGrips() {
    // Zero means not recorded yet. The wheel positions are taken once, before the first movement,
    // because HandTravel moves these same transforms; reading them again midway would store a
    // displaced hand as the wheel grip.
    if (RightHandPosWheel != engine::Vec3(0)) return;
    if (driverControll) {
        // The hand points on the steering wheel; a car without a wheel object holds
        // the hands at its seat's hand points.
        const auto& bp = driverControll->driverBodyPoints;
        auto pick = [](const DriverController::Obj& wheel, const DriverController::Obj& seat) -> T {
            if (wheel) return &wheel->transform();
            return seat ? &seat->transform() : nullptr;
        };
        if (bp.RSteeringWHeelHand || bp.RHand) {
            RightHand = pick(bp.RSteeringWHeelHand, bp.RHand);
            LeftHand = pick(bp.LSteeringWheelHand, bp.LHand);
        }
    }
    if (RightHand) {
        RightHandPosWheel = RightHand->localPosition();
        if (LeftHand) leftHandPosWheel = LeftHand->localPosition();
    }
}

void DriverActionController::Shiftgear() {
    if (isPassenger || !Shifter) return;
    smoothTime = 0.04f;
    RecordGrips();
    // Only the pending finger poses: the distance switch keeps running, so the
    // person's map icon still follows getting in and out.
    CancelInvoke("setPoserFingerShifter");
    CancelInvoke("setPoserFingerWheel");
    // The fingers open for the short way and close on the lever 0.07 s later. An earlier
    // GripWheel's pose was cancelled above, so it cannot fire while the hand is at the lever.
    SetWeight(RightHandPoser, 0);
    Invoke("setPoserFingerShifter", 0.07f, [this] { setPoserFingerShifter(); });
    isReached = false;
    toShifter = true;
}

void DriverActionController::GripWheel() {
    if (isPassenger) return;
    // The way back is slower than the 0.04 used towards the lever, and the fingers close later to
    // match, after 0.34 s.
    smoothTime = 0.3f;
    RecordGrips();
    toShifter = false;
    CancelInvoke("setPoserFingerShifter");
    CancelInvoke("setPoserFingerWheel");
    SetWeight(WorkingPoser(), 0);
    Invoke("setPoserFingerWheel", 0.34f, [this] { setPoserFingerWheel(); });
    isReached = false;
}

void DriverActionController::setPoserFingerShifter() {
    if (isPassenger) return;
    SetWeight(RightHandPoser, 1);
    SetWeight(LeftHandPoser, 1);
    if (auto& poser = WorkingPoser(); poser && Shifter && !Shifter->children().empty())
        poser->poseRoot = Shifter->children()[0];
}

void DriverActionController::setPoserFingerWheel() {
    if (isPassenger) return;
    // While steering right, HoldHands sets this weight from the steering each frame, so it is not
    // forced to full here.
    if (oldstate != kRight) SetWeight(RightHandPoser, 1);
    SetWeight(LeftHandPoser, 1);
    if (RightHand)
        if (auto& poser = WorkingPoser()) poser->poseRoot = WorkingHand();
}

void DriverActionController::LateUpdate() {
    if (!car || V::OutOfCar || isPassenger) return;
    HandTravel(engine::Time::deltaTime());
    if (!mobileCarController) {
        mobileCarController = car->GetComponent<MobileCarController>();
        LoadPersonLabel();
    }
    if (mobileCarController) steering = mobileCarController->steering;
    HoldHands();
}

void DriverActionController::HandTravel(float dt) {
    if (!Shifter || !RightHand || isReached) return;
    T& hand = WorkingHand();
    if (!hand) return;
    if (toShifter) {
        targetPosition = Shifter->position();
        const float d = glm::length(hand->position() - targetPosition);
        if (d < 0.5f) hand->SetPosition(engine::mathf::SmoothDamp(hand->position(), targetPosition, velocity, smoothTime, dt));
        if (d < 0.002f) isReached = true;
    } else {
        targetPosition = WorkingGrip();
        hand->SetLocalPosition(engine::mathf::SmoothDamp(hand->localPosition(), targetPosition, velocity, smoothTime, dt));
    }
}

// Past 0.5 of steering, the hand on that side eases its grip. At s = 0.6 the right hand gets
// position weight 0.95 and finger weight 0.6; at s = 1 these are 0.85, the floor, and 0.2. The
// left hand mirrors this for negative s, and exactly 0.5 still counts as middle.
void DriverActionController::HoldHands() {
    const float s = steering;
    const int state = s > 0.5f ? kRight : s < -0.5f ? kLeft : kMiddle;
    // In the middle state weights are written only on entry, so the finger weight that Shiftgear
    // sets to 0 lasts until its timer.
    const bool entered = state != oldstate;
    auto* solver = ik.get();
    auto effector = [solver](PersonIk::Effector e) -> PersonIk::EffectorData* {
        return solver ? &solver->effectors[size_t(e)] : nullptr;
    };
    auto bend = [solver](PersonIk::Chain c, float w) {
        if (solver) solver->chains[size_t(c)].weight = w;
    };
    auto* left = effector(PersonIk::LeftHand);
    auto* right = effector(PersonIk::RightHand);
    if (state == kRight) {
        if (entered) {
            SetWeight(RightHandPoser, 0);
            SetWeight(LeftHandPoser, 1);
            if (left) left->rotationWeight = 1;
            if (right) right->rotationWeight = 0;
            bend(PersonIk::LeftArm, 0);
            bend(PersonIk::RightArm, 1);
        }
        if (right) right->positionWeight = std::max(0.85f, 1.55f - s);
        SetWeight(RightHandPoser, 1.2f - s);
        if (V::quickCarSettings && V::quickCarSettings->isTouching) {
            // The hand on the gear selector keeps its full grip.
            if (right) right->positionWeight = 1;
            SetWeight(RightHandPoser, 1);
        }
    } else if (state == kLeft) {
        if (entered) {
            SetWeight(RightHandPoser, 1);
            SetWeight(LeftHandPoser, 0);
            bend(PersonIk::LeftArm, 1);
            bend(PersonIk::RightArm, 0);
            if (left) left->rotationWeight = 0;
            if (right) right->rotationWeight = 1;
        }
        if (left) left->positionWeight = std::max(0.85f, 1.55f + s);
        SetWeight(LeftHandPoser, 1.2f + s);
    } else if (entered) {
        if (RightHandPoser && LeftHandPoser) {
            RightHandPoser->weight = 1;
            LeftHandPoser->weight = 1;
        }
        for (auto* e : {left, right})
            if (e) e->rotationWeight = e->positionWeight = 1;
        bend(PersonIk::LeftArm, 1);
        bend(PersonIk::RightArm, 1);
    }
    oldstate = state;
}

// ---- On-foot lane tracking.

void DriverActionController::StartUpdateCurrentRow() {
    InvokeRepeating("UpdateCurrentRow", 0.f, 0.05f, [this] { UpdateCurrentRow(); });
}

// Steps current_tar_index towards the nearest target, one index per call, for the player's person
// in free drive. Distances ignore height, and an empty target counts as 1e30 away, so it does not
// attract the index.
void DriverActionController::UpdateCurrentRow() {
    if (!V::mainController || V::driverPerson.get() != &gameObject()) return;
    if (!V::mainController->isFreeDrive) return;
    if (current_tar_index < 2) current_tar_index = 2;
    const int n = int(targets.size());
    if (current_tar_index >= n - 1) return;
    const engine::Vec3 me = transform().position();
    auto flat = [&me](const T& t) {
        if (!t) return 1e30f;
        const engine::Vec3 d = t->position() - me;
        return std::sqrt(d.x * d.x + d.z * d.z);
    };
    const float before = flat(targets[size_t(current_tar_index - 1)]);
    const float at = flat(targets[size_t(current_tar_index)]);
    const float after = flat(targets[size_t(current_tar_index + 1)]);
    if (at <= before && at <= after) return;
    // With distances 3, 5 and 8 to the points before, at and after, the index goes down and
    // carDirection becomes -1; with 8, 5 and 3 it goes up and becomes 1. The cap at n - 2 keeps a
    // next point to compare: with 10 targets, 8 is the highest index reached.
    if (before < after) {
        carDirection = -1;
        --current_tar_index;
    } else {
        if (current_tar_index < n - 2) ++current_tar_index;
        carDirection = 1;
    }
}
