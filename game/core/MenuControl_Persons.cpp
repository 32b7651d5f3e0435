// The driver choice screen of the main menu: the row of the 17 persons beside the
// car, the tap that highlights one, the camera gliding to it, and leaving with or
// without storing the choice. The rules of the choice are CharacterChoice's.
#include <string>

#include "engine/anim/HeadLookAt.h"
#include "engine/core/Engine.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Time.h"
#include "engine/input/Input.h"
#include "engine/math/Mathf.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/Physics.h"
#include "engine/physics/RaycastHit.h"
#include "engine/render/Camera.h"
#include "engine/scene/FieldVisitor.h"
#include "engine/scene/Instantiate.h"
#include "engine/scene/ResourceStore.h"
#include "engine/ui/EventDelegate.h"
#include "engine/ui/Label.h"
#include "game/cars/SetCar.h"
#include "game/core/CarCameras.h"
#include "game/core/MainController.h"
#include "game/core/MenuControl.h"
#include "game/core/V.h"
#include "game/person/PersonSelectingControl.h"
#include "game/person/PersonSkins.h"

UI_REGISTER_METHOD(MenuControl, ClosePersonsAndChanePerson);
UI_REGISTER_METHOD(MenuControl, ClosePersons);

namespace {

constexpr int kLoadingScreen = 12, kMainScreen = 0;
// kMarkerAbove is a local position under the person, while kLookPoint is added to the person's
// world position.
const engine::Vec3 kMarkerAbove{0, 2.01f, 0}, kLookPoint{0, 1.2f, 0};

void MoveTo(const engine::Ref<engine::SceneObject>& o, const engine::Vec3& p) {
    if (o) o->transform().SetPosition(p);
}

} // namespace

void MenuControl::PersonFields(engine::FieldVisitor& f) {
    f("buyPersonLabel", buyPersonLabel);
    f("InitialPointPersons", InitialPointPersons);
    f("InitialPointPersonsGarage", InitialPointPersonsGarage);
    f("tempTargetFollowPoint", tempTargetFollowPoint);
}

bool MenuControl::PersonAvailable(int i) { return CharacterChoice::IsAvailable(i); }

// Needs the PersonSelectingControl that LoadPersons adds; a null person or one without it is left
// as it is.
void MenuControl::SetAnimation(engine::SceneObject* person, const std::string& animName) {
    if (auto* psc = person ? person->GetComponent<PersonSelectingControl>() : nullptr) psc->SetAnimClip(animName);
}

// Both lights get the same spot at the fixed height 7, whatever the person's y is: a person at x
// 10, z 2 puts them at (6, 7, 3).
void MenuControl::MoveLightsTo(const engine::Vec3& person) {
    MainController* mc = mainController.get();
    if (!mc) return;
    MoveTo(mc->MainCarSpotLight, {person.x - 4, 7, person.z + 1});
    MoveTo(mc->GarageCarLight, {person.x - 4, 7, person.z + 1});
}

void MenuControl::MarkPerson(engine::SceneObject& person) {
    if (!personTopIndicator) return;
    personTopIndicator->transform().SetParent(&person.transform(), false);
    personTopIndicator->transform().SetLocalPosition(kMarkerAbove);
}

