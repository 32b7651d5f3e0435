/*
 * Gives a car its two seats and puts persons on them. Start finds or builds a target set for
 * driver and passenger, collects the sets' children into body points, hangs copies of the hand
 * points on the steering wheel and, after a delay, creates the player's person. Seating goes
 * through Seat for both sides: it links the person's action controller to the car, points the
 * solver's effectors and bend goals at the body points, and then measures the head to place a
 * camera point. Update lets that camera point drift a little and keeps seated persons active.
 */
#include "game/person/DriverController.h"

#include <algorithm>
#include <string>

#include "engine/anim/HandPoser.h"
#include "engine/core/ComponentRegistry.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/physics/Collider.h"
#include "engine/math/Random.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/Rigidbody.h"
#include "engine/prefs/Prefs.h"
#include "engine/render/MeshRenderer.h"
#include "engine/scene/Instantiate.h"
#include "engine/scene/ResourceStore.h"
#include "game/cars/CarDatas.h"
#include "game/core/CarCameras.h"
#include "game/core/V.h"
#include "game/person/CarOutInControl.h"
#include "game/person/DriverActionController.h"
#include "game/person/PersonIk.h"
#include "game/person/PersonSkins.h"
#include "game/person/TargetPositionRecorder.h"

ENGINE_REGISTER_COMPONENT(DriverController);

namespace {

using engine::Vec3;

// The default seated pose, relative to the seat, for a car 4.4 m long with the
// steering wheel on the left; x is mirrored for the other side.
struct DefaultPoint {
    const char* name;
    Vec3 at;
};
// The order is shared with the fields array in BuildPoints, which pairs the two by index. An entry
// added, removed or moved here needs the same change there, and StoredFor must know its name.
constexpr DefaultPoint kPose[] = {
    {"L Hand", {-0.18f, 1.2f, 0.4f}},       {"R Hand", {0.18f, 1.2f, 0.4f}},
    {"R Foot", {0.15f, 0.35f, 0.62f}},      {"L Foot", {-0.15f, 0.35f, 0.62f}},
    {"L Thigh", {-0.12f, 0.9f, 0.1f}},      {"L UpperArm", {-0.2f, 1.6f, 0.1f}},
    {"R UpperArm", {0.2f, 1.6f, 0.1f}},    {"R Thigh", {0.12f, 0.9f, 0.1f}},
    {"Shifter", {0.4f, 1.0f, 0.35f}},       {"L bend goal", {-0.6f, 1.2f, 0.1f}},
    {"R bend goal", {0.6f, 1.2f, 0.1f}},    {"L leg bend goal", {-0.15f, 1.3f, 0.6f}},
    {"R leg bend goal", {0.15f, 1.3f, 0.6f}},
};

std::string Trim(const std::string& s) {
    const auto b = s.find_first_not_of(" \t\r\n");
    // An all-blank name has no first character to cut from; without this return substr would be
    // called with npos and throw.
    if (b == std::string::npos) return "";
    return s.substr(b, s.find_last_not_of(" \t\r\n") - b + 1);
}

// The finger shapes the hand posers take: fingers curled round the wheel at the two
// hand points, and round the lever under the lever point's first child.
void AddFingerPoses(engine::SceneObject& point, const std::string& name) {
    auto shape = [](engine::Transform& parent, const char* finger, float curl) {
        auto* f = engine::CreateObject(finger);
        f->transform().SetParent(&parent, false);
        f->transform().SetLocalEulerAngles({curl, 0, 0});
    };
    if (name == "L Hand" || name == "R Hand") {
        shape(point.transform(), name == "L Hand" ? "L Fingers" : "R Fingers", 70.f);
    } else if (name == "Shifter") {
        // The point has just been created and is still empty, so the grip becomes its child 0,
        // where the action controller expects the lever's finger pose.
        auto* grip = engine::CreateObject("Lever Grip");
        grip->transform().SetParent(&point.transform(), false);
        // Both hands get a shape because either may work the lever, depending on RightHanded.
        shape(grip->transform(), "L Fingers", 90.f);
        shape(grip->transform(), "R Fingers", 90.f);
    }
}

} // namespace