// Builds the row, lets personChoice open on a person, then points the camera, marker, lights and
// label at that one. One number ties it together: i is the slot in personsForSelect, the end of
// the resource name and the name of the object.
void MenuControl::LoadPersons() {
    PersonSkins::Ensure();
    MainController* mc = mainController.get();
    const bool garage = mc && mc->GarageScene && mc->GarageScene->activeSelf();
    // Slots are made for all numbers up front. A missing template leaves its slot empty, so the
    // persons after it still sit at their own number.
    personsForSelect.assign(size_t(V::MaxPersonCount + 1), {});
    for (int i = 0; i <= V::MaxPersonCount; ++i) {
        auto* templ = engine::Resources::Load("persons/person" + std::to_string(i));
        if (!templ) continue;
        engine::Vec3 at(0);
        // The garage row runs along x in steps of 0.7, the other along z in steps of 1.2: person 3
        // stands 2.1 or 3.6 units from the starting point.
        if (garage && InitialPointPersonsGarage) at = InitialPointPersonsGarage->position() + engine::Vec3(0.7f * i, 0, 0);
        else if (InitialPointPersons) at = InitialPointPersons->position() + engine::Vec3(0, 0, 1.2f * i);
        auto* person = engine::Instantiate(*templ, at, engine::QuatIdentity());
        // The box the tap ray finds.
        auto* box = person->GetComponent<engine::BoxCollider>();
        // A template without a box gets one 1.8 high with its centre 0.9 up, so that it reaches
        // from the person's origin to 1.8 above it.
        if (!box) {
            box = person->AddComponent<engine::BoxCollider>();
            box->SetSize({0.6f, 1.8f, 0.6f});
            box->SetCenter({0, 0.9f, 0});
        }
        box->SetEnabled(true);
        if (V::car) {
            const engine::Vec3 to = V::car->transform().position() - at;
            // Turns the person towards the car about the vertical axis only. The angle is measured
            // from +z, so a car straight along +x gives 90 degrees. A person right above or below
            // the car has no direction to take and keeps its rotation.
            if (to.x != 0 || to.z != 0) person->transform().SetEulerAngles({0, glm::degrees(std::atan2(to.x, to.z)), 0});
        }
        // ChangeSelectedPerson parses this name back into the number and Update looks for the tag
        // below, so neither can be changed here alone.
        person->SetName(std::to_string(i));
        person->SetTag("DriverPerson");
        person->AddComponent<PersonSelectingControl>();
        if (auto* look = person->GetComponent<engine::HeadLookAt>()) {
            look->target = &transform();
            look->weight = 1;
            look->bodyWeight = 0.5f;
            look->SetEnabled(true);
        }
        SetAnimation(person, i % 2 == 0 ? "idle1" : "idle2");
        personsForSelect[size_t(i)] = person;
    }
    // Comes before the lines that read the selected id, the marker state and the label text. The
    // id indexes the row directly, so it must lie within 0..V::MaxPersonCount.
    personChoice.Open();
    auto* chosen = personsForSelect[size_t(personChoice.SelectingPersonId)].get();
    if (personTopIndicator) personTopIndicator->SetActive(personChoice.markerShown);
    if (V::carCameras && tempTarget) V::carCameras->target = tempTarget;
    if (chosen && tempTargetFollowPoint) {
        tempTargetFollowPoint->SetPosition(chosen->transform().position() + kLookPoint);
        // On opening, the camera target jumps straight to the person. Later choices move only
        // tempTargetFollowPoint, and Update glides after it.
        if (tempTarget) tempTarget->SetPosition(tempTargetFollowPoint->position());
    }
    if (chosen) MarkPerson(*chosen);
    if (auto* cams = V::carCameras.get()) {
        cams->distance = 3;
        cams->distanceDamping = 0.4f;
        cams->xAngle = 78;
        cams->yAngle = 11;
        cams->currentYawRotationAngle = -90;
    }
    // The persons' heads turn to the menu object, which stands at the car.
    if (V::car) transform().SetPosition(V::car->transform().position());
    if (chosen) {
        if (auto* box = chosen->GetComponent<engine::BoxCollider>()) box->SetEnabled(true);
        MoveLightsTo(chosen->transform().position());
    }
    if (buyPersonLabel) buyPersonLabel->SetText(personChoice.buyPersonLabel);
}