// Fetched before Start, which needs it for the wheel's side and the steering wheel. It stays null
// on a car without CarDatas, so its users test it.
void DriverController::Awake() { carDatas = GetComponent<CarDatas>(); }

void DriverController::Start() {
    if (!DriversTarget) FindDriverTargets();
    // The flags may already be set: seating a person builds missing body points on demand.
    if (!hasDriverBodyPoints) CreatDriverBodyPoints();
    if (!hasPassangerBodyPoints) CreatPassangerBodyPoints();
    // Has to follow the driver's body points, since it copies the hand points found there.
    CreateStearingWheelHand();
    carCameras = V::carCameras;
    if (!DriverPerson)
        Invoke("CreatPlayerPerson", V::isMultiFree ? 1.f : 0.1f, [this] { CreatPlayerPerson(); });
}

// Takes the solid box collider with the largest volume as the car's body; triggers are passed over
// because they can reach far beyond it. With no such box the size stays 1.8 x 1.4 x 4.4 m.
Vec3 DriverController::CarSize() const {
    Vec3 size(1.8f, 1.4f, 4.4f);
    float best = 0;
    for (auto* box : gameObject().GetComponentsInChildren<engine::BoxCollider>(true)) {
        // The world scale counts: a box of 1 x 1 x 2 at scale 2 measures 2 x 2 x 4, volume 16.
        const Vec3 s = box->size() * box->transform().lossyScale();
        if (s.x * s.y * s.z > best && !box->isTrigger()) {
            best = s.x * s.y * s.z;
            size = s;
        }
    }
    return size;
}

void DriverController::MakeDefaultTargets(engine::SceneObject& set, const Vec3& size, bool driver, bool rightHanded) {
    // The driver sits on the wheel's side, the passenger on the other.
    const bool onRight = driver == rightHanded;
    const float mirror = onRight ? -1.f : 1.f;
    // Only the lengthwise offsets stretch with the car. At 5.5 m the factor is 1.25, so the hands
    // move from z 0.4 to 0.5, while heights and side offsets stay.
    const float zScale = size.z / 4.4f;
    auto* rec = set.GetOrAddComponent<TargetPositionRecorder>();
    // For a car 1.8 m wide and 4.4 m long with the wheel on the left, the driver sits at (-0.36,
    // 0, -0.22) and the passenger at x 0.36.
    rec->DriverPos = Vec3((onRight ? 1.f : -1.f) * 0.2f * size.x, 0.f, -0.05f * size.z);
    // The set stands exactly where the person will sit, so the pose points can be given relative
    // to the person.
    rec->ParentPosion = rec->DriverPos;
    for (const auto& p : kPose) {
        auto* point = engine::CreateObject(p.name);
        point->transform().SetParent(&set.transform(), false);
        const Vec3 at(p.at.x * mirror, p.at.y, p.at.z * zScale);
        point->transform().SetLocalPosition(at);
        *rec->StoredFor(p.name) = at;
        AddFingerPoses(*point, p.name);
    }
}

// Looks each set up by name and builds a default one where the car has none. Without CarDatas the
// wheel is taken to be on the left.
void DriverController::FindDriverTargets() {
    auto find = [this](const char* name, bool driver) -> engine::SceneObject* {
        auto* set = gameObject().Find(name);
        if (!set) {
            set = engine::CreateObject(name);
            set->transform().SetParent(&transform(), false);
            MakeDefaultTargets(*set, CarSize(), driver, carDatas && carDatas->RightHanded);
        }
        // ParentPosion is applied as a local position, so the set must hang directly on the car
        // first.
        set->transform().SetParent(&transform(), false);
        if (auto* rec = set->GetComponent<TargetPositionRecorder>()) set->transform().SetLocalPosition(rec->ParentPosion);
        return set;
    };
    DriversTarget = find("Driver Target", true);
    PassangerTargets = find("Passenger Target", false);
    // The sets are switched off in normal play; their points are still referenced as solver
    // targets.
    if (!V::testModeDriverAction) {
        DriversTarget->SetActive(false);
        PassangerTargets->SetActive(false);
    }
}

// Sorts the set's children into the fields by name and moves them to their recorded places.
// Children with unknown names are ignored, and points that are not found stay empty.
void DriverController::BuildPoints(BodyPoints& bp, engine::SceneObject& set) {
    auto* rec = set.GetComponent<TargetPositionRecorder>();
    // Clears the steering wheel copies too, so after a rebuild of the driver's points
    // CreateStearingWheelHand has to run again.
    bp = BodyPoints{};
    if (rec) bp.DriverPos = rec->DriverPos;
    // Same order as kPose: index i of one belongs to index i of the other.
    Obj* fields[] = {&bp.LHand, &bp.RHand, &bp.RFoot, &bp.LFoot, &bp.LThigh, &bp.LUpperArm, &bp.RUpperArm,
                     &bp.RThigh, &bp.Shifter, &bp.LHandBend, &bp.RHandBend, &bp.LLegBend, &bp.RLegBend};
    for (auto* child : set.transform().children()) {
        auto& obj = child->gameObject();
        if (!V::testModeDriverAction)
            if (auto* mr = obj.GetComponent<engine::MeshRenderer>()) engine::Destroy(mr);
        for (size_t i = 0; i < std::size(kPose); ++i) {
            const std::string want = kPose[i].name;
            // The two left bend goals are matched with their blanks trimmed.
            const bool trim = want == "L bend goal" || want == "L leg bend goal";
            if ((trim ? Trim(obj.name()) : obj.name()) != want) continue;
            *fields[i] = &obj;
            if (rec) {
                const Vec3 stored = *rec->StoredFor(want);
                // A zero vector counts as nothing recorded; the point then keeps the place it has
                // in the set.
                if (stored != Vec3(0)) child->SetLocalPosition(stored);
            }
            break;
        }
    }
}

void DriverController::CreatDriverBodyPoints() {
    if (!DriversTarget) FindDriverTargets();
    BuildPoints(driverBodyPoints, *DriversTarget);
    hasDriverBodyPoints = true;
}

void DriverController::CreatPassangerBodyPoints() {
    if (!PassangerTargets) FindDriverTargets();
    BuildPoints(passangerBodyPoints, *PassangerTargets);
    hasPassangerBodyPoints = true;
}

void DriverController::CreateStearingWheelHand() {
    // An existing left copy means the work is done; without that test a second call would hang
    // further copies on the wheel.
    if (!carDatas || !carDatas->SteeringWheelParent || driverBodyPoints.LSteeringWheelHand) return;
    auto copy = [this](const Obj& hand) -> Obj {
        if (!hand) return {};
        auto* c = engine::Instantiate(*hand, hand->transform().position(), hand->transform().rotation(),
                                      hand->transform().parent());
        // As children of the steering wheel the copies turn with it, and hands that follow them
        // turn along.
        c->transform().SetParent(&carDatas->SteeringWheelParent->transform(), true);
        if (auto* mr = c->GetComponent<engine::MeshRenderer>()) engine::Destroy(mr);
        return c;
    };
    driverBodyPoints.LSteeringWheelHand = copy(driverBodyPoints.LHand);
    driverBodyPoints.RSteeringWHeelHand = copy(driverBodyPoints.RHand);
}