// Works only while a person is being chosen. A pick is a frame whose single touch has just ended,
// so lifting one finger while another is still down picks nobody.
void MenuControl::Update() {
    if (!personChoice.selectingPersonNow) return;
    const auto& touches = engine::Input::touches();
    if (touches.size() == 1 && touches[0].phase == engine::TouchPhase::Ended)
        if (auto* cam = engine::Camera::main()) {
            const engine::Ray ray = cam->ScreenPointToRay({touches[0].position.x, touches[0].position.y, 0});
            engine::RaycastHit hit;
            if (engine::Physics::Raycast(ray.origin, ray.direction, hit)) {
                engine::SceneObject* o = hit.gameObject();
                // V::driverPerson is passed over even if it bears the tag, so a tap on it does not
                // change the choice.
                if (o && o->tag() == "DriverPerson" && o != V::driverPerson.get()) ChangeSelectedPerson(o);
            }
        }
    // Covers the share deltaTime of the remaining way in each frame: with 2 units left and a frame
    // of 0.02 s it moves 0.04. The glide thus slows down as it gets near.
    if (tempTarget && tempTargetFollowPoint)
        tempTarget->SetPosition(engine::mathf::Lerp(tempTarget->position(), tempTargetFollowPoint->position(),
                                                    engine::Time::deltaTime()));
}

void MenuControl::ChangeSelectedPerson(engine::SceneObject* person) {
    if (!person) return;
    int skin = -1;
    // stoi throws on a name that does not begin with a number or does not fit an int. Such an
    // object is ignored before any state has changed.
    try {
        skin = std::stoi(person->name());
    } catch (...) {
        return;
    }
    // Goes first, because the label text set next is read from personChoice.
    personChoice.ChangeSelectedPerson(skin);
    if (buyPersonLabel) buyPersonLabel->SetText(personChoice.buyPersonLabel);
    if (tempTargetFollowPoint) tempTargetFollowPoint->SetPosition(person->transform().position() + kLookPoint);
    MoveLightsTo(person->transform().position());
    if (personTopIndicator) personTopIndicator->SetActive(true);
    MarkPerson(*person);
    if (auto* psc = person->GetComponent<PersonSelectingControl>()) {
        psc->SetCheer();
        psc->SetIdle(3);
    }
    if (V::carCameras) V::carCameras->distanceDamping = 0.4f;
}

void MenuControl::ClosePersonsAndChanePerson() {
    // The callback is set before Confirm, so that personChoice can start the car reload, which
    // needs the menu's own members, from inside that call. ClosePersons does the same.
    personChoice.reloadCar = [this] { ReloadCarForPersons(); };
    personChoice.Confirm();
}

void MenuControl::ClosePersons() {
    personChoice.reloadCar = [this] { ReloadCarForPersons(); };
    personChoice.ClosePersons();
}

// Covers the car change with the loading screen and leaves the tidying up to closePerson2, 0.8 s
// later.
void MenuControl::ReloadCarForPersons() {
    OpenMenu(kLoadingScreen);
    MainController* mc = mainController.get();
    if (mc && mc->setCar && !mc->AvailableCars.empty()) {
        const int index = mc->getArrayIndexCar(V::carId);
        // An index outside the list falls back to the first car: with 5 cars, both -1 and 5 give
        // 0. The check for an empty list above keeps that fallback valid.
        const size_t at = index >= 0 && size_t(index) < mc->AvailableCars.size() ? size_t(index) : 0;
        mc->setCar->ChangeCar(mc->AvailableCars[at]);
    }
    Invoke("closePerson2", 0.8f, [this] { closePerson2(); });
}

// Takes back what LoadPersons set up: camera target and lights return to the car, the marker is
// released, the row is destroyed and the main screen opens. It reads V::car afresh, since the car
// may have been replaced meanwhile.
void MenuControl::closePerson2() {
    MainController* mc = mainController.get();
    if (V::car) {
        if (V::carCameras) V::carCameras->target = &V::car->transform();
        const engine::Vec3 c = V::car->transform().position();
        if (mc) {
            MoveTo(mc->MainCarSpotLight, {c.x, 7, c.z});
            MoveTo(mc->GarageCarLight, {c.x, 5.4f, c.z});
        }
    }
    if (personTopIndicator) {
        // The marker is a child of the marked person. It is detached before the row is destroyed,
        // or it would go with its parent and be missing at the next choice.
        personTopIndicator->transform().SetParent(nullptr, true);
        personTopIndicator->SetActive(false);
    }
    for (auto& p : personsForSelect)
        if (p) engine::Destroy(p.get());
    personsForSelect.clear();
    engine::Resources::UnloadUnusedAssets();
    OpenMenu(kMainScreen);
}