// Moves the hand targets from the fixed seat points to the copies on the wheel and switches the
// finger posers on. A hand without a copy keeps its seat point and its poser state.
void DriverController::SetHandWheelToSteeringWheel(engine::SceneObject* person) {
    if (!person || !carDatas || !carDatas->SteeringWheelParent) return;
    auto* pik = person->GetComponent<PersonIk>();
    if (!pik) return;
    auto* dac = person->GetComponent<DriverActionController>();
    if (driverBodyPoints.RSteeringWHeelHand) {
        pik->effectors[PersonIk::RightHand].target = &driverBodyPoints.RSteeringWHeelHand->transform();
        if (dac && dac->RightHandPoser) dac->RightHandPoser->SetEnabled(true);
    }
    if (driverBodyPoints.LSteeringWheelHand) {
        pik->effectors[PersonIk::LeftHand].target = &driverBodyPoints.LSteeringWheelHand->transform();
        if (dac && dac->LeftHandPoser) dac->LeftHandPoser->SetEnabled(true);
    }
}

// Works for both seats and can be called before Start has run, because missing body points are
// built first.
void DriverController::SetToSeatPersonPoints(engine::SceneObject& person, bool isDriver) {
    if (isDriver ? !hasDriverBodyPoints : !hasPassangerBodyPoints) {
        if (isDriver) CreatDriverBodyPoints();
        else CreatPassangerBodyPoints();
    }
    const BodyPoints& bp = isDriver ? driverBodyPoints : passangerBodyPoints;
    auto* dac = person.GetComponent<DriverActionController>();
    // Cleared before the early return below, so a person without a solver does not keep the lever
    // of a previous car.
    if (dac) dac->Shifter = nullptr;
    auto* pik = person.GetComponent<PersonIk>();
    if (!pik) return;
    // Each hand bone gets a finger poser holding the seat's hand point, off until the
    // hand work switches it on.
    auto poser = [&](PersonIk::Chain arm, const Obj& point) -> engine::HandPoser* {
        const auto& hand = pik->bones[size_t(arm)][2];
        if (!hand) return nullptr;
        auto* p = hand->gameObject().GetOrAddComponent<engine::HandPoser>();
        p->poseRoot = point ? &point->transform() : nullptr;
        p->SetEnabled(false);
        return p;
    };
    auto* leftPoser = poser(PersonIk::LeftArm, bp.LHand);
    auto* rightPoser = poser(PersonIk::RightArm, bp.RHand);
    if (dac) {
        dac->LeftHandPoser = leftPoser;
        dac->RightHandPoser = rightPoser;
        dac->Shifter = bp.Shifter ? &bp.Shifter->transform() : nullptr;
    }
    auto set = [&](PersonIk::Effector e, const Obj& target, float pw, float rw) {
        auto& ef = pik->effectors[size_t(e)];
        // Set even when the point is missing, so no target of an earlier seat stays behind.
        ef.target = target ? &target->transform() : nullptr;
        ef.positionWeight = pw;
        // A negative rotation weight means leave it unchanged; the shoulders pass -1 and are thus
        // given a position weight only.
        if (rw >= 0) ef.rotationWeight = rw;
    };
    set(PersonIk::LeftHand, bp.LHand, 1, 1);
    set(PersonIk::RightHand, bp.RHand, 1, 1);
    set(PersonIk::RightFoot, bp.RFoot, 1, 1);
    set(PersonIk::LeftFoot, bp.LFoot, 1, 1);
    set(PersonIk::LeftThigh, bp.LThigh, 0.5f, 0.5f);
    set(PersonIk::LeftShoulder, bp.LUpperArm, 1, -1);
    set(PersonIk::RightShoulder, bp.RUpperArm, 1, -1);
    set(PersonIk::RightThigh, bp.RThigh, 0.5f, 0.5f);
    auto bend = [&](PersonIk::Chain c, const Obj& goal) {
        pik->chains[size_t(c)].bendGoal = goal ? &goal->transform() : nullptr;
        pik->chains[size_t(c)].weight = 1;
    };
    bend(PersonIk::LeftArm, bp.LHandBend);
    bend(PersonIk::RightArm, bp.RHandBend);
    bend(PersonIk::LeftLeg, bp.LLegBend);
    bend(PersonIk::RightLeg, bp.RLegBend);
    // The person rides on the seat as a child of the car.
    person.transform().SetParent(&transform(), false);
    // Replaces the zero position that Seat gave the person.
    person.transform().SetLocalPosition(bp.DriverPos);
    person.transform().SetLocalRotation(engine::QuatIdentity());
    // Must come after the effectors and posers are set, as those steps aim the hands at the seat
    // points and switch the posers off. A passenger stays in that state.
    if (isDriver) SetHandWheelToSteeringWheel(&person);
}

// The shared path for driver and passenger. The ik member ends up as the solver of whoever was
// seated last.
void DriverController::Seat(engine::SceneObject* person, bool driver) {
    if (!person) return;
    person->transform().SetParent(&transform(), false);
    person->transform().SetLocalPosition(Vec3(0));
    ik = person->GetComponent<PersonIk>();
    if (auto* dac = person->GetComponent<DriverActionController>()) {
        dac->car = &gameObject();
        dac->isPassenger = !driver;
        dac->ik = ik;
        dac->driverControll = this;
        dac->RightHanded = carDatas && carDatas->RightHanded;
    }
    SetToSeatPersonPoints(*person, driver);
    // The camera point comes after the seat points, because it is measured from the head in the
    // solved seated pose.
    if (driver) SetCamHeadPoint(*person);
    else SetCamHeadPointPassenger(*person);
}

void DriverController::PreSetDriverPerson(engine::SceneObject* person) { Seat(person, true); }
void DriverController::PreSetPassangerPerson(engine::SceneObject* person) { Seat(person, false); }

// Creates the camera point once per seat; a later person on the same seat reuses it.
void DriverController::MakeHeadPoint(engine::SceneObject& person, Obj& point, Vec3& initial, const char* name) {
    if (!point) {
        auto* pik = person.GetComponent<PersonIk>();
        const float keep = pik ? pik->IKPositionWeight : 0;
        if (pik) {
            // One solve at full weight brings the head to its seated place even if the solver is
            // turned down at the moment; the old weight is then put back.
            pik->IKPositionWeight = 1;
            pik->Solve();
            pik->IKPositionWeight = keep;
        }
        const Vec3 headAt = pik && pik->head ? pik->head->position() : person.transform().position();
        auto* p = engine::CreateObject(name);
        p->transform().SetParent(&transform(), false);
        p->transform().SetPosition(headAt);
        p->transform().SetLocalRotation(engine::QuatIdentity());
        // The head gives the position and the car the direction: the point looks along the car,
        // 0.1 up and 0.15 forward of the head in the car's axes.
        p->transform().SetLocalPosition(p->transform().localPosition() + Vec3(0, 0.1f, 0.15f));
        point = p;
        // Driver and passenger points share one timer; without the cancel, creating the second
        // would start another.
        CancelInvoke("UpdateRandomVector");
        InvokeRepeating("UpdateRandomVector", 1.f, 1.f, [this] { UpdateRandomVector(); });
    }
    initial = point->transform().localPosition();
}

void DriverController::SetCamHeadPoint(engine::SceneObject& person) {
    MakeHeadPoint(person, camDriverView, camPosInitial, "driverViewCam");
}
void DriverController::SetCamHeadPointPassenger(engine::SceneObject& person) {
    MakeHeadPoint(person, camDriverViewPassenger, camPosInitialPassenger, "camDriverViewPassenger");
}

// Picks a new offset of up to 0.02 on each axis; Update steers the camera point towards it.
void DriverController::UpdateRandomVector() {
    auto& r = engine::Engine::Current().random();
    rand = Vec3(r.Range(-0.02f, 0.02f), r.Range(-0.02f, 0.02f), r.Range(-0.02f, 0.02f));
}

// -1 stands for no choice yet. A stored number outside the skins is treated the same way after a
// warning, so the caller gets a usable template number.
int DriverController::ChosenSkin() {
    int n = engine::Prefs::GetInt("SelectedPerson", -1);
    if (n != -1 && (n < 0 || n >= PersonSkins::kCount)) {
        engine::Log::Warning("SelectedPerson ", n, " is not a skin; a new one is chosen");
        n = -1;
    }
    if (n == -1) {
        n = engine::Engine::Current().random().Range(0, 5);
        // Saved at once, so that the next call returns the same skin instead of drawing again.
        engine::Prefs::SetInt("SelectedPerson", n);
    }
    return n;
}

// Makes a person only outside V::isMultiFree, and only for the player's car or V::RacingCarLevel.
// Any other car just gets its low interior shown, if it has CarDatas.
void DriverController::CreatPlayerPerson() {
    engine::SceneObject* self = &gameObject();
    engine::SceneObject* person = nullptr;
    if (!V::isMultiFree && (self == V::car.get() || self == V::RacingCarLevel.get())) {
        // Runs before the template is looked up by name; if the lookup finds nothing, no person is
        // created.
        PersonSkins::Ensure();
        if (auto* templ = engine::Resources::Load("person" + std::to_string(ChosenSkin()))) {
            person = engine::Instantiate(*templ, transform().position(), transform().rotation());
            DriverPerson = person;
            if (carDatas) carDatas->CurrentPerson = person;
        }
    }
    if (person && self == V::car.get()) {
        // Published for the player's car alone; the zone handling compares against this reference
        // to recognise the player's person.
        V::driverPerson = person;
        if (V::carOutInControl) V::carOutInControl->carRigidBody = GetComponent<engine::Rigidbody>();
    } else if (carDatas) {
        carDatas->ShowLowInterior();
    }
    if (!person) return;
    PreSetDriverPerson(person);
    // Set after seating, because MakeHeadPoint puts back whatever weight it found.
    if (auto* pik = person->GetComponent<PersonIk>()) pik->IKPositionWeight = 1;
    // A seated body lies inside the car, so its colliders are off from the start, including those
    // on inactive children.
    for (auto* c : person->GetComponentsInChildren<engine::Collider>(true)) c->SetEnabled(false);
    if (self == V::car.get())
        if (auto* dac = person->GetComponent<DriverActionController>()) {
            // Seating may have switched the posers on with the wheel hands; for the player's car
            // they start switched off.
            if (dac->LeftHandPoser) dac->LeftHandPoser->SetEnabled(false);
            if (dac->RightHandPoser) dac->RightHandPoser->SetEnabled(false);
        }
}

void DriverController::Update() {
    if (carCameras && carCameras->driverView && V::car.get() == &gameObject()) {
        Obj& point = V::isPassenger ? camDriverViewPassenger : camDriverView;
        // The resting place and the point must belong to the same seat, so both are chosen by
        // V::isPassenger.
        const Vec3 initial = V::isPassenger ? camPosInitialPassenger : camPosInitial;
        if (point) {
            const Vec3 now = point->transform().localPosition();
            // Covers about a fifth of the remaining way per second. At a frame of 0.05 s the
            // factor is 0.01, so a gap of 0.02 shrinks by 0.0002, giving a slow sway instead of a
            // jump when the offset changes.
            const float k = engine::Time::deltaTime() * 0.2f;
            point->transform().SetLocalPosition(now + (initial + rand - now) * k);
        }
    }
    // While the car is active, its persons are switched back on each frame. Code that wants to
    // hide one must clear it from CarDatas first, or it reappears at the next update.
    if (carDatas && gameObject().activeInHierarchy()) {
        if (carDatas->CurrentPerson && !carDatas->CurrentPerson->activeSelf()) carDatas->CurrentPerson->SetActive(true);
        if (carDatas->CurrentPassanger && !carDatas->CurrentPassanger->activeSelf())
            carDatas->CurrentPassanger->SetActive(true);
    }
}
